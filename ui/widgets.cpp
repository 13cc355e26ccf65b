#include "ui/widgets.h"

#include "ui/contrast_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <algorithm>

namespace varnoq::widgets {

namespace {

const QStringList& yaheiFaces() {
    static const QStringList faces = {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                      QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("WenQuanYi Micro Hei"),
                                      QStringLiteral("WenQuanYi Zen Hei")};
    return faces;
}

} // namespace

QFont yaheiFont(int characterHeight) {
    QFont font;
    font.setFamilies(yaheiFaces());
    font.setPixelSize(characterHeight);
    font.setWeight(QFont::Normal);
    return font;
}

void useInstalledFaces(QWidget* window) {
    // Qt asks fontconfig for a stand-in for every family it is given that is not installed, and
    // for fallbacks of the one it finds while others follow it: a sort of all the fonts each time,
    // for every script, some 5 ms before the first frame. The first installed face alone draws the
    // same glyphs.
    QStringList installed = QFontDatabase::families();
    // A family that several foundries make is listed once for each, as "family [foundry]".
    for (QString& family : installed)
        family = family.section(QStringLiteral(" ["), 0, 0);
    const auto face =
        std::find_if(yaheiFaces().begin(), yaheiFaces().end(), [&](const QString& family) {
            return installed.contains(family, Qt::CaseInsensitive);
        });
    if (face == yaheiFaces().end())
        return;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->testAttribute(Qt::WA_SetFont) || widget->font().families() != yaheiFaces())
            continue;
        QFont font = widget->font();
        font.setFamilies({*face});
        widget->setFont(font);
    }
}

QIcon programIcon() {
    // Named as PNG, so that Qt does not load every image plugin it has to ask which of them reads
    // it.
    QImageReader reader(QStringLiteral(":/varnoq/icon-64.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

QFont defaultFaceFont(int characterHeight) {
    QFont font = QApplication::font();
    font.setPixelSize(characterHeight);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void useButtonFace(QWidget* widget) {
    QPalette colours = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, colours.color(group, QPalette::Button));
        colours.setColor(group, QPalette::WindowText, colours.color(group, QPalette::ButtonText));
    }
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& text,
                  Qt::Alignment horizontal) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(horizontal | Qt::AlignVCenter);
    label->setGeometry(geometry);
    useButtonFace(label);
    return label;
}

GroupBox::GroupBox(const QString& name, const QString& title, const QRect& geometry,
                   QWidget* parent)
    : QGroupBox(title, parent) {
    setObjectName(name);
    setGeometry(geometry);
    setAlignment(Qt::AlignLeft);
    useButtonFace(this);
}

GroupBox* makeUntitledGroupBox(QWidget* window, const QString& name, const QRect& design,
                               const LayoutScale& scale) {
    constexpr int FRAME_TOP = 7;
    auto* box = new GroupBox(name, {}, scale.toPixels(design), window);
    box->setUntitledFrameTop(scale.pixelAt(design.top() + FRAME_TOP) - scale.pixelAt(design.top()));
    return box;
}

void GroupBox::setUntitledFrameTop(int top) {
    untitledFrameTop_ = top;
    update();
}

void GroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const QPalette& colours = palette();
    const int frameTop =
        title().isEmpty() && untitledFrameTop_ >= 0 ? untitledFrameTop_ : metrics.height() / 2;
    // An etched line: dark, with a light one just inside it, as classic desktops draw it.
    const QRect frame = rect().adjusted(0, frameTop, -1, -1);
    painter.setPen(frameLineColour(colours));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(colours.color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    if (title().isEmpty())
        return;
    const QRect titleArea(8, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(titleArea, colours.color(QPalette::Window));
    painter.setPen(
        colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(titleArea, Qt::AlignCenter | Qt::TextSingleLine, title());
}

namespace {

// Qt's styles lay an open list over its control, with the current item on it; while a list is
// being opened this one has Qt place it below the control instead, or above where the screen
// ends, before it is shown. The items keep the style's look.
class ListBelowStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        const auto* list = qobject_cast<const DropDownList*>(widget);
        if (hint == SH_ComboBox_Popup && list && list->openingList())
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    // Qt hangs the list from the bottom row of this rectangle, or stands it on the top row; one
    // row more on either side keeps the list off the control.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* list = qobject_cast<const DropDownList*>(widget);
        if (control == CC_ComboBox && part == SC_ComboBoxListBoxPopup && list &&
            list->openingList())
            return option->rect.adjusted(0, -1, 0, 1);
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
};

} // namespace

void useDropDownStyle() {
    for (const QStyle* style = QApplication::style(); style;) {
        if (qobject_cast<const ListBelowStyle*>(style))
            return;
        const auto* proxy = qobject_cast<const QProxyStyle*>(style);
        style = proxy ? proxy->baseStyle() : nullptr;
    }
    // The proxy takes the current style over; the application does not delete it.
    QApplication::setStyle(new ListBelowStyle(QApplication::style()));
}

DropDownList::DropDownList(const QString& name, const QRect& geometry, const QStringList& items,
                           int selected, QWidget* parent, int droppedHeight)
    : QComboBox(parent), droppedHeight_(droppedHeight) {
    setObjectName(name);
    setEditable(false);
    addItems(items);
    setCurrentIndex(selected);
    setGeometry(geometry);
    setMaxVisibleItems(int(items.size()));
    // Coloured like an input field; a disabled list keeps the style's grey, as a disabled input
    // field does.
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Button, colours.color(group, QPalette::Base));
        colours.setColor(group, QPalette::ButtonText, colours.color(group, QPalette::Text));
    }
    setPalette(colours);
}

void DropDownList::showPopup() {
    // Placed before it is shown: on Wayland a list cannot be moved once it is on the screen.
    QWidget* popup = view()->window();
    if (popup != window())
        popup->setFixedHeight(droppedHeight_ - height());
    openingList_ = true;
    QComboBox::showPopup();
    openingList_ = false;
}

QString qtext(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace varnoq::widgets

#include "widgets.moc"
