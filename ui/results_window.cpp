#include "ui/results_window.h"

#include "engine/test_report.h"
#include "runtime/control_names.h"
#include "runtime/qt_controls.h"
#include "runtime/report_list.h"
#include "runtime/wayland_title_bar.h"
#include "ui/main_window.h"
#include "ui/screen_reader.h"
#include "ui/widgets.h"
#include "ui/x11_window_manager.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace varnoq {

using namespace names;
using widgets::qtext;

ResultsWindow::ResultsWindow(QtControls& controls, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      controls_(controls) {
    setObjectName(QStringLiteral("ResultsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("测试结果"));
    widgets::useButtonFace(this);
    // Without a frame (offscreen, a bare X server) the outer size is the client size; a window
    // manager's frame is subtracted once it is known.
    resize(scale_.toPixels(OUTER_SIZE));

    const QRect boxPlace(15, 8, 464, 85);
    auto* box = widgets::makeUntitledGroupBox(this, qtext(分组框1), boxPlace, scale_);

    const auto label = [&](QWidget* parent, std::string_view name, QRect geometry,
                           const QString& text) {
        const QPoint origin = parent == box ? boxPlace.topLeft() : QPoint();
        widgets::makeLabel(parent, qtext(name), scale_.toPixels(geometry, origin), text,
                           Qt::AlignLeft)
            ->setFocusPolicy(Qt::NoFocus);
    };
    label(box, 标签1, {25, 8, 64, 24}, QStringLiteral("答题总数："));
    label(box, 标签2, {25, 32, 64, 24}, QStringLiteral("正确题数："));
    label(box, 标签3, {25, 56, 64, 24}, QStringLiteral("错误题数："));
    label(box, 标签4, {140, 32, 64, 24}, QStringLiteral("正确率："));
    label(box, 标签5, {140, 56, 64, 24}, QStringLiteral("错误率："));
    label(box, 标签6, {250, 8, 90, 24}, QStringLiteral("总时长（秒）："));
    label(box, 标签7, {250, 32, 90, 24}, QStringLiteral("每分钟答题数："));
    label(box, 标签8, {250, 56, 90, 24}, QStringLiteral("单题计时漏答："));
    label(box, 标签9, {89, 8, 35, 24}, QStringLiteral("0"));
    // These belong to the window, drawn over the group box's frame.
    label(this, 标签10, {104, 40, 35, 24}, QStringLiteral("0"));
    label(this, 标签11, {104, 64, 35, 24}, QStringLiteral("0"));
    label(this, 标签12, {208, 40, 35, 24}, QStringLiteral("0%"));
    label(this, 标签13, {208, 64, 35, 24}, QStringLiteral("0%"));
    label(this, 标签14, {352, 16, 35, 24}, QStringLiteral("0"));
    label(this, 标签15, {352, 40, 35, 24}, QStringLiteral("0"));
    label(this, 标签16, {352, 64, 35, 24}, QStringLiteral("0"));

    list_ =
        new ReportList(qtext(超级列表框1),
                       {QStringLiteral("序号"), QStringLiteral("算式"), QStringLiteral("错误标识")},
                       {scale_.toPixels(50), scale_.toPixels(200), scale_.toPixels(100)}, this);
    list_->setFont(widgets::defaultFaceFont(scale_.toPixels(12)));
    list_->setGeometry(scale_.toPixels(QRect(LIST_PLACE, QSize(464, 460))));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Orca 48 would read the focused list's row before the statistics: the list takes the focus
    // once they are said (Announcer::presentCurrentItem).
    list_->setFocusPolicy(Qt::NoFocus);
#endif

    useOwnTitleBarOnWayland(this);
    announcer_ = new Announcer(this);
    controls_.registerWindow(WindowName::ResultsWindow, this);
}

ResultsWindow::~ResultsWindow() {
    controls_.unregisterWindow(WindowName::ResultsWindow);
}

void ResultsWindow::keyPressEvent(QKeyEvent* event) {
    const auto modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ResultsWindow::placeOnScreen() {
    screenFit_.place(*this);
    resize(screenFit_.size());
}

void ResultsWindow::fitOuterSize() {
    if (screenFit_.frameChanged(*this))
        keepFittedSize();
}

void ResultsWindow::keepFittedSize() {
    if (windowState() != Qt::WindowNoState || !isVisible() || size() == screenFit_.size() ||
        sizeCheckPending_)
        return;
    // xfwm4 4.18 sends the maximized size before it sets _NET_WM_STATE, and drops the maximize
    // if the window asks for another size meanwhile. So the size goes back only once the window
    // manager is known not to keep the window maximized: after it has answered a request sent
    // now, which it does only once it has set the state. Ordered by the window manager rather
    // than by a delay, which a busy machine could overrun.
    sizeCheckPending_ = true;
    const bool asked = afterWindowManager(*this, [this](bool maximized) {
        sizeCheckPending_ = false;
        if (maximized)
            resultsWindowResized(*this);
        else if (windowState() == Qt::WindowNoState && size() != screenFit_.size())
            resize(screenFit_.size());
    });
    if (!asked) {
        sizeCheckPending_ = false;
        resize(screenFit_.size());
    }
}

void ResultsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitOuterSize();
    // Dragging the frame changes nothing: only maximize and restore change the size.
    if (windowState() == Qt::WindowNoState && isVisible() && size() != screenFit_.size()) {
        keepFittedSize();
        return;
    }
    resultsWindowResized(*this);
}

void ResultsWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitOuterSize();
}

void ResultsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitOuterSize();
}

void ResultsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        resultsWindowResized(*this);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !reportSpoken_) {
        // Once the screen reader has announced the window: the statistics, then the current row.
        reportSpoken_ = true;
        QStringList shown;
        for (std::string_view label :
             {标签9, 标签10, 标签11, 标签12, 标签13, 标签14, 标签15, 标签16})
            shown << findChild<QLabel*>(qtext(label))->text();
        announcer_->say(spoken::statistics(shown));
        announcer_->presentCurrentItem(list_);
    }
}

void resultsWindowResized(ResultsWindow& window) {
    const LayoutScale& scale = window.scale();
    const QSize outer = window.frameGeometry().size();
    // The rule and its limits count in design units, truncated as they become pixels; with an
    // unscaled window they are pixels.
    const auto side = [&](int outerPixels, int margin) {
        const double design = std::clamp(scale.toDesign(outerPixels) - margin, 0.0,
                                         double(ResultsWindow::LIST_SIZE_LIMIT));
        return int(std::trunc(design * scale.factor()));
    };
    window.list()->resize(side(outer.width(), ResultsWindow::LIST_WIDTH_MARGIN),
                          side(outer.height(), ResultsWindow::LIST_HEIGHT_MARGIN));
}

void openResultsWindow(Engine& engine, QtControls& controls) {
    auto* window = new ResultsWindow(controls, controls.window(WindowName::MainWindow));
    window->placeOnScreen();
    showTestReport(engine);
    resultsWindowResized(*window);
    QtControls::openModally(window);
}

} // namespace varnoq
