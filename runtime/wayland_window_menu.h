#pragma once

#include <QPoint>

class QWindow;

namespace varnoq {

// Asks the Wayland compositor to open its window menu (move, minimize, always on top, close…)
// for `window` at `position` (in the window's coordinates), as its own title bar does on a right
// click, for the input event being handled. Returns false where that cannot be asked: not on
// Wayland, a window without an xdg-shell toplevel, or a build without Wayland.
bool showCompositorWindowMenu(QWindow* window, QPoint position);

} // namespace varnoq
