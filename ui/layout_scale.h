#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace varnoq {

// The windows' places, sizes and fixed fonts are a design drawn at one dialog font, as a dialog
// laid out in dialog units is. On a desktop whose dialog font is larger they all grow in
// proportion with it, so that every text keeps the room the design gave it. The operations on the
// layout (the results list following its window) count in design units and convert here, at the
// boundary to Qt.
class LayoutScale {
public:
    // The dialog font the layout was drawn at, in points: Qt's own default on a bare desktop.
    static constexpr double DESIGN_POINT_SIZE = 9.0;
    // Pixels per point where a font is given in pixels (Qt's device-independent pixel).
    static constexpr double PIXELS_PER_POINT = 96.0 / 72.0;

    LayoutScale() = default;
    // Pixels per design unit. Below 1 the design stands as drawn: a smaller font has room enough.
    explicit LayoutScale(double factor);

    // For a dialog font: its size over the design font's.
    static LayoutScale forFont(const QFont& dialogFont);
    // For the application's font, read once as the window is built; nothing is measured.
    static LayoutScale forApplication();

    double factor() const { return factor_; }

    // A length in design units, in pixels, rounded half away from zero.
    int toPixels(double design) const;
    // The pixel a design coordinate falls in.
    int pixelAt(double design) const;
    // A rectangle's edges are scaled, not its size, outwards to every pixel the design area
    // touches: a text the design fits exactly keeps its last column. Controls that meet in the
    // design meet or overlap by one pixel on the screen. `parentOrigin` is the design place of the
    // control's container in the window.
    QRect toPixels(const QRect& design, QPoint parentOrigin = {}) const;
    QSize toPixels(QSize design) const;
    // A length in pixels in design units, unrounded.
    double toDesign(int pixels) const;

private:
    double factor_ = 1.0;
};

} // namespace varnoq
