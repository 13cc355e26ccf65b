#include "runtime/wayland_compositor.h"

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <functional>
#include <string>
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

// The functions of libwayland-client used here, as Qt's Wayland plugin loaded it.
struct Client {
    decltype(&wl_display_create_queue) createQueue = nullptr;
    decltype(&wl_proxy_create_wrapper) createWrapper = nullptr;
    decltype(&wl_proxy_wrapper_destroy) destroyWrapper = nullptr;
    decltype(&wl_proxy_set_queue) setQueue = nullptr;
    decltype(&wl_proxy_marshal_constructor) marshalConstructor = nullptr;
    decltype(&wl_proxy_marshal_flags) marshalFlags = nullptr;
    decltype(&wl_proxy_get_version) version = nullptr;
    decltype(&wl_proxy_add_listener) addListener = nullptr;
    decltype(&wl_display_roundtrip_queue) roundtrip = nullptr;
    decltype(&wl_display_dispatch_queue_pending) dispatchPending = nullptr;
    decltype(&wl_proxy_destroy) destroyProxy = nullptr;
    decltype(&wl_event_queue_destroy) destroyQueue = nullptr;
    const wl_interface* registryInterface = nullptr;
    const wl_interface* pointerInterface = nullptr;

    static const Client* get() {
        static const Client client = [] {
            Client c;
            const auto resolve = [](auto*& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    waylandClientSymbol(name));
                return function != nullptr;
            };
            c.registryInterface =
                static_cast<const wl_interface*>(waylandClientSymbol("wl_registry_interface"));
            c.pointerInterface =
                static_cast<const wl_interface*>(waylandClientSymbol("wl_pointer_interface"));
            const bool all =
                c.registryInterface && c.pointerInterface &&
                resolve(c.createQueue, "wl_display_create_queue") &&
                resolve(c.createWrapper, "wl_proxy_create_wrapper") &&
                resolve(c.destroyWrapper, "wl_proxy_wrapper_destroy") &&
                resolve(c.setQueue, "wl_proxy_set_queue") &&
                resolve(c.marshalConstructor, "wl_proxy_marshal_constructor") &&
                resolve(c.marshalFlags, "wl_proxy_marshal_flags") &&
                resolve(c.version, "wl_proxy_get_version") &&
                resolve(c.addListener, "wl_proxy_add_listener") &&
                resolve(c.roundtrip, "wl_display_roundtrip_queue") &&
                resolve(c.dispatchPending, "wl_display_dispatch_queue_pending") &&
                resolve(c.destroyProxy, "wl_proxy_destroy") &&
                resolve(c.destroyQueue, "wl_event_queue_destroy");
            return all ? c : Client{};
        }();
        return client.createQueue ? &client : nullptr;
    }

    template <typename Listener>
    void listen(wl_proxy* proxy, const Listener& listener, void* data) const {
        addListener(proxy, reinterpret_cast<void (**)(void)>(const_cast<Listener*>(&listener)),
                    data);
    }
};

wl_display* qtDisplay() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(
                        native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
                  : nullptr;
}

// Lists the compositor's globals on `queue`: `found` is called with each one's name, interface
// and version, and `registry` is what they can be bound through. Returns the registry (the
// caller destroys it), or null where the listing failed.
using GlobalFound = std::function<void(wl_proxy* registry, uint32_t name, const char* interface,
                                       uint32_t version)>;
wl_proxy* listGlobals(const Client& client, wl_display* display, wl_event_queue* queue,
                      GlobalFound found) {
    struct Listing {
        wl_proxy* registry;
        GlobalFound found;
    };
    static const wl_registry_listener listener{
        [](void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
            auto* listing = static_cast<Listing*>(data);
            listing->found(listing->registry, name, interface, version);
        },
        [](void*, wl_registry*, uint32_t) {}};
    auto* ours = static_cast<wl_proxy*>(client.createWrapper(display));
    client.setQueue(ours, queue);
    wl_proxy* registry =
        client.marshalConstructor(ours, WL_DISPLAY_GET_REGISTRY, client.registryInterface, nullptr);
    client.destroyWrapper(ours);
    if (!registry)
        return nullptr;
    Listing listing{registry, std::move(found)};
    client.listen(registry, listener, &listing);
    if (client.roundtrip(display, queue) < 0) {
        client.destroyProxy(registry);
        return nullptr;
    }
    return registry;
}

