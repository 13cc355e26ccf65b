#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QWidget>
#include <QWindow>

namespace varnoq {

// Qt 6.4 draws the title bar itself on Wayland compositors that leave it to the program (Weston,
// GNOME): with a maximize button on every window whatever its flags, and with the caption of a
// small window cut to a fragment. Our windows draw this one there instead: a caption that fits
// and only the buttons the window's flags ask for.
class WaylandTitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 30;
    static constexpr int BORDER = 1;

    // The room the title bar and the border take around the client area.
    static constexpr QMargins FRAME{BORDER, BORDER + HEIGHT, BORDER, BORDER};

    // Frames `window` with a title bar and a border of its own, in place of the window system's.
    // A window with a layout keeps it inside the frame; in a window without one, the controls
    // move into the client area (their places stay the same relative to it), and a window of
    // fixed size grows by the frame. Call it once all the controls exist.
    static WaylandTitleBar* frame(QWidget* window);

    QAbstractButton* minimizeButton() const { return minimize_; }
    QAbstractButton* maximizeButton() const { return maximize_; }
    QAbstractButton* closeButton() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    WaylandTitleBar(QWidget* window, Qt::WindowFlags flags);
    QRect barRect() const;
    void placeButtons();
    void toggleMaximized();

    QWidget* window_;
    QAbstractButton* minimize_ = nullptr;
    QAbstractButton* maximize_ = nullptr;
    QAbstractButton* close_ = nullptr;
};

// On a Wayland compositor that leaves the frame to the program (Weston, mutter), frames `window`
// with a WaylandTitleBar. Where the compositor decorates windows itself (KWin, the wlroots
// compositors), and outside Wayland, the window system's frame stays and nothing changes.
void useOwnTitleBarOnWayland(QWidget* window);

// Qt 6.4 on Wayland gives the keyboard to whichever window the compositor activates, also to one
// a modal window blocks (KWin 5.27 and mutter 43 activate it on a click), and then drops its
// keys: the modal window's Esc and Enter do nothing until the user clicks it. On X11 Qt hands the
// focus on to the modal window; this does the same on Wayland, through the compositor's
// activation (xdg_activation_v1), which KWin grants. Mutter 43 grants it only now and then: Qt 6.4
// asks with the serial of the button's release, where mutter wants the press. Weston 10 keeps the
// keyboard on the modal window itself. Elsewhere nothing changes. Call it once the application
// exists.
void keepTheKeyboardOnModalWindows();

// Whether `modal` keeps the keyboard from `window`: an application-modal window from every
// window but itself and its own popups and dialogs, a window-modal one from the windows it
// belongs to.
bool modalWindowBlocks(const QWindow* modal, const QWindow* window);

} // namespace varnoq
