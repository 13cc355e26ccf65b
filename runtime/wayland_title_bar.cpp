/*
 * Draws a title bar and a one-pixel border of its own for a widget window on Wayland, where the
 * compositor leaves the frame to the program. frame() strips the window-system frame hints, sets
 * the frameless hint and margins, and then creates a WaylandTitleBar child that covers the whole
 * window and is lowered beneath its controls. The bar's event filter on the window keeps its
 * geometry, buttons and painting in step with resizes and state changes. Presses on the bar start
 * a system move or open the compositor's window menu. The file also decides whether a modal window
 * blocks another, and hands activation back to a visible modal window when the focus lands on a
 * window it blocks.
 */
#include "runtime/wayland_title_bar.h"

#include "runtime/palette_contrast.h"
#include "runtime/wayland_compositor.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

namespace varnoq {

namespace {

// Buttons are squares inside a bar of HEIGHT 30, so (30 - 24) / 2 = 3 pixels of bar show above and
// beside each one.
constexpr int BUTTON_SIZE = 24;
constexpr int BUTTON_SPACING = 4;
constexpr int ICON_SIZE = 16;
constexpr int PADDING = 7;

// Active as the user sees it: a window that a modal window blocks never looks active, also while
// the compositor has given it the keyboard for a moment (a click on it, on mutter or KWin).
bool looksActive(const QWidget* window) {
    // Without this check, a blocked window that the compositor activates for a moment would show
    // an active caption.
    const QWindow* modal = QGuiApplication::modalWindow();
    return window->isActiveWindow() && !modalWindowBlocks(modal, window->windowHandle());
}

// The text colour, a third of the way to the window colour while the window is inactive: still
// well readable, where the palette's disabled text would all but vanish.
QColor captionColour(const QWidget* window) {
    const QPalette& colours = window->palette();
    const QColor text = colours.color(QPalette::Active, QPalette::WindowText);
    if (looksActive(window))
        return text;
    const QColor back = colours.color(QPalette::Active, QPalette::Window);
    // Integer steps a third of the way from text to back: a text channel of 0 over a window
    // channel of 240 gives 0 + 240 / 3 = 80, and 255 over 0 gives 255 - 85 = 170.
    const auto channel = [](int from, int to) { return from + (to - from) / 3; };
    return QColor(channel(text.red(), back.red()), channel(text.green(), back.green()),
                  channel(text.blue(), back.blue()));
}

class TitleBarButton : public QAbstractButton {
public:
    enum class Glyph { Minimize, Maximize, Close };