// Whether the compositor offers server-side decorations (zxdg_decoration_manager_v1: KWin, the
// wlroots compositors), which Qt 6.4's xdg-shell asks for on every window with a frame. The
// globals are listed on a queue of our own over Qt's connection, so that none of Qt's events is
// handled here.
bool askCompositorForDecorations() {
    const Client* client = Client::get();
    wl_display* display = qtDisplay();
    if (!client || !display)
        return false;
    bool found = false;
    wl_event_queue* queue = client->createQueue(display);
    wl_proxy* registry =
        listGlobals(*client, display, queue, [&found](wl_proxy*, uint32_t, const char* interface,
                                                      uint32_t) {
            found = found || std::strcmp(interface, "zxdg_decoration_manager_v1") == 0;
        });
    if (registry)
        client->destroyProxy(registry);
    client->destroyQueue(queue);
    return registry && found;
}

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// xdg_activation_v1 and its token as far as they are used here, described by hand so that the
// program need not link libwayland-client for the interfaces the generated code would name.
// Object arguments need no interface to be sent (wl_message takes the types unqualified;
// nothing writes them).
const wl_interface* noTypes[] = {nullptr, nullptr};
const wl_message tokenRequests[] = {
    {"set_serial", "uo", noTypes}, {"set_app_id", "s", noTypes}, {"set_surface", "o", noTypes},
    {"commit", "", noTypes},       {"destroy", "", noTypes},
};
const wl_message tokenEvents[] = {{"done", "s", noTypes}};
const wl_interface tokenInterface = {"xdg_activation_token_v1", 1, 5, tokenRequests, 1,
                                     tokenEvents};
const wl_interface* newTokenTypes[] = {&tokenInterface};
const wl_message activationRequests[] = {
    {"destroy", "", noTypes},
    {"get_activation_token", "n", newTokenTypes},
    {"activate", "so", noTypes},
};
const wl_interface activationInterface = {"xdg_activation_v1", 1, 3, activationRequests, 0,
                                          nullptr};

// Qt 6.4 asks for a window's activation with the serial of the last input event it read. After a
// click that is often the button's release, and mutter (43) grants activation only for a press:
// a modal window asked back after a click on the window it blocks then stays without the
// keyboard about every other time. This keeps the serial of the pointer's last press, from a
// pointer of our own on a queue of our own, while a modal window is open, and asks with that.
class PressActivation {
public:
    static PressActivation& instance() {
        static PressActivation activation;
        return activation;
    }

    void track(bool on) {
        if (on && !pointer_)
            start();
        else if (!on && pointer_)
            stop();
    }

