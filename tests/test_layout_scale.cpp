/*
 * Checks LayoutScale, which turns rectangles laid out for a 9 pt design font into pixels. It
 * covers the factor taken from a font, the rounding of single rectangles, and whether neighbours
 * still meet at each factor from 10 to 16 pt. The last test builds a real results window under a
 * temporarily raised application font. There it checks that the list keeps its scaled place and
 * size, both in a normal and in a maximized window.
 */
#include "runtime/qt_controls.h"
#include "runtime/report_list.h"
#include "ui/layout_scale.h"
#include "ui/results_window.h"

#include <QApplication>
#include <QTest>

using namespace varnoq;

class LayoutScaleTest : public QObject {
    Q_OBJECT

private slots:
    void factorFromTheDialogFont_data();
    void factorFromTheDialogFont();
    void rectangles_data();
    void rectangles();
    void neighboursMeet_data();
    void neighboursMeet();
    void resultsListFollowsTheScaledWindow_data();
    void resultsListFollowsTheScaledWindow();
};

// Point sizes give size / 9 and never less than 1, so 8 pt keeps the design. Pixel sizes count 12
// pixels as the design size, so 24 pixels give 2.
void LayoutScaleTest::factorFromTheDialogFont_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<double>("factor");
    const auto points = [](double size) {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSizeF(size);
        return font;
    };
    const auto pixels = [](int size) {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPixelSize(size);
        return font;
    };
    QTest::newRow("the design font") << points(9) << 1.0;
    QTest::newRow("GNOME's 11 pt") << points(11) << 11.0 / 9.0;
    QTest::newRow("16 pt") << points(16) << 16.0 / 9.0;
    QTest::newRow("a smaller font keeps the design") << points(8) << 1.0;
    QTest::newRow("given in pixels, as large as the design font") << pixels(12) << 1.0;
    QTest::newRow("given in pixels, twice as large") << pixels(24) << 2.0;
}

void LayoutScaleTest::factorFromTheDialogFont() {
    QFETCH(QFont, font);
    QFETCH(double, factor);
    // QCOMPARE on doubles compares fuzzily, so a quotient such as 11.0 / 9.0 matches the factor
    // computed from the font.
    QCOMPARE(LayoutScale::forFont(font).factor(), factor);
}

void LayoutScaleTest::rectangles_data() {
    QTest::addColumn<double>("factor");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QPoint>("parent");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("the design font changes nothing")
        << 1.0 << QRect(447, 15, 130, 80) << QPoint() << QRect(447, 15, 130, 80);
    QTest::newRow("in a group box at the design font")
        << 1.0 << QRect(92, 108, 70, 20) << QPoint(17, 140) << QRect(92, 108, 70, 20);
    QTest::newRow("twice") << 2.0 << QRect(20, 15, 120, 80) << QPoint() << QRect(40, 30, 240, 160);
    // 208 × 14/9 = 323.6 and 243 × 14/9 = 378, which the arithmetic misses by a rounding error:
    // the box takes every pixel the design area touches, and no more.
    QTest::newRow("14 pt, a value of the results window")
        << 14.0 / 9.0 << QRect(208, 40, 35, 24) << QPoint() << QRect(323, 62, 55, 38);
    // The child's place in the window is where the window's own arithmetic puts it.
    QTest::newRow("11 pt, in a group box")
        << 11.0 / 9.0 << QRect(265, 108, 48, 20) << QPoint(17, 140)
        << QRect(344 - 20, 303 - 171, 404 - 344, 328 - 303);
}

// Left and top edges are rounded down and right and bottom edges up, so the box covers every pixel
// the design area touches. A child's rectangle is given inside its parent, with the parent's
// design origin as second argument. The result is the scaled window position less the scaled
// parent position.
void LayoutScaleTest::rectangles() {
    QFETCH(double, factor);
    QFETCH(QRect, design);
    QFETCH(QPoint, parent);
    QFETCH(QRect, pixels);
    // Traced for the group-box row at 11/9: in the window the child spans 282 to 330 across and
    // 248 to 268 down. Scaled, 344.7, 403.3, 303.1 and 327.6 become 344, 404, 303 and 328. The
    // parent at (17, 140) lands at (20, 171), so the child sits at (324, 132), 60 × 25.
    QCOMPARE(LayoutScale(factor).toPixels(design, parent), pixels);
}

void LayoutScaleTest::neighboursMeet_data() {
    QTest::addColumn<double>("factor");
    // One row per whole point size from 10 to 16, named as in "11 pt", each carrying size / 9.
    for (const double points : {10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0})
        QTest::addRow("%g pt", points) << points / 9.0;
}

void LayoutScaleTest::neighboursMeet() {
    // Captions and values that meet in the design meet on the screen, or overlap by a pixel:
    // no gap opens between them and neither loses more than the pixel it shares.
    QFETCH(double, factor);
    const LayoutScale scale(factor);
    // Every left edge from 0 to 599 with five widths. In the design the second rectangle starts
    // exactly where the first ends.
    for (int left = 0; left < 600; ++left) {
        for (const int width : {25, 35, 40, 64, 90}) {
            const QRect first = scale.toPixels(QRect(left, 0, width, 20));
            const QRect second = scale.toPixels(QRect(left + width, 0, 35, 20));
            // QRect::right() is the last pixel inside, so the second box must start on that pixel
            // (one pixel shared) or just after it. Any other start is a gap or a wider overlap.
            QVERIFY2(second.left() <= first.right() + 1 && second.left() >= first.right(),
                     qPrintable(QStringLiteral("at %1 + %2").arg(left).arg(width)));
            // The first box is never narrower than its design width scaled and truncated: 35 at
            // 13/9 is 50.6, so at least 50.
            QVERIFY(first.width() >= int(width * factor));
        }
    }
}

void LayoutScaleTest::resultsListFollowsTheScaledWindow_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("the design font") << 9.0 << QPoint(15, 100);
    // At 18 pt the factor is 2, so the design place (15, 100) doubles to (30, 200).
    QTest::newRow("18 pt") << 18.0 << QPoint(30, 200);
}

void LayoutScaleTest::resultsListFollowsTheScaledWindow() {
    // The rule counts in design units: 30 and 140 of them, whatever a unit is in pixels.
    QFETCH(double, points);
    QFETCH(QPoint, place);
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSizeF(points);
    // The raised font is in force only while the window is built and is restored at once. The
    // checks below therefore rely on the scale the window took when it was constructed, and later
    // tests see the old font again.
    QApplication::setFont(font);
    QtControls controls;
    auto* window = new ResultsWindow(controls, nullptr);
    QApplication::setFont(before);
    const double factor = points / 9.0;
    window->placeOnScreen();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (const Qt::WindowState state : {Qt::WindowNoState, Qt::WindowMaximized}) {
        window->setWindowState(state);
        QTRY_COMPARE(window->windowState(), state);
        // The outer frame size is used, window frame included, not the client area.
        const QSize outer = window->frameGeometry().size();
        QCOMPARE(window->list()->pos(), place);
        // The expected size is the frame size less 30 and 140 design units, truncated to whole
        // pixels: a 600 × 400 frame at factor 2 gives 540 × 120. QTRY_COMPARE is used because the
        // list may be resized only after the state change has been handled.
        QTRY_COMPARE(window->list()->size(),
                     QSize(int(outer.width() - 30 * factor), int(outer.height() - 140 * factor)));
    }
    // The window has no parent, so the test deletes it itself.
    delete window;
}

QTEST_MAIN(LayoutScaleTest)
#include "test_layout_scale.moc"