    // `window` supplies the palette, the activity and the maximized state that the glyph follows,
    // while `parent` is the title bar that places the button.
    TitleBarButton(Glyph glyph, const QString& name, QWidget* window, QWidget* parent)
        : QAbstractButton(parent), glyph_(glyph), window_(window) {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(name);
        setToolTip(name);
        resize(BUTTON_SIZE, BUTTON_SIZE);
        // Makes Qt repaint on mouse enter and leave, so the underMouse() fill below appears and
        // clears.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colours = window_->palette();
        // A pressed button gets the darker fill, and the hover fill applies only while it is not
        // pressed.
        if (isDown())
            painter.fillRect(rect(), colours.color(QPalette::Dark));
        else if (underMouse())
            painter.fillRect(rect(), colours.color(QPalette::Mid));
        QPen pen(captionColour(window_), 1.5);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // Leaves a 9 by 9 box (7.5 to 16.5) in the 24-pixel button, shared by all three glyphs.
        const QRectF glyph = QRectF(rect()).adjusted(7.5, 7.5, -7.5, -7.5);
        switch (glyph_) {
        case Glyph::Minimize:
            painter.drawLine(QPointF(glyph.left(), glyph.bottom()),
                             QPointF(glyph.right(), glyph.bottom()));
            break;
        case Glyph::Maximize:
            if (window_->isMaximized()) {
                // Restore: two overlapping windows.
                const QRectF back = glyph.adjusted(2.5, 0, 0, -2.5);
                const QRectF front = glyph.adjusted(0, 2.5, -2.5, 0);
                painter.drawLine(back.topLeft() + QPointF(0, 2.5), back.topLeft());
                painter.drawLine(back.topLeft(), back.topRight());
                painter.drawLine(back.topRight(), back.bottomRight());
                painter.drawLine(back.bottomRight(), back.bottomRight() - QPointF(2.5, 0));
                painter.drawRect(front);
            } else {
                painter.drawRect(glyph);
            }
            break;
        case Glyph::Close:
            painter.drawLine(glyph.topLeft(), glyph.bottomRight());
            painter.drawLine(glyph.topRight(), glyph.bottomLeft());
            break;
        }
    }

private:
    Glyph glyph_;
    QWidget* window_;
};

} // namespace

WaylandTitleBar* WaylandTitleBar::frame(QWidget* window) {
    // The buttons follow the flags the window was given, before the frame is turned off.
    const Qt::WindowFlags flags = window->windowFlags();
    // Qt drops the frameless hint while the flags ask for buttons on the frame.
    const Qt::WindowFlags frameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                       Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint;
    window->setWindowFlags((flags & ~frameHints) | Qt::FramelessWindowHint);
    // Top margin 31 and 1 elsewhere, which keeps a layout's contents clear of the bar and border.
    window->setContentsMargins(FRAME);
    if (!window->layout()) {
        const QPoint offset(FRAME.left(), FRAME.top());
        // Only direct children are moved: each one shifts by (1, 31), and grandchildren follow
        // their parents.
        for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            control->move(control->pos() + offset);
        // A fixed 300 by 200 window becomes 302 by 232, so its client area stays the same size.
        if (window->minimumSize() == window->maximumSize())
            window->setFixedSize(window->size().grownBy(FRAME));
    }
    // The bar is created after the loop above, so it is not shifted with the controls.
    return new WaylandTitleBar(window, flags);
}

// A button exists only if its flag was set. Minimize and close go straight to the window, while
// maximize goes through toggleMaximized so it can also restore.
WaylandTitleBar::WaylandTitleBar(QWidget* window, Qt::WindowFlags flags)
    : QWidget(window), window_(window) {
    setFocusPolicy(Qt::NoFocus);
    using Glyph = TitleBarButton::Glyph;
    if (flags & Qt::WindowMinimizeButtonHint) {
        minimize_ = new TitleBarButton(Glyph::Minimize, QStringLiteral("最小化"), window, this);
        connect(minimize_, &QAbstractButton::clicked, window, &QWidget::showMinimized);
    }
    if (flags & Qt::WindowMaximizeButtonHint) {
        maximize_ = new TitleBarButton(Glyph::Maximize, QStringLiteral("最大化"), window, this);
        connect(maximize_, &QAbstractButton::clicked, this, &WaylandTitleBar::toggleMaximized);
    }
    if (flags & Qt::WindowCloseButtonHint) {
        close_ = new TitleBarButton(Glyph::Close, QStringLiteral("关闭"), window, this);
        connect(close_, &QAbstractButton::clicked, window, &QWidget::close);
    }
    // The bar covers the whole window, so it can paint the border as well. lower() keeps the
    // window's own controls above it, and the event filter keeps it sized from then on.
    setGeometry(window->rect());
    lower();
    placeButtons();
    window->installEventFilter(this);
}

// Inset by the border on three sides: a window 302 wide gives QRect(1, 1, 300, 30).
QRect WaylandTitleBar::barRect() const {
    return QRect(BORDER, BORDER, width() - 2 * BORDER, HEIGHT);
}

void WaylandTitleBar::placeButtons() {
    const QRect bar = barRect();
    // With a bar from 1 to 300, right starts at 301 - 3 = 298. Close goes at x 274, maximize at
    // 246 and minimize at 218, all at y 4. A missing button leaves no gap.
    int right = bar.right() + 1 - (HEIGHT - BUTTON_SIZE) / 2;
    for (QAbstractButton* button : {close_, maximize_, minimize_}) {
        if (!button)
            continue;
        button->move(right - BUTTON_SIZE, bar.top() + (HEIGHT - BUTTON_SIZE) / 2);
        right -= BUTTON_SIZE + BUTTON_SPACING;
    }
}

void WaylandTitleBar::toggleMaximized() {
    if (window_->isMaximized())
        window_->showNormal();
    else
        window_->showMaximized();
}

// The filter never consumes an event: it only follows the window and then passes everything on.
bool WaylandTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(window_->rect());
            placeButtons();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::ActivationChange:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
        case QEvent::WindowStateChange:
        case QEvent::PaletteChange:
            // The caption colour, the icon, the title and the maximize glyph all depend on these
            // events, so both the bar and the buttons repaint.
            update();
            for (QAbstractButton* button : {minimize_, maximize_, close_})
                if (button)
                    button->update();
            if (maximize_)
                maximize_->setAccessibleName(window_->isMaximized() ? QStringLiteral("还原")
                                                                    : QStringLiteral("最大化"));
            break;
        default:
            break;
        }
    }
    // Returning the base result leaves the window's own handling of each event untouched.
    return QWidget::eventFilter(watched, event);
}

void WaylandTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = window_->palette();
    const QRect bar = barRect();
    painter.fillRect(bar, colours.color(QPalette::Window));
    // The border and the bar's bottom line are all the window has to set it off from what lies
    // behind it.
    painter.setPen(frameLineColour(colours));
    // Shrinking by one keeps the one-pixel pen on the widget's last row and column instead of just
    // outside it.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawLine(bar.left(), bar.bottom(), bar.right(), bar.bottom());

    int left = bar.left() + PADDING;
    const QIcon icon = window_->windowIcon();
    if (!icon.isNull()) {
        icon.paint(&painter,
                   QRect(left, bar.top() + (HEIGHT - ICON_SIZE) / 2, ICON_SIZE, ICON_SIZE));
        left += ICON_SIZE + PADDING;
    }
    // The caption's right limit is PADDING left of the leftmost button present, or the bar's end
    // if there are no buttons.
    int right = bar.right() + 1 - PADDING;
    for (QAbstractButton* button : {minimize_, maximize_, close_})
        if (button)
            right = std::min(right, button->x() - PADDING);

    // Centred over the whole bar where it fits beside the icon and the buttons, else as far
    // left as the icon allows, and cut short with "…" only where even that is too narrow.
    const QFontMetrics metrics = fontMetrics();
    // Elision only removes what does not fit between the icon and the buttons, so the centring
    // below never has to handle a caption wider than that room.
    const QString caption =
        metrics.elidedText(window_->windowTitle(), Qt::ElideRight, std::max(0, right - left));
    const int captionWidth = metrics.horizontalAdvance(caption);
    const int centred = bar.left() + (bar.width() - captionWidth) / 2;
    // With the bar at 1, width 300, left 8 and right 211: a caption 100 wide centres at 101 and
    // stays there, while one 180 wide centres at 61 and is clamped to 211 - 180 = 31. The max
    // keeps clamp's upper bound from falling below its lower one.
    const int x = std::clamp(centred, left, std::max(left, right - captionWidth));
    painter.setPen(captionColour(window_));
    // The text box stops one pixel short of HEIGHT, so the caption centres above the bar's bottom
    // line.
    painter.drawText(QRect(x, bar.top(), captionWidth, HEIGHT - 1),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void WaylandTitleBar::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // Presses outside the bar, on the border, are ignored below, so they travel on to the window.
    if (event->button() == Qt::LeftButton && barRect().contains(position)) {
        if (QWindow* handle = window_->windowHandle())
            handle->startSystemMove();
        event->accept();
        return;
    }
    // The compositor's window menu, as its own title bars open it on a right press.
    if (event->button() == Qt::RightButton && barRect().contains(position)) {
        // The position is mapped into the window's coordinates, which the compositor request
        // expects.
        showCompositorWindowMenu(window_->windowHandle(), mapTo(window_, position));
        event->accept();
        return;
    }
    event->ignore();
}

void WaylandTitleBar::contextMenuEvent(QContextMenuEvent* event) {
    // The right click on the bar was the window menu's, not the window's.
    if (event->reason() == QContextMenuEvent::Mouse && barRect().contains(event->pos()))
        event->accept();
    else
        event->ignore();
}

void WaylandTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && barRect().contains(event->position().toPoint())) {
        // Without a maximize button, the double click is still accepted but changes nothing, just
        // as the flags allow.
        if (maximize_)
            toggleMaximized();
        event->accept();
        return;
    }
    event->ignore();
}

void useOwnTitleBarOnWayland(QWidget* window) {
    // startsWith also matches platform names that carry a suffix after "wayland".
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
        !compositorDecoratesWindows())
        WaylandTitleBar::frame(window);
}

bool modalWindowBlocks(const QWindow* modal, const QWindow* window) {
    // Climbs through transient parents first, then widget-window parents. A window counts as
    // descending from itself, so the modal window and its own popups and dialogs are never
    // blocked.
    const auto descendsFrom = [](const QWindow* child, const QWindow* ancestor) {
        for (const QWindow* up = child; up;
             up = up->transientParent() ? up->transientParent() : up->parent())
            if (up == ancestor)
                return true;
        return false;
    };
    if (!modal || !window || descendsFrom(window, modal))
        return false;
    switch (modal->modality()) {
    case Qt::ApplicationModal:
        return true;
    case Qt::WindowModal:
        // A window-modal window blocks only the windows it belongs to, which means its own chain
        // of ancestors.
        return descendsFrom(modal, window);
    case Qt::NonModal:
        break;
    }
    return false;
}

void keepTheKeyboardOnModalWindows() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // A named direct child of the application marks the connection as made, so a second call
    // returns early instead of connecting twice.
    const QString name = QStringLiteral("varnoq-modal-keyboard");
    if (!application || !application->platformName().startsWith(QLatin1String("wayland")) ||
        application->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    // The watcher is the connection's context and a child of the application, so the connection
    // lasts as long as the application does.
    auto* watcher = new QObject(application);
    watcher->setObjectName(name);
    QObject::connect(application, &QGuiApplication::focusWindowChanged, watcher,
                     [](QWindow* focus) {
                         QWindow* modal = QGuiApplication::modalWindow();
                         // Presses are followed only while some modal window exists, and this is
                         // re-decided on every focus change.
                         followPointerPresses(modal != nullptr);
                         // The modal window acts only when the focus lands on a window it actually
                         // blocks, and only while it is visible.
                         if (modal && modal->isVisible() && modalWindowBlocks(modal, focus)) {
                             activateAfterPress(modal, focus);
                             // Also as Qt asks, after Qt's own requests for the blocked window,
                             // which a compositor may grant too.
                             modal->requestActivate();
                         }
                     });
}

} // namespace varnoq
