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

} // namespace varnoq
