#pragma once

#include <QPoint>

class QWindow;

namespace varnoq {

// Whether the Wayland compositor decorates windows itself (it offers zxdg_decoration_manager_v1:
// KWin, the wlroots compositors), which Qt 6.4's xdg-shell then asks for on every window with a
// frame. False off Wayland and in a build without Wayland.
bool compositorDecoratesWindows();

// Asks the Wayland compositor to open its window menu (move, minimize, always on top, close…)
// for `window` at `position` (in the window's coordinates), as its own title bar does on a right
// click, for the input event being handled. Returns false where that cannot be asked: not on
// Wayland, a window without an xdg-shell toplevel, or a build without Wayland.
bool showCompositorWindowMenu(QWindow* window, QPoint position);

// While `follow` holds, the pointer's presses are followed, for activateAfterPress: under Qt 6.4
// on Wayland, where Qt asks for activation with a serial that mutter may refuse. Elsewhere it
// does nothing.
void followPointerPresses(bool follow);

// Asks the Wayland compositor to activate `window` on the strength of the pointer's last press,
// which has just made `pressed` active. Returns false where it could not be asked (not Qt 6.4
// on Wayland, presses not followed, or a compositor without xdg_activation_v1).
bool activateAfterPress(QWindow* window, QWindow* pressed);

} // namespace varnoq
