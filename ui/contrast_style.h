#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

namespace varnoq {

// The contrast ratio of two colours, from their relative luminance: 1 for equal colours, 21 for
// black on white.
double contrastRatio(const QColor& first, const QColor& second);

// A line colour that stands out from the window by at least 3:1: the palette's shadow where it
// does, as in a light palette, else a grey between the window and its text.
QColor edgeColour(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);

// Fusion, the style Qt programs get on most Linux desktops, with the outlines of check boxes and
// drop-down lists drawn in the edge colour: Fusion derives them from the window colour, and in
// dark and high-contrast palettes they all but vanish against it.
class ContrastStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit ContrastStyle(QStyle* fusion);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
};

// Puts a ContrastStyle over the application's style where that is Fusion; other styles draw
// their outlines in shapes of their own and are left as they are.
void useContrastStyle();

} // namespace varnoq
