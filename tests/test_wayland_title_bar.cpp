/*
 * Qt Test case whose slots each build a top-level widget, pass it to WaylandTitleBar::frame and
 * check the result. The checks cover which buttons the bar gets from the window flags and where
 * they stand, how child widgets move by the frame's top-left while the client area keeps its size,
 * and that a layout stays inside the frame. They also cover double clicks, buttons and right
 * clicks on the caption, and whether the outer edges contrast with the window colour. Each `_data`
 * slot feeds rows to the slot of the same name through QFETCH, and every row builds a fresh window
 * on the stack.
 */
#include "runtime/palette_contrast.h"
#include "runtime/report_list.h"
#include "runtime/wayland_title_bar.h"
#include "tests/support/drill_fixture.h"
#include "ui/results_window.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace varnoq;
using namespace varnoq::names;
using varnoq::testing::DrillFixture;

// The title bar our windows draw on Wayland, put on windows here directly: it is the same on
// every platform once a window has it.
class WaylandTitleBarTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsFollowTheFlags_data();
    void buttonsFollowTheFlags();
    void controlsKeepTheirPlacesInTheClientArea();
    void aLayoutStaysInsideTheFrame();
    void buttonsAndDoubleClick_data();
    void buttonsAndDoubleClick();
    void rightClick_data();
    void rightClick();
    void edgesShowOnTheWindow_data();
    void edgesShowOnTheWindow();
};

using Flags = Qt::WindowFlags;
// Flags shared by the program windows here: with CustomizeWindowHint set, only the button hints
// each row adds should decide which buttons the bar shows.
const Flags CUSTOM = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

void WaylandTitleBarTest::buttonsFollowTheFlags_data() {
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("close");
    // Minimize and close hints but no maximize hint, so this row expects a bar without a maximize
    // button.
    QTest::newRow("main window") << (Qt::Window | CUSTOM | Qt::WindowMinimizeButtonHint |
                                     Qt::WindowCloseButtonHint)
                                 << true << false << true;
    QTest::newRow("results window")
        << (Qt::Dialog | CUSTOM | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) << true
        << true << true;
    // A message box keeps Qt's defaults for a dialog: a close button only.
    QTest::newRow("dialog") << Flags(Qt::Dialog) << false << false << true;
}

void WaylandTitleBarTest::buttonsFollowTheFlags() {
    QFETCH(Flags, flags);
    QFETCH(bool, minimize);
    QFETCH(bool, maximize);
    QFETCH(bool, close);
    // No parent, so the widget is a top-level window; frame() runs before it is ever shown.
    QWidget window(nullptr, flags);
    const WaylandTitleBar* bar = WaylandTitleBar::frame(&window);
    // The bar takes the place of the window system's decoration, so frame() must leave the window
    // frameless.
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(bar->minimizeButton() != nullptr, minimize);
    QCOMPARE(bar->maximizeButton() != nullptr, maximize);
    QCOMPARE(bar->closeButton() != nullptr, close);
    // The buttons stand at the right end of the bar, the close button last, none taking focus.
    int right = window.width();
    for (QAbstractButton* button :
         {bar->closeButton(), bar->maximizeButton(), bar->minimizeButton()}) {
        if (!button)
            continue;
        // Button geometry is in the bar's coordinates; adding the bar's position gives window
        // coordinates, comparable with the width and FRAME.
        const QRect place = button->geometry().translated(bar->pos());
        QVERIFY(place.right() < right);
        QVERIFY(place.top() >= WaylandTitleBar::BORDER);
        QVERIFY(place.bottom() < WaylandTitleBar::FRAME.top());
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        right = place.left();
    }
}

