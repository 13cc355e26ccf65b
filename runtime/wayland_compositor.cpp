#include "runtime/wayland_compositor.h"

#include "xdg-shell-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <type_traits>

namespace varnoq {

namespace {

// Requests go out through libwayland-client as Qt's Wayland plugin loaded it. The program does
// not link the library itself: on X11 it and libffi would only lengthen every start.
void* waylandClientSymbol(const char* name) {
    static void* const library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return library ? dlsym(library, name) : nullptr;
}

// Whether the compositor offers server-side decorations (zxdg_decoration_manager_v1: KWin, the
// wlroots compositors), which Qt 6.4's xdg-shell asks for on every window with a frame. The
// globals are listed on a queue of our own over Qt's connection, so that none of Qt's events is
// handled here.
bool askCompositorForDecorations() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration(
                                 QByteArrayLiteral("wl_display")))
                           : nullptr;
    if (!display)
        return false;
    const auto resolve = [](auto*& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            waylandClientSymbol(name));
        return function != nullptr;
    };
    decltype(&wl_display_create_queue) createQueue;
    decltype(&wl_proxy_create_wrapper) createWrapper;
    decltype(&wl_proxy_wrapper_destroy) destroyWrapper;
    decltype(&wl_proxy_set_queue) setQueue;
    decltype(&wl_proxy_marshal_constructor) marshalConstructor;
    decltype(&wl_proxy_add_listener) addListener;
    decltype(&wl_display_roundtrip_queue) roundtrip;
    decltype(&wl_proxy_destroy) destroyProxy;
    decltype(&wl_event_queue_destroy) destroyQueue;
    const auto* registryInterface =
        static_cast<const wl_interface*>(waylandClientSymbol("wl_registry_interface"));
    if (!registryInterface || !resolve(createQueue, "wl_display_create_queue") ||
        !resolve(createWrapper, "wl_proxy_create_wrapper") ||
        !resolve(destroyWrapper, "wl_proxy_wrapper_destroy") ||
        !resolve(setQueue, "wl_proxy_set_queue") ||
        !resolve(marshalConstructor, "wl_proxy_marshal_constructor") ||
        !resolve(addListener, "wl_proxy_add_listener") ||
        !resolve(roundtrip, "wl_display_roundtrip_queue") ||
        !resolve(destroyProxy, "wl_proxy_destroy") ||
        !resolve(destroyQueue, "wl_event_queue_destroy"))
        return false;

    static const wl_registry_listener listener{
        [](void* found, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool*>(found) = true;
        },
        [](void*, wl_registry*, uint32_t) {}};
    bool found = false;
    wl_event_queue* queue = createQueue(display);
    auto* ours = static_cast<wl_proxy*>(createWrapper(display));
    setQueue(ours, queue);
    wl_proxy* registry =
        marshalConstructor(ours, WL_DISPLAY_GET_REGISTRY, registryInterface, nullptr);
    destroyWrapper(ours);
    bool listed = false;
    if (registry) {
        addListener(registry,
                    reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener*>(&listener)),
                    &found);
        listed = roundtrip(display, queue) >= 0;
        destroyProxy(registry);
    }
    destroyQueue(queue);
    return listed && found;
}

bool sendShowWindowMenu(xdg_toplevel* toplevel, wl_seat* seat, uint32_t serial, QPoint position) {
    using Marshal =
        wl_proxy* (*)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t, ...);
    using Version = uint32_t (*)(wl_proxy*);
    static const auto marshal =
        reinterpret_cast<Marshal>(waylandClientSymbol("wl_proxy_marshal_flags"));
    static const auto version =
        reinterpret_cast<Version>(waylandClientSymbol("wl_proxy_get_version"));
    if (!marshal || !version)
        return false;
    auto* proxy = reinterpret_cast<wl_proxy*>(toplevel);
    marshal(proxy, XDG_TOPLEVEL_SHOW_WINDOW_MENU, nullptr, version(proxy), 0, seat, serial,
            position.x(), position.y());
    return true;
}

} // namespace

bool compositorDecoratesWindows() {
    // The globals are the compositor's, the same for every window.
    static const bool decorates = askCompositorForDecorations();
    return decorates;
}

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
