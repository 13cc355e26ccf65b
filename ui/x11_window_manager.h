#pragma once

#include <functional>

class QWidget;

namespace varnoq {

// Where the window manager is xfwm4, which sends a maximized size before it sets _NET_WM_STATE
// (4.18): runs `then` (later, from the event loop) once xfwm4 has finished what it was doing
// when this was called, and has let go of a move or resize the user is making, with whether it
// now keeps the window maximized in either direction or full-screen; `then` is dropped with the
// window. Returns false, and never runs `then`, under
// any other window manager (they set the state first), on a bare X server and off X11.
bool afterWindowManager(QWidget& window, std::function<void(bool maximized)> then);

} // namespace varnoq
