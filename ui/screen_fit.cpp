/*
 * Centres a window's outer rectangle in its screen's available area and sizes its client area to
 * fit inside it. ScreenFit keeps the frame it last saw and the available size recorded by place;
 * size() combines them.
 */
#include "ui/screen_fit.h"

#include <QScreen>
#include <QWidget>

namespace varnoq {

QRect fittedOuterGeometry(QSize designedOuter, const QRect& available) {
    const QSize size = designedOuter.boundedTo(available.size());
    return QRect(available.left() + (available.width() - size.width()) / 2,
                 available.top() + (available.height() - size.height()) / 2, size.width(),
                 size.height());
}

QSize fittedWindowSize(QSize designedOuter, QSize designedSize, QSize frame, QSize available) {
    // E.g. designed 584x311 inside 600x350, available 800x300, frame 16x39: outer bounded to
    // 600x300, minus frame gives 584x261.
    return designedSize.boundedTo(designedOuter.boundedTo(available) - frame);
}

ScreenFit::ScreenFit(QSize designedOuter, QSize designedSize)
    : designedOuter_(designedOuter), designedSize_(designedSize),
      frame_((designedOuter - designedSize).expandedTo(QSize(0, 0))), available_(designedOuter) {}

void ScreenFit::place(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    available_ = available.size();
    window.move(fittedOuterGeometry(designedOuter_, available).topLeft());
}

bool ScreenFit::frameChanged(const QWidget& window) {
    // Frame extent is the outer size minus the client size.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    // No frame at all is what a window manager's frame looks like before it arrives.
    if (!window.isVisible() || frame == frame_ || frame == QSize(0, 0))
        return false;
    frame_ = frame;
    return true;
}

QSize ScreenFit::size() const {
    return fittedWindowSize(designedOuter_, designedSize_, frame_, available_);
}

} // namespace varnoq
