#include "runtime/wayland_window_menu.h"

namespace varnoq {

// Builds without Wayland (Windows) never draw their own title bar.
bool showCompositorWindowMenu(QWindow*, QPoint) {
    return false;
}

} // namespace varnoq
