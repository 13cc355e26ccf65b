#include "ui/run_program.h"

#include "engine/test_state.h"
#include "runtime/qt_controls.h"
#include "runtime/random_source.h"
#include "runtime/wayland_title_bar.h"
#include "ui/contrast_style.h"
#include "ui/main_window.h"
#include "ui/session_platform.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

namespace varnoq {

namespace {

// Without any display Qt aborts with a long plugin message; one clear line serves better.
bool displayAvailable() {
#ifdef _WIN32
    return true; // a Windows session always has its desktop
#else
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
#endif
}

// Qt's own texts (the answer box's context menu, the buttons of its dialogs) in the program's
// language, whatever the locale: from Qt's translations where Qt is installed (a Linux
// distribution's package), else from beside the program (a Windows installation).
void useChineseQtTexts() {
    const QString name = QStringLiteral("qtbase_zh_CN");
    if (QCoreApplication::instance()->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(name);
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        translator->load(name, besideProgram))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void setUpApplication() {
    useChineseQtTexts();
    widgets::useDropDownStyle();
    useContrastStyle();
    QApplication::setWindowIcon(widgets::programIcon());
    QApplication::setApplicationDisplayName(QString());
    keepTheKeyboardOnModalWindows();
}

int runProgram(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "varnoq: no display found (DISPLAY is not set); to run without a "
                             "screen use: xvfb-run -a varnoq\n");
        return 1;
    }
    TestState state;
    initTestState(state);
    // Runs at the end of this scope, after the event loop, also when it ends early.
    struct Release {
        TestState& state;
        ~Release() { releaseTestState(state); }
    } release{state};

    // Wayland after all where the X display does not answer (XWayland turned off, say).
    if (runThroughXWayland(sessionFacts(argc, argv)))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnoq"));
    QGuiApplication::setDesktopFileName(QStringLiteral("net.varnoq.Varnoq"));
    setUpApplication();

    QtControls controls;
    Engine engine{state, controls, randomSource()};
    openMainWindow(engine, controls);
    return application.exec();
}

} // namespace varnoq
