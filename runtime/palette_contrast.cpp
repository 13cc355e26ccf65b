/*
 * Picks line colours that stand out from the window by comparing relative luminance. contrastRatio
 * is the shared measure. edgeColour falls back from the palette's shadow to the nearest blend of
 * window and text that clears the threshold with a margin. frameLineColour keeps the mid tone
 * unless it hardly shows on the window, and then takes the edge colour of the active group.
 */
#include "runtime/palette_contrast.h"

#include <algorithm>
#include <cmath>

namespace varnoq {

namespace {

constexpr double EDGE_CONTRAST = 3.0;
// Below this a line in the palette's mid tone hardly shows on the window.
constexpr double MIN_FRAME_CONTRAST = 1.3;

double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Mixes each channel linearly and rounds; alpha is dropped. For example, a red of 255 going
// towards 0 at amount 0.25 gives lround(191.25) = 191.
QColor blend(const QColor& from, const QColor& to, double amount) {
    const auto channel = [&](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor edgeColour(const QPalette& palette, QPalette::ColorGroup group) {
    const QColor window = palette.color(group, QPalette::Window);
    const QColor shadow = palette.color(group, QPalette::Shadow);
    if (contrastRatio(shadow, window) >= EDGE_CONTRAST)
        return shadow;
    const QColor text = palette.color(group, QPalette::WindowText);
    // The grey nearest the window that still stands out, so the outline does not outshine text.
    for (int step = 1; step < 20; ++step) {
        // Steps of one twentieth, from 0.05 to 0.95 of the way to the text. The first step that
        // reaches 3.25 is returned, and if none does, the text colour itself is used.
        const QColor candidate = blend(window, text, step / 20.0);
        if (contrastRatio(candidate, window) >= EDGE_CONTRAST + 0.25)
            return candidate;
    }
    return text;
}

QColor frameLineColour(const QPalette& palette) {
    const QColor mid = palette.color(QPalette::Mid);
    return contrastRatio(mid, palette.color(QPalette::Window)) < MIN_FRAME_CONTRAST
               ? edgeColour(palette)
               : mid;
}

} // namespace varnoq
