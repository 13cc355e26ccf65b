#pragma once

#include "runtime/palette_contrast.h"

#include <QProxyStyle>

namespace varnoq {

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
