// Starts a program and times it from the outside, as the X server sees it: from just before the
// exec to the map of its first top-level window, and to the first drawing that reaches that
// window (DAMAGE extension). After a settle time it reads the program's resident set and ends it.
// The program needs no hook, so the figures hold for the real program as installed.
//
// At the first paint it also reads how long the program's main thread had run on a processor and
// how long it had waited for one (/proc/PID/schedstat): on a busy machine the waiting, not the
// program, makes up most of the time.
//
// Usage: window_timing [--settle-ms N] [--timeout-ms N] PROGRAM [ARGUMENT...]
// Prints one line: "map_ms <ms> paint_ms <ms> cpu_ms <ms> wait_ms <ms> rss_kb <kB>". Exits 1
// when no window is mapped and painted in time or the program ends early. Needs DISPLAY; best on
// an X server of its own with no window manager, where every top-level window is the program's.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <poll.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The main thread's time on a processor and time spent runnable but waiting for one, in ms.
std::pair<double, double> schedulerTimes(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double running = -1e6, waiting = -1e6;
    schedstat >> running >> waiting;
    return {running / 1e6, waiting / 1e6};
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: window_timing [--settle-ms N] [--timeout-ms N] PROGRAM [ARGUMENT...]\n");
    std::exit(2);
}

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

} // namespace

int main(int argc, char** argv) {
    int settleMs = 500;
    int timeoutMs = 10000;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (first + 1 >= argc)
            usage();
        if (std::strcmp(argv[first], "--settle-ms") == 0)
            settleMs = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--timeout-ms") == 0)
            timeoutMs = std::atoi(argv[first + 1]);
        else
            usage();
    }
    if (first >= argc)
        usage();

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "window_timing: cannot open the display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "window_timing: the X server has no DAMAGE extension\n");
        return 1;
    }
    // The extension works only once its version has been asked for.
    Reply<xcb_damage_query_version_reply_t>(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t watchChildren = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &watchChildren);
    // A round trip, so that the server watches before the program can create anything.
    Reply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const double start = nowMs();
    pid_t pid = 0;
    if (int error = posix_spawnp(&pid, argv[first], nullptr, nullptr, argv + first, environ)) {
        std::fprintf(stderr, "window_timing: cannot start %s: %s\n", argv[first], std::strerror(error));
        return 1;
    }

    std::set<xcb_window_t> created;
    xcb_window_t mapped = XCB_NONE;
    double mapMs = -1;
    double paintMs = -1;
    std::pair<double, double> scheduler;
    const int fd = xcb_get_file_descriptor(connection);
    while (paintMs < 0) {
        const double left = start + timeoutMs - nowMs();
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "window_timing: %s ended before its window was painted\n", argv[first]);
            return 1;
        }
        if (left <= 0) {
            std::fprintf(stderr, "window_timing: no window %s within %d ms\n",
                         mapMs < 0 ? "mapped" : "painted", timeoutMs);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        pollfd readable{fd, POLLIN, 0};
        // Short waits, so that an early end of the program is noticed.
        poll(&readable, 1, left < 100 ? int(left) + 1 : 100);
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            const double at = nowMs();
            const uint8_t type = raw->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* event = reinterpret_cast<xcb_create_notify_event_t*>(raw);
                if (event->parent == root && !event->override_redirect) {
                    created.insert(event->window);
                    xcb_damage_create(connection, xcb_generate_id(connection), event->window,
                                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(connection);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* event = reinterpret_cast<xcb_map_notify_event_t*>(raw);
                if (mapped == XCB_NONE && created.count(event->window)) {
                    mapped = event->window;
                    mapMs = at - start;
                }
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const auto* event = reinterpret_cast<xcb_damage_notify_event_t*>(raw);
                if (mapped != XCB_NONE && event->drawable == mapped && paintMs < 0) {
                    paintMs = at - start;
                    scheduler = schedulerTimes(pid);
                }
            }
            std::free(raw);
        }
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "window_timing: lost the display\n");
            kill(pid, SIGKILL);
            return 1;
        }
    }

    usleep(useconds_t(settleMs) * 1000);
    const long rss = residentKilobytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(connection);
    std::printf("map_ms %.2f paint_ms %.2f cpu_ms %.2f wait_ms %.2f rss_kb %ld\n", mapMs, paintMs,
                scheduler.first, scheduler.second, rss);
    return 0;
}
