#pragma once

#include "engine/engine.h"
#include "ui/layout_scale.h"
#include "ui/screen_fit.h"

#include <QWidget>

namespace varnoq {

class QtControls;
class TestNarrator;

// The window in which a whole test is taken. It holds no logic of the test: its events run the
// engine's handlers, and the engine acts on its controls by name.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The outer size the layout is drawn for, and the client area a common desktop frame leaves
    // of it; the controls keep their places relative to the client area. In design units: the
    // client area grows with the dialog font, the frame stays the window system's.
    static constexpr QSize OUTER_SIZE{600, 350};
    static constexpr QSize CLIENT_SIZE{584, 311};

    MainWindow(Engine& engine, QtControls& controls);
    ~MainWindow() override;

    // Centred in the available area of its screen, and no larger than that area.
    void placeOnScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildQuestion();
    void buildCounts();
    void buildSettings();
    void buildButtons();
    void wireEvents();
    void setTabOrder();
    void describeForScreenReaders();
    void describeQuestion();

    void keepOnScreen();

    Engine& engine_;
    QtControls& controls_;
    TestNarrator* narrator_ = nullptr;
    LayoutScale scale_ = LayoutScale::forApplication();
    ScreenFit screenFit_{OUTER_SIZE, CLIENT_SIZE};
};

// Builds the window, runs its created event and shows it centred.
// It deletes itself when closed.
MainWindow* openMainWindow(Engine& engine, QtControls& controls);

} // namespace varnoq
