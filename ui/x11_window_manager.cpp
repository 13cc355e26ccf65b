#include "ui/x11_window_manager.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace varnoq {

#if QT_CONFIG(xcb)

namespace {

// xfwm4 handles its clients' messages in order, and what it changes while handling one reaches
// the client before what it changes for the next. So once it has answered
// _NET_REQUEST_FRAME_EXTENTS (by setting _NET_FRAME_EXTENTS), every property it set before,
// _NET_WM_STATE among them, is in place: a fence that no amount of load reorders. openbox 3.6
// answers that request only for windows it does not manage yet, so this is for xfwm4 alone.
class WindowManagerFence : public QAbstractNativeEventFilter {
public:
    explicit WindowManagerFence(xcb_connection_t* connection) : connection_(connection) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        supportingCheck_ = atom("_NET_SUPPORTING_WM_CHECK");
        name_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
        request_ = atom("_NET_REQUEST_FRAME_EXTENTS");
        frameExtents_ = atom("_NET_FRAME_EXTENTS");
        state_ = atom("_NET_WM_STATE");
        sizedStates_ = {atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                        atom("_NET_WM_STATE_FULLSCREEN")};
    }

    bool send(QWidget& window, std::function<void(bool)> then) {
        // The window manager can change; ask each time, which costs two round trips.
        const auto check = property(root_, supportingCheck_, XCB_ATOM_WINDOW);
        if (check.size() != 1 || text(check.front(), name_) != "Xfwm4")
            return false;
        const auto id = xcb_window_t(window.winId());
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = request_;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        std::erase_if(waiting_, [](const Waiting& waiting) { return !waiting.window; });
        waiting_.push_back({id, &window, std::move(then)});
        return true;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            // While xfwm4 moves or resizes a window it holds the keyboard, and it refuses the
            // window's own sizes: its answer waits until it lets go.
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (focus->mode == XCB_NOTIFY_MODE_GRAB) {
                grabbed_.insert(focus->event);
            } else if (focus->mode == XCB_NOTIFY_MODE_UNGRAB) {
                grabbed_.remove(focus->event);
                answer(focus->event);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->atom != frameExtents_)
                break;
            for (Waiting& waiting : waiting_)
                waiting.answered = waiting.answered || waiting.id == change->window;
            if (!grabbed_.contains(change->window))
                answer(change->window);
            break;
        }
        }
        return false; // Qt follows the focus and the frame too
    }

private:
    struct Waiting {
        xcb_window_t id;
        QPointer<QWidget> window;
        std::function<void(bool)> then;
        bool answered = false;
    };

    void answer(xcb_window_t id) {
        const auto answered =
            std::stable_partition(waiting_.begin(), waiting_.end(), [&](const Waiting& waiting) {
                return waiting.id != id || !waiting.answered;
            });
        if (answered == waiting_.end())
            return;
        const auto states = property(id, state_, XCB_ATOM_ATOM);
        const bool maximized =
            std::any_of(sizedStates_.begin(), sizedStates_.end(),
                        [&](xcb_atom_t state) { return contains(states, state); });
        for (auto it = answered; it != waiting_.end(); ++it) {
            if (!it->window)
                continue;
            // Out of Qt's event handling: the window may act on what Qt reports about it.
            QMetaObject::invokeMethod(
                it->window.data(), [then = std::move(it->then), maximized] { then(maximized); },
                Qt::QueuedConnection);
        }
        waiting_.erase(answered, waiting_.end());
    }

    xcb_atom_t atom(const char* name) const {
        const auto cookie = xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A property of 32-bit values (atoms, windows); empty where it is missing or of another type.
    std::vector<uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        const auto reply = get(window, name, type);
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    QByteArray text(xcb_window_t window, xcb_atom_t name) const {
        const auto reply = get(window, name, utf8_);
        if (!reply || reply->format != 8)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>
    get(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const {
        const auto cookie = xcb_get_property(connection_, 0, window, name, type, 0, 4096);
        return {xcb_get_property_reply(connection_, cookie, nullptr), &std::free};
    }

    static bool contains(const std::vector<uint32_t>& atoms, xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t supportingCheck_, name_, utf8_, request_, frameExtents_, state_;
    std::vector<xcb_atom_t> sizedStates_;
    std::vector<Waiting> waiting_;
    QSet<xcb_window_t> grabbed_;
};

// One fence for the application's life, removed with it.
class FenceOwner : public QObject {
public:
    FenceOwner(xcb_connection_t* connection) : QObject(qGuiApp), fence(connection) {
        qGuiApp->installNativeEventFilter(&fence);
    }
    WindowManagerFence fence;
};

} // namespace

bool afterWindowManager(QWidget& window, std::function<void(bool maximized)> then) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window.isWindow() || !window.internalWinId())
        return false;
    static QPointer<FenceOwner> owner;
    if (!owner)
        owner = new FenceOwner(x11->connection());
    return owner->fence.send(window, std::move(then));
}

#else

bool afterWindowManager(QWidget&, std::function<void(bool)>) {
    return false;
}

#endif

} // namespace varnoq
