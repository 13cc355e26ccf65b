/*
 * Converts design-unit geometry to pixels with one factor: the dialog font's point size over the
 * 9-point design font, never below 1. Lengths round to nearest, coordinates take the pixel they
 * fall in, and rectangle edges go outward. Every result is clamped into int.
 */
#include "ui/layout_scale.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

namespace varnoq {

LayoutScale::LayoutScale(double factor)
    : factor_(std::isfinite(factor) ? std::max(1.0, factor) : 1.0) {}

LayoutScale LayoutScale::forFont(const QFont& dialogFont) {
    double points = dialogFont.pointSizeF();
    // A font set in pixels has no point size, so one is derived: 16 px / (96/72) = 12 pt, giving
    // factor 12 / 9 ≈ 1.33.
    if (points <= 0 && dialogFont.pixelSize() > 0)
        points = dialogFont.pixelSize() / PIXELS_PER_POINT;
    if (points <= 0)
        return LayoutScale();
    return LayoutScale(points / DESIGN_POINT_SIZE);
}

LayoutScale LayoutScale::forApplication() {
    return forFont(QApplication::font());
}

namespace {

// Qt's geometry is int; beyond it a place or size is applied as the largest one.
int limited(double pixels) {
    return int(std::clamp(pixels, -2147483647.0, 2147483647.0));
}

// Design coordinates times a factor such as 14 / 9 miss whole pixels by a rounding error.
constexpr double SLACK = 1e-7;

} // namespace

int LayoutScale::toPixels(double design) const {
    return limited(std::round(design * factor_));
}

int LayoutScale::pixelAt(double design) const {
    return limited(std::floor(design * factor_ + SLACK));
}

QRect LayoutScale::toPixels(const QRect& design, QPoint parentOrigin) const {
    const auto right = [this](double edge) { return limited(std::ceil(edge * factor_ - SLACK)); };
    const double x = double(parentOrigin.x()) + design.x();
    const double y = double(parentOrigin.y()) + design.y();
    const int left = pixelAt(x);
    const int top = pixelAt(y);
    // Edges are scaled in window coordinates and the parent's scaled origin is then subtracted, so
    // the parent's rounding and the child's agree. Example at factor 1.5, origin (0,0), x = 3,
    // width = 3: the left edge is floor(4.5) = 4, the right edge is ceil(9) = 9, and the width is
    // 5.
    return QRect(left - pixelAt(parentOrigin.x()), top - pixelAt(parentOrigin.y()),
                 right(x + design.width()) - left, right(y + design.height()) - top);
}

QSize LayoutScale::toPixels(QSize design) const {
    return QSize(toPixels(design.width()), toPixels(design.height()));
}

double LayoutScale::toDesign(int pixels) const {
    return pixels / factor_;
}

} // namespace varnoq
