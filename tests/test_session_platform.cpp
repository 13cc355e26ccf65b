/*
 * Checks the two tests that choose the windowing platform. runThroughXWayland reads a SessionFacts
 * built from the values a session sets, and hasPlatformArgument scans argc and argv for a platform
 * option. In the rows, XWayland is expected only for a GNOME desktop on a Wayland session that
 * also has an X11 display, and never once the user named a platform through the environment or the
 * command line.
 */
#include "ui/session_platform.h"

#include <QByteArrayList>
#include <QTest>

using namespace varnoq;

// Each private slot is a test, and its _data slot adds the rows it runs over.
class SessionPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void platformArgument_data();
    void platformArgument();
};

// Each row describes one session, with its columns in the order the comment below lists, and a
// last column saying whether XWayland is expected.
void SessionPlatformTest::choice_data() {
    // What a session sets: QT_QPA_PLATFORM, -platform given, XDG_CURRENT_DESKTOP,
    // XDG_SESSION_DESKTOP, XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY.
    QTest::addColumn<QByteArray>("qtPlatform");
    // True when a platform option was given on the command line.
    QTest::addColumn<bool>("platformArgument");
    // This value can be a colon-separated list of desktop names, as the Ubuntu and GNOME Classic
    // rows show.
    QTest::addColumn<QByteArray>("currentDesktop");
    QTest::addColumn<QByteArray>("sessionDesktop");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("x11Display");
    // Expected result of runThroughXWayland.
    QTest::addColumn<bool>("xwayland");

    QTest::newRow("GNOME on Wayland")
        << QByteArray() << false << QByteArray("GNOME") << QByteArray("gnome")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << true;
    // GNOME counts when it is one entry of the colon list, not only when it is the whole value.
    QTest::newRow("Ubuntu's GNOME")
        << QByteArray() << false << QByteArray("ubuntu:GNOME") << QByteArray("ubuntu")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << true;
    QTest::newRow("GNOME Classic")
        << QByteArray() << false << QByteArray("GNOME-Classic:GNOME") << QByteArray("gnome-classic")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << true;
    // An empty current desktop still gives true when the session desktop is gnome.
    QTest::newRow("only the session desktop says GNOME")
        << QByteArray() << false << QByteArray() << QByteArray("gnome") << QByteArray("wayland")
        << QByteArray("wayland-0") << QByteArray(":0") << true;
    // With no session type, a set Wayland display is taken to mean a Wayland session.
    QTest::newRow("no session type, a Wayland display")
        << QByteArray() << false << QByteArray("GNOME") << QByteArray() << QByteArray()
        << QByteArray("wayland-1") << QByteArray(":1") << true;
    // Any value in QT_QPA_PLATFORM, whether wayland or xcb, leaves the choice with the user and
    // gives false.
    QTest::newRow("user chose Wayland")
        << QByteArray("wayland") << false << QByteArray("GNOME") << QByteArray("gnome")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << false;
    QTest::newRow("user chose xcb explicitly")
        << QByteArray("xcb") << false << QByteArray("GNOME") << QByteArray("gnome")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << false;
    QTest::newRow("user gave -platform")
        << QByteArray() << true << QByteArray("GNOME") << QByteArray("gnome")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << false;
    // Without an X11 display there is nothing to run through, so the result is false.
    QTest::newRow("GNOME on Wayland without XWayland")
        << QByteArray() << false << QByteArray("GNOME") << QByteArray("gnome")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray() << false;
    // An x11 session type gives false, and the next row shows that a Wayland display does not
    // override it.
    QTest::newRow("GNOME on X11") << QByteArray() << false << QByteArray("GNOME")
                                  << QByteArray("gnome-xorg") << QByteArray("x11") << QByteArray()
                                  << QByteArray(":0") << false;
    QTest::newRow("X11 session with a stray Wayland display")
        << QByteArray() << false << QByteArray("GNOME") << QByteArray("gnome") << QByteArray("x11")
        << QByteArray("wayland-0") << QByteArray(":0") << false;
    // Other Wayland desktops are not sent through XWayland.
    QTest::newRow("KDE Plasma on Wayland")
        << QByteArray() << false << QByteArray("KDE") << QByteArray("plasmawayland")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << false;
    QTest::newRow("Weston") << QByteArray() << false << QByteArray("weston") << QByteArray()
                            << QByteArray("wayland") << QByteArray("wayland-1") << QByteArray(":0")
                            << false;
    // The name is matched whole, so notgnome does not count as GNOME.
    QTest::newRow("a desktop whose name only contains gnome")
        << QByteArray() << false << QByteArray("notgnome") << QByteArray() << QByteArray("wayland")
        << QByteArray("wayland-0") << QByteArray(":0") << false;
    QTest::newRow("no desktop at all") << QByteArray() << false << QByteArray() << QByteArray()
                                       << QByteArray() << QByteArray() << QByteArray(":0") << false;
}

void SessionPlatformTest::choice() {
    QFETCH(QByteArray, qtPlatform);
    QFETCH(bool, platformArgument);
    QFETCH(QByteArray, currentDesktop);
    QFETCH(QByteArray, sessionDesktop);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, x11Display);
    QFETCH(bool, xwayland);
    // The views borrow the fetched arrays, which live until the slot returns, so facts stays valid
    // for the call below.
    const auto view = [](const QByteArray& bytes) {
        return std::string_view(bytes.constData(), bytes.size());
    };
    // Arguments follow the same order as the columns.
    const SessionFacts facts{view(qtPlatform),     platformArgument,  view(currentDesktop),
                             view(sessionDesktop), view(sessionType), view(waylandDisplay),
                             view(x11Display)};
    QCOMPARE(runThroughXWayland(facts), xwayland);
}

// Each row is a whole argument vector, with the program name first.
void SessionPlatformTest::platformArgument_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("no arguments") << QByteArrayList{"varnoq"} << false;
    QTest::newRow("-platform") << QByteArrayList{"varnoq", "-platform", "wayland"} << true;
    QTest::newRow("--platform") << QByteArrayList{"varnoq", "--platform", "wayland"} << true;
    QTest::newRow("after other options")
        << QByteArrayList{"varnoq", "-style", "fusion", "-platform", "xcb"} << true;
    // The first entry is skipped as the program name, so a lone -platform there does not count.
    QTest::newRow("the program's own name is not an argument")
        << QByteArrayList{"-platform"} << false;
    // Only the exact option matches, so -platformtheme is not taken for -platform.
    QTest::newRow("a value that only looks alike")
        << QByteArrayList{"varnoq", "-platformtheme", "gtk3"} << false;
}

void SessionPlatformTest::platformArgument() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, chosen);
    // argv points into the byte arrays held by arguments, so it must not outlive them; it gives
    // hasPlatformArgument the argc and argv shape that main receives.
    std::vector<const char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(argument.constData());
    QCOMPARE(hasPlatformArgument(int(argv.size()), argv.data()), chosen);
}

// A core application is enough, because nothing here opens a window.
QTEST_GUILESS_MAIN(SessionPlatformTest)
#include "test_session_platform.moc"
