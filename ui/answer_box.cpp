#include "ui/answer_box.h"

#include "ui/contrast_style.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

namespace varnoq {

namespace {
bool isAnswerCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'-';
}

// Chinese text and input methods in full-width mode write digits and minus in their full-width
// forms; they mean the same answer.
QChar plainForm(QChar c) {
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return QChar(u'0' + (c.unicode() - u'\uFF10'));
    if (c == u'\uFF0D' || c == u'\u2212')
        return u'-';
    return c;
}
} // namespace

AnswerFilter::AnswerFilter(AnswerBox* box) : QValidator(box), box_(box) {}

QString AnswerFilter::filtered(const QString& before, const QString& after, int& position) {
    position = std::clamp(position, 0, int(after.size()));
    // Everything behind the cursor is what stood behind it before the edit.
    const int tail = std::min(int(after.size()) - position, int(before.size()));
    const QString beforeHead = before.left(before.size() - tail);
    int head = 0;
    while (head < position && head < beforeHead.size() && beforeHead[head] == after[head])
        ++head;

    const auto answerCharacters = [](const QString& text) {
        QString kept;
        for (QChar c : text)
            if (isAnswerCharacter(plainForm(c)))
                kept += plainForm(c);
        return kept;
    };
    // What stood before and behind is filtered too: Qt 6.4's undo can restore a character that
    // was never in the box (a null one, from a deletion past the end of the text) when its cursor
    // disagrees with its history.
    const QString front = answerCharacters(after.left(head));
    const QString back = answerCharacters(after.right(tail));
    QString inserted = answerCharacters(after.mid(head, position - head));
    inserted.truncate(std::max(0, MAX_CHARACTERS - int(front.size()) - int(back.size())));

    position = int(front.size() + inserted.size());
    // Built on the edited text, so that an emptied box holds an empty text, not a null one.
    return after.left(0) + front + inserted + back;
}

QValidator::State AnswerFilter::validate(QString& input, int& position) const {
    if (box_->handlingInput())
        input = filtered(box_->textBeforeEdit(), input, position);
    return Acceptable;
}

AnswerBox::AnswerBox(const QString& name, QWidget* parent) : QLineEdit(parent) {
    setObjectName(name);
    setValidator(new AnswerFilter(this));
    // The style's flat frame gives way to the edge paintEvent draws.
    setFrame(false);
    setTextMargins(EDGE, EDGE, EDGE, EDGE);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { committed_ = text; });
}

bool AnswerBox::event(QEvent* event) {
    // Typing, pasting (by key or context menu), dropping and input methods all arrive here.
    ++handlingInput_;
    const bool handled = QLineEdit::event(event);
    --handlingInput_;
    return handled;
}

QVariant AnswerBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    return inputMethodQuery(query, {});
}

QVariant AnswerBox::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
    // QLineEdit says it takes input methods whatever Qt::WA_InputMethodEnabled says.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query, argument);
}

bool AnswerBox::focusNextPrevChild(bool next) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Disabled with the focus when a test ends, the box would hand the focus on to a drop-down
    // list, which Orca 48 with Qt 6.8 reads out just before the time-up message: the focus is let
    // go instead (Qt clears it), and the message box takes it.
    if (!isEnabled())
        return false;
#endif
    return QLineEdit::focusNextPrevChild(next);
}

void AnswerBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
    QLineEdit::keyPressEvent(event);
}

void AnswerBox::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    // The inner dark line is the one that must stand out from the window, in any palette; a
    // disabled box keeps the style's fainter edge.
    QPalette colours = palette();
    if (isEnabled())
        colours.setColor(QPalette::Shadow, edgeColour(colours));
    qDrawWinPanel(&painter, rect(), colours, true);
}

} // namespace varnoq
