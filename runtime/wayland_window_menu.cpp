#include "runtime/wayland_window_menu.h"

#include "xdg-shell-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace varnoq {

// Qt 6.4 has no call for the window menu, which only its own title bar asks for. Its Wayland
// plugin hands out the xdg_toplevel, the seat and the serial of the last input event through
// the platform's native interface (still there in Qt 6.8), and xdg_toplevel.show_window_menu
// needs no more.
bool showCompositorWindowMenu(QWindow* window, QPoint position) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!window || !native || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    auto* toplevel =
        static_cast<xdg_toplevel*>(native->nativeResourceForWindow("xdg_toplevel", window));
    auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
    // The serial of whatever input event Qt 6.4 read last: after a quick click already the
    // release's, which compositors refuse for a menu. Qt 6.5 keeps the last press's.
    auto serial = static_cast<uint32_t>(
        reinterpret_cast<quintptr>(native->nativeResourceForIntegration("serial")));
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#if QT_CONFIG(wayland)
    if (auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>()) {
        if (wl_seat* pressed = wayland->lastInputSeat()) {
            seat = pressed;
            serial = wayland->lastInputSerial();
        }
    }
#endif
#endif
    if (!toplevel || !seat)
        return false;
    xdg_toplevel_show_window_menu(toplevel, seat, serial, position.x(), position.y());
    return true;
}

} // namespace varnoq
