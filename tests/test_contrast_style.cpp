/*
 * Checks the style's contrast helpers against fixed colour pairs and palettes. contrastRatio is
 * tested on its own. edgeColour is tested on whole palettes. frameLineColour is tested on palettes
 * with a chosen Mid tone, and in one row its expected colour is taken from edgeColour itself.
 * Every palette comes from the local helper, so each check sees the same colours whichever colour
 * group the helpers read.
 */
#include "ui/contrast_style.h"

#include <QTest>

using namespace varnoq;

namespace {

// Sets the window, text and shadow colours alike in the active, inactive and disabled groups, so
// no result can depend on the group read. Every other role keeps QPalette's default, which is why
// frameLineColour sets Mid itself.
QPalette palette(QColor window, QColor text, QColor shadow) {
    QPalette colours;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, window);
        colours.setColor(group, QPalette::WindowText, text);
        colours.setColor(group, QPalette::Shadow, shadow);
    }
    return colours;
}

} // namespace

class ContrastStyleTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void edgeColour_data();
    void edgeColour();
    void frameLineColour_data();
    void frameLineColour();
};

// The ratio must not depend on the order of the pair. It is 1 for equal colours and 21 for black
// and white. The last two rows pin values that lie between those ends.
void ContrastStyleTest::contrastRatio_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("equal colours") << QColor(0x323232) << QColor(0x323232) << 1.0;
    // The pair that made the question unreadable on a dark desktop.
    QTest::newRow("black on Adwaita-dark") << QColor(Qt::black) << QColor(0x323232) << 1.64;
    QTest::newRow("Fusion's shadow on its button face")
        << QColor(0x767676) << QColor(0xefefef) << 3.95;
}

void ContrastStyleTest::contrastRatio() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    // The rows give ratios rounded to two places, hence the 0.01 tolerance. On failure the message
    // prints the computed ratio.
    QVERIFY2(qAbs(varnoq::contrastRatio(first, second) - ratio) < 0.01,
             qPrintable(QString::number(varnoq::contrastRatio(first, second))));
}

void ContrastStyleTest::edgeColour_data() {
    QTest::addColumn<QPalette>("colours");
    QTest::addColumn<QColor>("expected"); // invalid: any colour that stands out will do
    QTest::newRow("light: the shadow stands out and is kept")
        << palette(0xefefef, Qt::black, 0x767676) << QColor(0x767676);
    QTest::newRow("dark: the shadow vanishes") << palette(0x323232, 0xf0f0f0, 0x191919) << QColor();
    QTest::newRow("high contrast inverse: black shadow on black")
        << palette(Qt::black, Qt::white, Qt::black) << QColor();
    QTest::newRow("text barely differs from the window: the text itself")
        << palette(0x808080, 0x8a8a8a, 0x808080) << QColor(0x8a8a8a);
}

void ContrastStyleTest::edgeColour() {
    QFETCH(QPalette, colours);
    QFETCH(QColor, expected);
    const QColor edge = varnoq::edgeColour(colours);
    // A valid expected colour must come back exactly. An invalid one leaves the choice to
    // edgeColour, and then only two rules are checked: at least 3 : 1 against the window, and less
    // contrast than the text has.
    if (expected.isValid()) {
        QCOMPARE(edge, expected);
        return;
    }
    const QColor window = colours.color(QPalette::Window);
    QVERIFY2(varnoq::contrastRatio(edge, window) >= 3.0, qPrintable(edge.name()));
    // Nearer the window than the text is, so that an outline does not outshine the text.
    QVERIFY2(varnoq::contrastRatio(edge, window) <
                 varnoq::contrastRatio(colours.color(QPalette::WindowText), window),
             qPrintable(edge.name()));
}

void ContrastStyleTest::frameLineColour_data() {
    QTest::addColumn<QPalette>("colours");
    QTest::addColumn<QColor>("mid");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("Fusion: the mid tone shows and is kept")
        << palette(0xefefef, Qt::black, 0x767676) << QColor(0xb8b8b8) << QColor(0xb8b8b8);
    // The colours Qt 6.8's GTK theme gives under GNOME: the frame would vanish in the mid tone.
    QTest::newRow("white mid tone on a near-white window: the shadow")
        << palette(0xfaf9f8, 0x2e3436, 0x767676) << QColor(Qt::white) << QColor(0x767676);
    // The expected colour is whatever edgeColour gives for the same palette, so this row checks
    // only that frameLineColour falls back to it.
    QTest::newRow("mid tone a shade off a dark window: the edge colour")
        << palette(0x323232, 0xf0f0f0, 0x191919) << QColor(0x2c2c2c)
        << varnoq::edgeColour(palette(0x323232, 0xf0f0f0, 0x191919));
}

void ContrastStyleTest::frameLineColour() {
    QFETCH(QPalette, colours);
    QFETCH(QColor, mid);
    QFETCH(QColor, expected);
    // setColor without a group sets Mid in every group, overriding QPalette's default tone.
    colours.setColor(QPalette::Mid, mid);
    QCOMPARE(varnoq::frameLineColour(colours), expected);
}

QTEST_MAIN(ContrastStyleTest)
#include "test_contrast_style.moc"
