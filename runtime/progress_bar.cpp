#include "runtime/progress_bar.h"

#include "runtime/control_operations.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace varnoq {

namespace {
int clampToLimit(int value) {
    return std::clamp(value, 0, POSITION_LIMIT);
}
} // namespace

ProgressBar::ProgressBar(const QString& name, Look look, QWidget* parent)
    : QProgressBar(parent), look_(look) {
    setObjectName(name);
    setTextVisible(false);
    showStoredValues();
}

void ProgressBar::writeMinimum(int value) {
    minimum_ = clampToLimit(value);
    showStoredValues();
}

void ProgressBar::writeMaximum(int value) {
    maximum_ = clampToLimit(value);
    showStoredValues();
}

void ProgressBar::writePosition(int value) {
    position_ = clampToLimit(value);
    showStoredValues();
}

int ProgressBar::shownPosition() const {
    if (maximum_ <= minimum_)
        return minimum_;
    return std::clamp(position_, minimum_, maximum_);
}

double ProgressBar::filledFraction() const {
    if (maximum_ <= minimum_)
        return 0.0;
    return double(shownPosition() - minimum_) / double(maximum_ - minimum_);
}

void ProgressBar::showStoredValues() {
    // QProgressBar's range and value serve assistive technology only; an empty range would make
    // it a busy indicator, so that case is reported as 0 of 1.
    if (maximum_ > minimum_) {
        setRange(minimum_, maximum_);
        setValue(shownPosition());
    } else {
        setRange(0, 1);
        setValue(0);
    }
    update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Laid out in device pixels: at a fractional display scale a one-pixel line at a logical edge
    // can fall between device pixels, and the edge goes missing on that side. The bar takes the
    // device pixels whose centres lie inside it; its edge is their outermost row and column.
    const QTransform toDevice = painter.deviceTransform();
    const QTransform fromDevice = toDevice.inverted();
    const QRectF exact = toDevice.mapRect(QRectF(rect()));
    // A centre on an edge is not inside: Qt leaves that pixel out of the widget's clip.
    const auto first = [](double edge) { return int(std::floor(edge - 0.5)) + 1; };
    const auto last = [](double edge) { return int(std::ceil(edge - 0.5)) - 1; };
    const QRect outer(QPoint(first(exact.left()), first(exact.top())),
                      QPoint(last(exact.right()), last(exact.bottom())));
    const double ratio = std::max(1.0, toDevice.m11());
    const QPalette& colours = palette();
    const auto fill = [&](const QRect& devicePixels, const QColor& colour) {
        painter.fillRect(fromDevice.mapRect(QRectF(devicePixels)), colour);
    };

    // A thin sunken edge: dark at the top left, light at the bottom right.
    fill(outer, colours.color(QPalette::Button));
    const QColor dark = colours.color(QPalette::Dark);
    const QColor light = colours.color(QPalette::Light);
    fill(QRect(outer.left(), outer.top(), outer.width(), 1), dark);
    fill(QRect(outer.left(), outer.top(), 1, outer.height()), dark);
    fill(QRect(outer.left(), outer.bottom(), outer.width(), 1), light);
    fill(QRect(outer.right(), outer.top(), 1, outer.height()), light);

    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const int filled = int(inner.width() * filledFraction() + 0.5);
    if (filled <= 0)
        return;
    const QColor bar = colours.color(QPalette::Highlight);
    if (look_ == Look::Continuous) {
        fill(QRect(inner.left(), inner.top(), filled, inner.height()), bar);
        return;
    }
    const int chunk = std::max(2, inner.height() * 2 / 3);
    const int gap = int(std::lround(2 * ratio));
    for (int x = 0; x < filled; x += chunk + gap)
        fill(QRect(inner.left() + x, inner.top(), std::min(chunk, inner.width() - x),
                   inner.height()),
             bar);
}

} // namespace varnoq