void WaylandTitleBarTest::controlsKeepTheirPlacesInTheClientArea() {
    DrillFixture drill;
    MainWindow* window = drill.window;
    // Geometries are read before frame() to compare with after it.
    const QRect question = drill.widget(标签框数字1)->geometry();
    // Its geometry is relative to the group box, which moves as a whole, so it must come out
    // unchanged (checked below).
    const QRect settingsCaption = drill.widget(标签2)->geometry(); // inside a group box
    WaylandTitleBar::frame(window);
    const QPoint client(WaylandTitleBar::FRAME.left(), WaylandTitleBar::FRAME.top());
    // The fixed-size main window keeps exactly CLIENT_SIZE inside the frame, its outer size grows
    // by FRAME, and minimum equal to maximum keeps it fixed.
    QCOMPARE(window->contentsRect().topLeft(), client);
    QCOMPARE(window->contentsRect().size(), MainWindow::CLIENT_SIZE);
    QCOMPARE(window->size(), MainWindow::CLIENT_SIZE.grownBy(WaylandTitleBar::FRAME));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(drill.widget(标签框数字1)->geometry(), question.translated(client));
    QCOMPARE(drill.widget(标签2)->geometry(), settingsCaption);

    // A window that is not of fixed size keeps its size: its outer size takes in the frame.
    ResultsWindow results(drill.controls, window);
    // Resized before frame(): the outer size must survive, so the frame is taken out of the client
    // area instead.
    results.resize(ResultsWindow::OUTER_SIZE);
    const QRect list = results.list()->geometry();
    WaylandTitleBar::frame(&results);
    QCOMPARE(results.size(), ResultsWindow::OUTER_SIZE);
    QCOMPARE(results.list()->geometry(), list.translated(client));
}

