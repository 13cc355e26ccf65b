#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace varnoq {

// Where a window designed at `designedOuter` (frame included) stands in the available area of its
// screen: at its designed size where that fits, else at the largest size that fits; centred in
// the area either way.
QRect fittedOuterGeometry(QSize designedOuter, const QRect& available);

// The window's own size (QWidget::size, without the window system's frame) that goes with it:
// its designed size, less where the frame and it together do not fit.
QSize fittedWindowSize(QSize designedOuter, QSize designedSize, QSize frame, QSize available);

// Keeps a window within the available area of its screen. The window system's frame around the
// window counts as soon as it is known; until then, and where there is none, the frame is taken
// to be what the designed outer size leaves around the window's own size.
class ScreenFit {
public:
    // `designedSize` is the window's own size (QWidget::size) at its designed outer size.
    ScreenFit(QSize designedOuter, QSize designedSize);

    // Before the window is shown: its place and size on its screen.
    void place(QWidget& window);
    // Once the window is shown, whenever its frame may have changed (it was shown, moved or
    // resized): whether the frame did, and with it the size the window should have.
    bool frameChanged(const QWidget& window);
    // The window's own size: its designed size, or less where the frame and it do not fit.
    QSize size() const;

private:
    QSize designedOuter_;
    QSize designedSize_;
    QSize frame_;
    QSize available_;
};

} // namespace varnoq
