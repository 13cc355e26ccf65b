/*
 * Checks the two window-fitting helpers against table rows. fittedOuterGeometry places a designed
 * outer size inside a screen's available rectangle. fittedWindowSize turns a designed size into a
 * window size once the frame and the available space are known. Each test slot fetches its row's
 * columns and compares the helper's result with the row's last column.
 */
#include "ui/main_window.h"
#include "ui/results_window.h"
#include "ui/screen_fit.h"

#include <QTest>

using namespace varnoq;

// QtTest runs every private slot as a test, feeding each one the rows added by its _data slot.
class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void outerGeometry_data();
    void outerGeometry();
    void windowSize_data();
    void windowSize();
};

void ScreenFitTest::outerGeometry_data() {
    QTest::addColumn<QSize>("designed");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("outer");
    // A window that fits is centred: (1024 - 600) / 2 = 212 across and (768 - 350) / 2 = 209 down.
    QTest::newRow("main window fits")
        << QSize(600, 350) << QRect(0, 0, 1024, 768) << QRect(212, 209, 600, 350);
    QTest::newRow("results window fits")
        << QSize(500, 600) << QRect(0, 0, 1024, 768) << QRect(262, 84, 500, 600);
    // Halving the spare space drops the odd pixel: (1025 - 500) / 2 = 262 and (769 - 600) / 2 =
    // 84, the same as on the even area above.
    QTest::newRow("odd remainder rounds down")
        << QSize(500, 600) << QRect(0, 0, 1025, 769) << QRect(262, 84, 500, 600);
    // Centring starts from the area's own corner: 48 + (1232 - 600) / 2 = 364 and 30 + (690 - 350)
    // / 2 = 200.
    QTest::newRow("centred in the area beside a panel")
        << QSize(600, 350) << QRect(48, 30, 1232, 690) << QRect(364, 200, 600, 350);
    QTest::newRow("exactly as large as the area")
        << QSize(500, 600) << QRect(0, 0, 500, 600) << QRect(0, 0, 500, 600);
    // 1920 x 1080 at a display scale of 2.
    QTest::newRow("results window too high")
        << QSize(500, 600) << QRect(0, 0, 960, 540) << QRect(230, 0, 500, 540);
    // A side that does not fit is cut to the area and starts at its edge, here y = 27 with height
    // 513, while the side that fits stays centred.
    QTest::newRow("too high beside a panel")
        << QSize(500, 600) << QRect(0, 27, 960, 513) << QRect(230, 27, 500, 513);
    // With neither side fitting, the window takes the whole area from its corner.
    QTest::newRow("too wide and too high")
        << QSize(600, 350) << QRect(0, 0, 320, 240) << QRect(0, 0, 320, 240);
    // Only the height fits, so the width is cut to 400 at x = 1920, and y = (1000 - 350) / 2 =
    // 325.
    QTest::newRow("second screen")
        << QSize(600, 350) << QRect(1920, 0, 400, 1000) << QRect(1920, 325, 400, 350);
}

void ScreenFitTest::outerGeometry() {
    QFETCH(QSize, designed);
    QFETCH(QRect, available);
    QTEST(fittedOuterGeometry(designed, available), "outer");
}

// Each row takes, on each side, the smaller of the designed size and the fitted outer size less
// the frame.
void ScreenFitTest::windowSize_data() {
    QTest::addColumn<QSize>("designedOuter");
    QTest::addColumn<QSize>("designedSize");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("size");
    const QSize main = MainWindow::OUTER_SIZE;
    const QSize client = MainWindow::CLIENT_SIZE;
    const QSize results = ResultsWindow::OUTER_SIZE;
    const QSize common = main - client; // the frame assumed before the real one is known
    const QSize openbox(2, 25);
    const QSize roomy(1024, 768);
    // When the main window fits, it keeps its designed client size whatever the frame is.
    QTest::newRow("main, fits, frame not yet known") << main << client << common << roomy << client;
    QTest::newRow("main, fits, thin frame") << main << client << QSize(2, 21) << roomy << client;
    QTest::newRow("main, fits, no frame") << main << client << QSize(0, 0) << roomy << client;
    // Too low with the assumed frame: the height becomes 330 less that frame's height, which is
    // 291.
    QTest::newRow("main, too low, frame not yet known")
        << main << client << common << QSize(640, 330) << QSize(584, 291);
    // With a 21-pixel frame the height is 330 - 21 = 309.
    QTest::newRow("main, too low, thin frame")
        << main << client << QSize(2, 21) << QSize(640, 330) << QSize(584, 309);
    QTest::newRow("main, too narrow and low")
        << main << client << QSize(2, 21) << QSize(320, 240) << QSize(318, 219);
    // With no frame, all 330 pixels of height go to the window, so 586 x 342 becomes 586 x 330.
    QTest::newRow("main, own title bar, too low")
        << main << QSize(586, 342) << QSize(0, 0) << QSize(640, 330) << QSize(586, 330);
    QTest::newRow("results, fits, no frame")
        << results << results << QSize(0, 0) << roomy << results;
    // The results rows pass the outer size as the designed size, so the frame is taken off even
    // when the window fits.
    QTest::newRow("results, fits, openbox frame")
        << results << results << openbox << roomy << QSize(498, 575);
    // Cut to the 540-pixel height, the 25-pixel frame leaves 540 - 25 = 515.
    QTest::newRow("results, scale 2 on 1920 x 1080, openbox frame")
        << results << results << openbox << QSize(960, 540) << QSize(498, 515);
    QTest::newRow("results, scale 2 on 1920 x 1080, own title bar")
        << results << results << QSize(0, 0) << QSize(960, 540) << QSize(500, 540);
}

void ScreenFitTest::windowSize() {
    QFETCH(QSize, designedOuter);
    QFETCH(QSize, designedSize);
    QFETCH(QSize, frame);
    QFETCH(QSize, available);
    QTEST(fittedWindowSize(designedOuter, designedSize, frame, available), "size");
}

// QTEST_MAIN builds a full application object before running the slots.
QTEST_MAIN(ScreenFitTest)
#include "test_screen_fit.moc"
