#include "runtime/wayland_compositor.h"

namespace varnoq {

// Builds without Wayland (Windows) have no compositor to ask, and never draw their own title bar.
bool compositorDecoratesWindows() {
    return false;
}

bool showCompositorWindowMenu(QWindow*, QPoint) {
    return false;
}

void followPointerPresses(bool) {}

bool activateAfterPress(QWindow*, QWindow*) {
    return false;
}

} // namespace varnoq