    bool activate(QWindow* window, QWindow* pressed) {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        if (!activation_ || !pointer_ || !native)
            return false;
        // The press that gave `pressed` the keyboard came in the same read as the focus.
        client_->dispatchPending(display_, queue_);
        auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
        auto* from = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", pressed));
        auto* to = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
        if (!pressed_ || !seat || !from || !to)
            return false;
        const uint32_t version = client_->version(activation_);
        wl_proxy* token =
            client_->marshalFlags(activation_, XDG_ACTIVATION_V1_GET_ACTIVATION_TOKEN,
                                  &tokenInterface, version, 0, nullptr);
        if (!token)
            return false;
        struct Done {
            std::string token;
        } done;
        static const xdg_activation_token_v1_listener listener{
            [](void* data, xdg_activation_token_v1*, const char* token) {
                static_cast<Done*>(data)->token = token;
            }};
        client_->listen(token, listener, &done);
        client_->marshalFlags(token, XDG_ACTIVATION_TOKEN_V1_SET_SERIAL, nullptr, version, 0,
                              pressSerial_, seat);
        client_->marshalFlags(token, XDG_ACTIVATION_TOKEN_V1_SET_SURFACE, nullptr, version, 0,
                              from);
        client_->marshalFlags(token, XDG_ACTIVATION_TOKEN_V1_COMMIT, nullptr, version, 0);
        client_->roundtrip(display_, queue_);
        client_->marshalFlags(token, XDG_ACTIVATION_TOKEN_V1_DESTROY, nullptr, version,
                              WL_MARSHAL_FLAG_DESTROY);
        if (done.token.empty())
            return false;
        client_->marshalFlags(activation_, XDG_ACTIVATION_V1_ACTIVATE, nullptr, version, 0,
                              done.token.c_str(), to);
        return true;
    }

private:
    void start() {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        client_ = Client::get();
        display_ = qtDisplay();
        auto* seat = native ? static_cast<wl_proxy*>(native->nativeResourceForIntegration("wl_seat"))
                            : nullptr;
        if (!client_ || !display_ || !seat)
            return;
        if (!queue_) {
            queue_ = client_->createQueue(display_);
            wl_proxy* registry =
                listGlobals(*client_, display_, queue_,
                            [this](wl_proxy* registry, uint32_t name, const char* interface,
                                   uint32_t) {
                                if (activation_ ||
                                    std::strcmp(interface, activationInterface.name) != 0)
                                    return;
                                activation_ = client_->marshalFlags(
                                    registry, WL_REGISTRY_BIND, &activationInterface, 1, 0, name,
                                    activationInterface.name, 1u, nullptr);
                            });
            if (registry)
                client_->destroyProxy(registry);
        }
        if (!activation_)
            return;
        static const wl_pointer_listener listener{
            [](void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {},
            [](void*, wl_pointer*, uint32_t, wl_surface*) {},
            [](void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {},
            [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t, uint32_t state) {
                if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
                    auto* self = static_cast<PressActivation*>(data);
                    self->pressSerial_ = serial;
                    self->pressed_ = true;
                }
            },
            [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
            [](void*, wl_pointer*) {},
            [](void*, wl_pointer*, uint32_t) {},
            [](void*, wl_pointer*, uint32_t, uint32_t) {},
            [](void*, wl_pointer*, uint32_t, int32_t) {},
            [](void*, wl_pointer*, uint32_t, int32_t) {}};
        auto* ours = static_cast<wl_proxy*>(client_->createWrapper(seat));
        client_->setQueue(ours, queue_);
        pointer_ = client_->marshalFlags(ours, WL_SEAT_GET_POINTER, client_->pointerInterface,
                                         client_->version(ours), 0, nullptr);
        client_->destroyWrapper(ours);
        if (pointer_)
            client_->listen(pointer_, listener, this);
        pressed_ = false;
    }

    void stop() {
        if (client_->version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
            client_->marshalFlags(pointer_, WL_POINTER_RELEASE, nullptr,
                                  client_->version(pointer_), WL_MARSHAL_FLAG_DESTROY);
        else
            client_->destroyProxy(pointer_);
        pointer_ = nullptr;
        // Frees what the pointer was sent meanwhile.
        client_->dispatchPending(display_, queue_);
    }

    const Client* client_ = nullptr;
    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wl_proxy* activation_ = nullptr;
    wl_proxy* pointer_ = nullptr;
    uint32_t pressSerial_ = 0;
    bool pressed_ = false;
};
#endif

bool sendShowWindowMenu(xdg_toplevel* toplevel, wl_seat* seat, uint32_t serial, QPoint position) {
    const Client* client = Client::get();
    if (!client)
        return false;
    auto* proxy = reinterpret_cast<wl_proxy*>(toplevel);
    client->marshalFlags(proxy, XDG_TOPLEVEL_SHOW_WINDOW_MENU, nullptr, client->version(proxy), 0,
                         seat, serial, position.x(), position.y());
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

void followPointerPresses([[maybe_unused]] bool follow) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        PressActivation::instance().track(follow);
#endif
}

bool activateAfterPress([[maybe_unused]] QWindow* window, [[maybe_unused]] QWindow* pressed) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    return window && pressed &&
           QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           PressActivation::instance().activate(window, pressed);
#else
    return false;
#endif
}

} // namespace varnoq
