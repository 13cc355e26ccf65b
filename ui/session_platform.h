#pragma once

#include <string_view>

namespace varnoq {

// What the session and the user say about the window system, as the program starts.
struct SessionFacts {
    std::string_view qtPlatform;     // QT_QPA_PLATFORM
    bool platformArgument = false;   // -platform on the command line
    std::string_view currentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
    std::string_view sessionDesktop; // XDG_SESSION_DESKTOP
    std::string_view sessionType;    // XDG_SESSION_TYPE
    std::string_view waylandDisplay; // WAYLAND_DISPLAY
    std::string_view x11Display;     // DISPLAY
};

// Whether the program runs through XWayland rather than as a Wayland client: in a GNOME Wayland
// session with an X display, unless the user chose a platform.
//
// Qt 6.4 tells mutter only a dialog's parent, with no dialog or modal hint, and a Wayland client
// cannot place its windows, so GNOME opens the time-up message and the results window in a
// corner rather than over the main window; it also leaves the title bar to the program. Through
// XWayland mutter frames every window with GNOME's own title bar and centres transient dialogs
// over their parent, as Qt 5 chose by default. The cost: at fractional scaling mutter scales the
// X11 windows up and they look blurry, and the input method reaches the program through the X11
// front end (XIM or the input method's own Qt module) rather than the Wayland text-input protocol.
bool runThroughXWayland(const SessionFacts& session);

// Whether the command line chooses Qt's platform (-platform or --platform).
bool hasPlatformArgument(int argc, const char* const* argv);

// The facts from the process environment and `argv`.
SessionFacts sessionFacts(int argc, const char* const* argv);

} // namespace varnoq
