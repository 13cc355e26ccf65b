#pragma once

#include "engine/engine.h"
#include "ui/layout_scale.h"
#include "ui/screen_fit.h"

#include <QWidget>

namespace varnoq {

class Announcer;
class QtControls;
class ReportList;

// The report of the test that has just ended: eight statistics over a list of every answer.
// A new one is built at every opening and destroyed when it closes.
class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    // In design units, like every place and size of the window.
    static constexpr QSize OUTER_SIZE{500, 600};
    static constexpr int LIST_WIDTH_MARGIN = 30;
    static constexpr int LIST_HEIGHT_MARGIN = 140;
    static constexpr int LIST_SIZE_LIMIT = 32627;
    static constexpr QPoint LIST_PLACE{15, 100};

    // Owned by `owner`: kept above it, without a taskbar entry of its own.
    ResultsWindow(QtControls& controls, QWidget* owner);
    ~ResultsWindow() override;

    ReportList* list() const { return list_; }
    const LayoutScale& scale() const { return scale_; }
    // Centred in the available area of its screen, and no larger than that area.
    void placeOnScreen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitOuterSize();
    // Back to the fitted size, unless the window manager maximized the window.
    void keepFittedSize();

    QtControls& controls_;
    LayoutScale scale_ = LayoutScale::forApplication();
    ReportList* list_ = nullptr;
    ScreenFit screenFit_{scale_.toPixels(OUTER_SIZE), scale_.toPixels(OUTER_SIZE)};
    Announcer* announcer_ = nullptr;
    bool reportSpoken_ = false;
    bool sizeCheckPending_ = false;
};

// Keeps the list 30 design units narrower and 140 lower than the window's outer size.
void resultsWindowResized(ResultsWindow& window);

// Opens a new results window over the main window, filled with the report, and returns once the
// user has closed it.
void openResultsWindow(Engine& engine, QtControls& controls);

} // namespace varnoq
