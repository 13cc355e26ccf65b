/*
 * Lets the rest of the program drive the Qt windows by window name and control name.
 * registerWindow records each window's root and its named children. find looks a control up and
 * throws std::invalid_argument for an unknown window or name. Each typed operation casts the found
 * object through findAs before acting on it. Text reads and writes accept several widget kinds,
 * while the other operations each expect one. messageBox and openModally block in nested event
 * loops; messageBox does so only when no responder has been set.
 */
#include "runtime/qt_controls.h"

#include "runtime/precise_timer.h"
#include "runtime/progress_bar.h"
#include "runtime/report_list.h"
#include "runtime/wayland_title_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <stdexcept>

namespace varnoq {

namespace {

// The width a title bar takes besides the caption: an icon, three buttons and the gaps.
constexpr int CAPTION_BAR_FURNITURE = 4 * 24 + 5 * 8;

// Passes the length explicitly, so the whole string converts as UTF-8, embedded zero bytes
// included.
QString toQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
std::string toStdString(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

// Names a window for error messages; a value outside the enumeration gives "?".
const char* windowNameText(WindowName window) {
    switch (window) {
    case WindowName::MainWindow:
        return "MainWindow";
    case WindowName::ResultsWindow:
        return "ResultsWindow";
    }
    return "?";
}

// Takes a snapshot of the named descendants at call time, so controls created later are not found.
// Registering the same window again replaces its whole entry. When two children share a name,
// emplace keeps the first one that findChildren returns.
void QtControls::registerWindow(WindowName window, QWidget* root) {
    Registered registered;
    registered.root = root;
    for (QObject* child : root->findChildren<QObject*>()) {
        const QString name = child->objectName();
        // Qt names some of its own inner widgets ("qt_..."); ours are the layout's names.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            registered.controls.emplace(toStdString(name), child);
    }
    windows_[window] = std::move(registered);
}

void QtControls::unregisterWindow(WindowName window) { windows_.erase(window); }

QWidget* QtControls::window(WindowName window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.root.data();
}

void QtControls::setMessageBoxResponder(MessageBoxResponder responder) {
    messageBoxResponder_ = std::move(responder);
}

// Throws std::invalid_argument when the window is not registered or its root reads null. It also
// throws when the name is unknown or its object reads null, so every operation below fails loudly
// instead of acting on nothing.
QObject* QtControls::find(WindowName window, std::string_view control) const {
    const auto registered = windows_.find(window);
    if (registered == windows_.end() || !registered->second.root)
        throw std::invalid_argument(std::string("window ") + windowNameText(window) +
                                    " is not open (asked for control " + std::string(control) + ")");
    const auto found = registered->second.controls.find(control);
    if (found == registered->second.controls.end() || !found->second)
        throw std::invalid_argument(std::string("no control named ") + std::string(control) +
                                    " in " + windowNameText(window));
    return found->second.data();
}

void QtControls::wrongKind(WindowName window, std::string_view control, const char* operation) {
    throw std::invalid_argument(std::string("control ") + std::string(control) + " in " +
                                windowNameText(window) + " does not support " + operation);
}

QWidget* QtControls::widget(WindowName window, std::string_view control) const {
    return findAs<QWidget>(window, control);
}

// Tries a label, then a line edit, then a combo box; a combo box gives its current text.
std::string QtControls::readText(WindowName window, std::string_view control) {
    QObject* found = find(window, control);
    if (auto* label = qobject_cast<QLabel*>(found))
        return toStdString(label->text());
    if (auto* edit = qobject_cast<QLineEdit*>(found))
        return toStdString(edit->text());
    if (auto* list = qobject_cast<QComboBox*>(found))
        return toStdString(list->currentText());
    // wrongKind always throws, so the function never falls off its end without a value.
    wrongKind(window, control, "read text");
}

void QtControls::writeText(WindowName window, std::string_view control, const std::string& text) {
    QObject* found = find(window, control);
    if (auto* label = qobject_cast<QLabel*>(found))
        label->setText(toQString(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(found))
        edit->setText(toQString(text));
    else
        wrongKind(window, control, "write text");
    // Reached only after a write succeeds, since wrongKind throws; the observer learns which
    // control changed.
    if (textWrittenObserver_)
        textWrittenObserver_(window, control);
}

void QtControls::setTextWrittenObserver(TextWrittenObserver observer) {
    textWrittenObserver_ = std::move(observer);
}

std::int32_t QtControls::readSelectedIndex(WindowName window, std::string_view control) {
    return findAs<QComboBox>(window, control)->currentIndex();
}

// Gives 1 when checked, else 0.
std::int32_t QtControls::readChecked(WindowName window, std::string_view control) {
    return findAs<QAbstractButton>(window, control)->isChecked() ? 1 : 0;
}

void QtControls::enable(WindowName window, std::string_view control) {
    widget(window, control)->setEnabled(true);
}

void QtControls::disable(WindowName window, std::string_view control) {
    widget(window, control)->setEnabled(false);
}

void QtControls::show(WindowName window, std::string_view control) {
    widget(window, control)->setVisible(true);
}

void QtControls::hide(WindowName window, std::string_view control) {
    widget(window, control)->setVisible(false);
}

void QtControls::setFocus(WindowName window, std::string_view control) {
    widget(window, control)->setFocus(Qt::OtherFocusReason);
}

// Paints at once instead of queuing the paint, as update would.
void QtControls::repaintNow(WindowName window, std::string_view control) {
    widget(window, control)->repaint();
}

void QtControls::setPeriod(WindowName window, std::string_view timer, std::int32_t milliseconds) {
    findAs<PreciseTimer>(window, timer)->setPeriod(milliseconds);
}

// The bar clamps the value to 0..POSITION_LIMIT and redraws.
void QtControls::writeMinimum(WindowName window, std::string_view bar, std::int32_t value) {
    findAs<ProgressBar>(window, bar)->writeMinimum(value);
}

void QtControls::writeMaximum(WindowName window, std::string_view bar, std::int32_t value) {
    findAs<ProgressBar>(window, bar)->writeMaximum(value);
}

void QtControls::writePosition(WindowName window, std::string_view bar, std::int32_t value) {
    findAs<ProgressBar>(window, bar)->writePosition(value);
}

std::int32_t QtControls::readPosition(WindowName window, std::string_view bar) {
    return findAs<ProgressBar>(window, bar)->readPosition();
}

void QtControls::appendRow(WindowName window, std::string_view list, const std::string& firstCell) {
    findAs<ReportList>(window, list)->rows().appendRow(toQString(firstCell));
}

void QtControls::setCellText(WindowName window, std::string_view list, std::int32_t row,
                             std::int32_t column, const std::string& text) {
    findAs<ReportList>(window, list)->rows().setCellText(row, column, toQString(text));
}

// A set responder takes the place of the dialog entirely, and nothing is shown. Otherwise a modal
// box with one button runs its own event loop until it is closed. Without a registered main
// window, the owner is null.
void QtControls::messageBox(const std::string& text) {
    if (messageBoxResponder_)
        return messageBoxResponder_(text);

    QWidget* owner = window(WindowName::MainWindow);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), toQString(text),
                    QMessageBox::NoButton, owner);
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // One button serves as both default and escape, so Enter and Escape both close the box.
    box.setEscapeButton(ok);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 finds a Qt 6.8 message box's text only in its description.
    box.setAccessibleDescription(box.text());
#endif
    // Wide enough for a title bar to show the whole caption beside an icon and three buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int captionRoom = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) +
                                CAPTION_BAR_FURNITURE;
        // A zero-height spacer in a new row spanning every column sets the minimum width. For
        // example, a caption 100 pixels wide in the bold font makes the box at least 100 + 136 =
        // 236 wide.
        grid->addItem(new QSpacerItem(captionRoom, 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.setWindowModality(Qt::ApplicationModal);
    // After the modality, which gives the box new window flags.
    useOwnTitleBarOnWayland(&box);
    box.exec();
}

// Shows the window application-modal and blocks in a nested loop until the window is destroyed;
// hiding it alone does not end the wait.
void QtControls::openModally(QWidget* window) {
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // If show destroyed the window, the destroyed signal has already fired and the loop would
    // never quit, so the loop is skipped.
    if (guard)
        loop.exec(QEventLoop::DialogExec);
}

} // namespace varnoq
