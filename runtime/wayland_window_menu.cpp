#include "runtime/wayland_window_menu.h"

#include "xdg-shell-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>

namespace varnoq {

namespace {

// The request goes out through libwayland-client as Qt's Wayland plugin loaded it. The program
// does not link the library itself: on X11 it and libffi would only lengthen every start.
bool sendShowWindowMenu(xdg_toplevel* toplevel, wl_seat* seat, uint32_t serial, QPoint position) {
    using Marshal =
        wl_proxy* (*)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t, ...);
    using Version = uint32_t (*)(wl_proxy*);
    static void* const library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    static const auto marshal = reinterpret_cast<Marshal>(dlsym(library, "wl_proxy_marshal_flags"));
    static const auto version = reinterpret_cast<Version>(dlsym(library, "wl_proxy_get_version"));
    if (!marshal || !version)
        return false;
    auto* proxy = reinterpret_cast<wl_proxy*>(toplevel);
    marshal(proxy, XDG_TOPLEVEL_SHOW_WINDOW_MENU, nullptr, version(proxy), 0, seat, serial,
            position.x(), position.y());
    return true;
}

} // namespace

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
    return sendShowWindowMenu(toplevel, seat, serial, position);
}

} // namespace varnoq
