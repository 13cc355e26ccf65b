/*
 * Gathers the session's environment variables and command line into SessionFacts, then decides
 * from them whether to run through XWayland. That holds only when no platform was chosen, a
 * desktop entry starts with "gnome" in any case, the session is Wayland and DISPLAY is set.
 */
#include "ui/session_platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace varnoq {

namespace {

// Compares byte by byte, ignoring case; ranges::equal is false when the lengths differ.
bool sameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// "GNOME", "ubuntu:GNOME", "GNOME-Classic:GNOME", "gnome-xorg": any entry naming GNOME.
bool namesGnome(std::string_view desktops) {
    // Checks each colon-separated entry's first five letters: "ubuntu:GNOME" fails on "ubuntu",
    // then matches "GNOME". An empty list gives false.
    while (!desktops.empty()) {
        const std::size_t colon = desktops.find(':');
        std::string_view entry = desktops.substr(0, colon);
        if (entry.size() >= 5 && sameLetters(entry.substr(0, 5), "gnome"))
            return true;
        if (colon == std::string_view::npos)
            break;
        desktops.remove_prefix(colon + 1);
    }
    return false;
}

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

bool runThroughXWayland(const SessionFacts& session) {
    // A platform from QT_QPA_PLATFORM or the command line always wins.
    if (!session.qtPlatform.empty() || session.platformArgument)
        return false;
    const bool gnome = namesGnome(session.currentDesktop) || namesGnome(session.sessionDesktop);
    // WAYLAND_DISPLAY counts only when XDG_SESSION_TYPE is empty.
    const bool wayland = sameLetters(session.sessionType, "wayland") ||
                         (session.sessionType.empty() && !session.waylandDisplay.empty());
    return gnome && wayland && !session.x11Display.empty();
}

bool hasPlatformArgument(int argc, const char* const* argv) {
    // Starts at 1, past the program name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            return true;
    }
    return false;
}

SessionFacts sessionFacts(int argc, const char* const* argv) {
    return {environment("QT_QPA_PLATFORM"),
            hasPlatformArgument(argc, argv),
            environment("XDG_CURRENT_DESKTOP"),
            environment("XDG_SESSION_DESKTOP"),
            environment("XDG_SESSION_TYPE"),
            environment("WAYLAND_DISPLAY"),
            environment("DISPLAY")};
}

} // namespace varnoq
