#include "ui/layout_scale.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

namespace varnoq {

LayoutScale::LayoutScale(double factor)
    : factor_(std::isfinite(factor) ? std::max(1.0, factor) : 1.0) {}

LayoutScale LayoutScale::forFont(const QFont& dialogFont) {
    double points = dialogFont.pointSizeF();
    if (points <= 0 && dialogFont.pixelSize() > 0)
        points = dialogFont.pixelSize() / PIXELS_PER_POINT;
    if (points <= 0)
        return LayoutScale();
    return LayoutScale(points / DESIGN_POINT_SIZE);
}

LayoutScale LayoutScale::forApplication() {
    return forFont(QApplication::font());
}

int LayoutScale::toPixels(double design) const {
    const double pixels = std::round(design * factor_);
    // Qt's geometry is int; a size beyond it is applied as the largest one.
    return int(std::clamp(pixels, -2147483647.0, 2147483647.0));
}

QRect LayoutScale::toPixels(const QRect& design, QPoint parentOrigin) const {
    const QPoint origin(toPixels(parentOrigin.x()), toPixels(parentOrigin.y()));
    const int left = toPixels(double(parentOrigin.x()) + design.x());
    const int top = toPixels(double(parentOrigin.y()) + design.y());
    const int right = toPixels(double(parentOrigin.x()) + design.x() + design.width());
    const int bottom = toPixels(double(parentOrigin.y()) + design.y() + design.height());
    return QRect(left - origin.x(), top - origin.y(), right - left, bottom - top);
}

QSize LayoutScale::toPixels(QSize design) const {
    return QSize(toPixels(design.width()), toPixels(design.height()));
}

double LayoutScale::toDesign(int pixels) const {
    return pixels / factor_;
}

} // namespace varnoq