void WaylandTitleBarTest::aLayoutStaysInsideTheFrame() {
    QWidget window(nullptr, Qt::Dialog);
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QLabel(QStringLiteral("时间结束！"), &window);
    layout->addWidget(text);
    WaylandTitleBar::frame(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(text->geometry().top() >= WaylandTitleBar::FRAME.top());
    // QRect::bottom() is inclusive, hence the +1 before adding the bottom border.
    QVERIFY(window.height() >= text->geometry().bottom() + 1 + WaylandTitleBar::BORDER);
}

void WaylandTitleBarTest::buttonsAndDoubleClick_data() {
    QTest::addColumn<bool>("maximizable");
    QTest::newRow("results window") << true;
    QTest::newRow("main window") << false;
}

void WaylandTitleBarTest::buttonsAndDoubleClick() {
    QFETCH(bool, maximizable);
    // The maximizable row is a dialog with a maximize hint; the other is a plain window without
    // one, so a caption double click must leave it unmaximized.
    const Flags flags = (maximizable ? Qt::Dialog | Qt::WindowMaximizeButtonHint : Qt::Window) |
                        CUSTOM | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    QWidget window(nullptr, flags);
    window.resize(300, 200);
    WaylandTitleBar* bar = WaylandTitleBar::frame(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Half the frame's top height lies on the caption strip; 20 pixels below FRAME.top() is client
    // area. With the 300-pixel width, both points sit at x = 100.
    const QPoint onCaption(window.width() / 3, WaylandTitleBar::FRAME.top() / 2);
    const QPoint inClientArea(window.width() / 3, WaylandTitleBar::FRAME.top() + 20);

    // Sent to the bar at a point below the caption: only a double click on the caption strip may
    // maximize.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, inClientArea);
    QVERIFY(!window.isMaximized());
    QTest::mouseDClick(bar, Qt::LeftButton, {}, onCaption);
    QCOMPARE(window.isMaximized(), maximizable);
    if (maximizable) {
        QTest::mouseDClick(bar, Qt::LeftButton, {}, onCaption);
        QVERIFY(!window.isMaximized());
        bar->maximizeButton()->click();
        QVERIFY(window.isMaximized());
        bar->maximizeButton()->click();
        QVERIFY(!window.isMaximized());
    }
    bar->minimizeButton()->click();
    QVERIFY(window.isMinimized());
    // Restored before the close button is tried, so the final check sees close hiding a normal
    // window.
    window.showNormal();
    bar->closeButton()->click();
    QVERIFY(!window.isVisible());
}

void WaylandTitleBarTest::rightClick_data() {
    QTest::addColumn<bool>("onCaption");
    QTest::addColumn<bool>("windowMenuOfTheProgram");
    // The caption's right click belongs to the compositor's window menu.
    QTest::newRow("caption") << true << false;
    QTest::newRow("client area") << false << true;
}

void WaylandTitleBarTest::rightClick() {
    QFETCH(bool, onCaption);
    QFETCH(bool, windowMenuOfTheProgram);
    QWidget window(nullptr, Qt::Window | CUSTOM | Qt::WindowCloseButtonHint);
    window.resize(300, 200);
    // A custom context menu policy turns a right click in the client area into a countable signal
    // instead of a menu.
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    int requested = 0;
    connect(&window, &QWidget::customContextMenuRequested, &window, [&] { ++requested; });
    WaylandTitleBar::frame(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Same two heights as in buttonsAndDoubleClick: caption strip or 20 pixels into the client
    // area.
    const int y = onCaption ? WaylandTitleBar::FRAME.top() / 2 : WaylandTitleBar::FRAME.top() + 20;
    // Through the window, as the window system delivers it: Qt makes the context menu event.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(window.width() / 3, y));
    // The caption's right click must not reach the program's own context menu; a client-area click
    // must reach it exactly once.
    QCOMPARE(requested, windowMenuOfTheProgram ? 1 : 0);
    QVERIFY(window.isVisible());
}

void WaylandTitleBarTest::edgesShowOnTheWindow_data() {
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("mid");
    QTest::addColumn<QColor>("shadow");
    // In the second row Mid is white, lighter than the window colour 0xfaf9f8, and only Shadow is
    // dark, so an edge drawn from Mid alone would not show.
    QTest::newRow("Fusion") << QColor(0xefefef) << QColor(0xb8b8b8) << QColor(0x767676);
    // GNOME's colours as Qt 6.8 takes them through the GTK theme.
    QTest::newRow("white mid tone") << QColor(0xfaf9f8) << QColor(Qt::white) << QColor(0x0c0c0c);
}

// The border and the bar's bottom line are all that set the window off from what lies behind it.
void WaylandTitleBarTest::edgesShowOnTheWindow() {
    QFETCH(QColor, window);
    QFETCH(QColor, mid);
    QFETCH(QColor, shadow);
    QPalette colours;
    colours.setColor(QPalette::Window, window);
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Mid, mid);
    colours.setColor(QPalette::Shadow, shadow);
    QWidget plain(nullptr, Qt::Dialog);
    plain.setPalette(colours);
    plain.resize(200, 100);
    WaylandTitleBar::frame(&plain);
    // grab() renders the widget without showing it, so no window system is involved.
    const QImage image = plain.grab().toImage();
    const int middle = image.width() / 2;
    // The middle of the left and right columns, the top and bottom rows at mid-width, and the last
    // row of the bar above the client area; for the 200 by 100 window that is (0,50), (199,50),
    // (100,0), (100,99) and (100, FRAME.top()-1).
    const QList<QPoint> edges = {{0, image.height() / 2},
                                 {image.width() - 1, image.height() / 2},
                                 {middle, 0},
                                 {middle, image.height() - 1},
                                 {middle, WaylandTitleBar::FRAME.top() - 1}};
    for (const QPoint& edge : edges) {
        const QColor drawn = image.pixelColor(edge);
        // Each sampled pixel needs a contrast ratio of at least 1.3 against the window colour; a
        // failure names the point and the colour drawn.
        QVERIFY2(
            contrastRatio(drawn, window) >= 1.3,
            qPrintable(QStringLiteral("%1,%2: %3").arg(edge.x()).arg(edge.y()).arg(drawn.name())));
    }
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WaylandTitleBarTest)
#include "test_wayland_title_bar.moc"
