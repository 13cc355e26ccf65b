#pragma once

#include <QColor>
#include <QPalette>

namespace varnoq {

// The contrast ratio of two colours, from their relative luminance: 1 for equal colours, 21 for
// black on white.
double contrastRatio(const QColor& first, const QColor& second);

// A line colour that stands out from the window by at least 3:1: the palette's shadow where it
// does, as in a light palette, else a grey between the window and its text.
QColor edgeColour(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);

// The colour of a frame line drawn on the window: the palette's mid tone, or the edge colour
// where the mid tone hardly shows on the window. Qt 6.8 takes GNOME's (Adwaita's) colours
// through the GTK theme, and its mid tone is white on a near-white window.
QColor frameLineColour(const QPalette& palette);

} // namespace varnoq
