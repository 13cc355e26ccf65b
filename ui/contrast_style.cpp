#include "ui/contrast_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace varnoq {

namespace {

// Whether the style shows keyboard focus on the control's outline, which then stays its own.
bool showsKeyboardFocus(const QStyleOption* option) {
    return (option->state & QStyle::State_HasFocus) &&
           (option->state & QStyle::State_KeyboardFocusChange);
}

} // namespace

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
    if (control != CC_ComboBox || !(option->state & State_Enabled) || showsKeyboardFocus(option))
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
