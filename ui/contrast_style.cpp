#include "ui/contrast_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <cmath>

namespace varnoq {

namespace {

constexpr double EDGE_CONTRAST = 3.0;

double relativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

QColor blend(const QColor& from, const QColor& to, double amount) {
    const auto channel = [&](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// Whether the style shows keyboard focus on the control's outline, which then stays its own.
bool showsKeyboardFocus(const QStyleOption* option) {
    return (option->state & QStyle::State_HasFocus) &&
           (option->state & QStyle::State_KeyboardFocusChange);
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
        const QColor candidate = blend(window, text, step / 20.0);
        if (contrastRatio(candidate, window) >= EDGE_CONTRAST + 0.25)
            return candidate;
    }
    return text;
}

ContrastStyle::ContrastStyle(QStyle* fusion) : QProxyStyle(fusion) {}

void ContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || !(option->state & State_Enabled) ||
        showsKeyboardFocus(option))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(edgeColour(option->palette));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void ContrastStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ComboBox || !(option->state & State_Enabled) ||
        showsKeyboardFocus(option))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(edgeColour(option->palette), 1));
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter->restore();
}

void useContrastStyle() {
    QStyle* current = QApplication::style();
    if (qobject_cast<const ContrastStyle*>(current))
        return;
    // Desktop settings tools such as qt6ct put a proxy of their own over the style.
    const QStyle* drawing = current;
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(drawing))
        drawing = proxy->baseStyle();
    if (drawing->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    // The proxy takes the current style over; the application does not delete it.
    QApplication::setStyle(new ContrastStyle(current));
}

} // namespace varnoq
