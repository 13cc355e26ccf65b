/*
 * Checks the results window a drill opens from 测试结果: the statistics it shows, its fixed layout,
 * the rows of its report list, its keyboard focus, how the list follows the window size, and that
 * the main window is blocked while it is open. readReport turns the list model and labels 标签9 to
 * 标签16 into plain strings. openResults queues the work on the open window before the click,
 * because the window is only reachable while it is up, and then closes it with Esc. Each test
 * builds its own DrillFixture.
 */
#include "engine/test_report.h"
#include "runtime/report_list.h"
#include "tests/support/drill_fixture.h"
#include "ui/results_window.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

using namespace varnoq;
using namespace varnoq::names;
using varnoq::testing::DrillFixture;

namespace {

// The report as plain strings, so two openings can still be compared after their windows are gone.
struct ShownReport {
    QStringList rows;   // "序号|算式|错误标识"
    QStringList values; // 标签9 ... 标签16
};

// Each row's three columns are joined with "|", and labels 标签9 to 标签16 are read in that order.
ShownReport readReport(ResultsWindow* window) {
    ShownReport report;
    const ReportListModel& rows = window->list()->rows();
    for (int row = 0; row < rows.rowCount(); ++row)
        report.rows << rows.cellText(row, 0) + "|" + rows.cellText(row, 1) + "|" +
                           rows.cellText(row, 2);
    for (int n = 9; n <= 16; ++n)
        report.values << window->findChild<QLabel*>(QStringLiteral("标签%1").arg(n))->text();
    return report;
}

// Clicks 测试结果 and, once the results window is up, runs `whileOpen` on it, then presses Esc.
void openResults(DrillFixture& drill, const std::function<void(ResultsWindow*)>& whileOpen) {
    // Stays false if the queued work never finished, for example when no modal ResultsWindow was
    // active, so the check after the click reports it.
    bool ran = false;
    // Queued with a zero delay before the click, so it runs from the event loop that turns while
    // the results window is open, not after it has closed.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<ResultsWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        whileOpen(window);
        ran = true;
        // Esc closes the window, which lets the click below return.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    drill.click(按钮测试结果);
    QVERIFY(ran);
}

// Puts a question of our choosing on screen, as the generator would have.
void showQuestion(DrillFixture& drill, int operand1, int operand2) {
    // Sets both the state and the main window's labels, so the engine's right answer and the
    // screen agree on the question.
    drill.state.operand1 = operand1;
    drill.state.operand2 = operand2;
    drill.controls.writeText(WindowName::MainWindow, 标签框数字1, std::to_string(operand1));
    drill.controls.writeText(WindowName::MainWindow, 标签框数字2, std::to_string(operand2));
}

} // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void statistics_data();
    void statistics();
    void layout();
    void listAfterARealTest();
    void emptyTestGivesAnEmptyList();
    void tabKeepsTheListAsItIs();
    void listFollowsTheWindowSize();
    void mainWindowTakesNoInputWhileOpen();
};

// Summary values are total, correct, wrong, seconds and a last count. Shown values are those three
// counts, two percentages each rounded on its own, the seconds, answers per minute rounded, and
// the last count.
void ResultsWindowTest::statistics_data() {
    QTest::addColumn<QList<int>>("summary");
    QTest::addColumn<QStringList>("shown");
    const auto row = [](const char* name, QList<int> summary, QStringList shown) {
        QTest::newRow(name) << summary << shown;
    };
    // 23/40 is 57.5% and rounds to 58%, while 17/40 is 42.5% and rounds to 43%, so the rates add
    // to 101. The rate of 40 in 120 s is 20 a minute.
    row("23 of 40 rounds up, rates add to 101", {40, 23, 17, 120, 0},
        {"40", "23", "17", "58%", "43%", "120", "20", "0"});
    row("1 of 8", {8, 1, 7, 30, 0}, {"8", "1", "7", "13%", "88%", "30", "16", "0"});
    // 1/200 is 0.5%, shown as 1%, and 199/200 is 99.5%, shown as 100%.
    row("half a percent", {200, 1, 199, 600, 3},
        {"200", "1", "199", "1%", "100%", "600", "20", "3"});
    row("thirds", {3, 1, 2, 60, 2}, {"3", "1", "2", "33%", "67%", "60", "3", "2"});
    // 7 answers in 120 s is 3.5 a minute, shown as 4.
    row("all correct", {7, 7, 0, 120, 0}, {"7", "7", "0", "100%", "0%", "120", "4", "0"});
    row("25 in 30 s", {25, 20, 5, 30, 0}, {"25", "20", "5", "80%", "20%", "30", "50", "0"});
    row("10 in 180 s", {10, 5, 5, 180, 1}, {"10", "5", "5", "50%", "50%", "180", "3", "1"});
    row("1 in 600 s", {1, 0, 1, 600, 1}, {"1", "0", "1", "0%", "100%", "600", "0", "1"});
    // With no answers, both rates show 0% rather than coming from a division by zero.
    row("no answer", {0, 0, 0, 30, 0}, {"0", "0", "0", "0%", "0%", "30", "0", "0"});
}

void ResultsWindowTest::statistics() {
    QFETCH(QList<int>, summary);
    DrillFixture drill;
    drill.state.summaryValues.assign(summary.begin(), summary.end());
    // The live counters differ on purpose: the report reads the recorded summary.
    drill.state.answeredCount = 999;
    drill.state.correctCount = 999;
    ResultsWindow window(drill.controls, drill.window);
    // Filled after the window exists, then read back from its labels.
    showTestReport(drill.engine);
    QTEST(readReport(&window).values, "shown");
}

void ResultsWindowTest::layout() {
    DrillFixture drill;
    ResultsWindow window(drill.controls, drill.window);
    QCOMPARE(window.windowTitle(), QStringLiteral("测试结果"));
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    // Owned by the main window: the window system keeps it above it and off the taskbar.
    window.winId();
    QCOMPARE(window.windowHandle()->transientParent(), drill.window->windowHandle());
    QCOMPARE(window.windowType(), Qt::Dialog);

    // A sample of labels with their parent's object name, geometry and text.
    const struct {
        const char* name;
        const char* parent;
        QRect place;
        const char* text;
    } labels[] = {
        {"标签1", "分组框1", {25, 8, 64, 24}, "答题总数："},
        {"标签6", "分组框1", {250, 8, 90, 24}, "总时长（秒）："},
        {"标签8", "分组框1", {250, 56, 90, 24}, "单题计时漏答："},
        {"标签9", "分组框1", {89, 8, 35, 24}, "0"},
        {"标签10", "ResultsWindow", {104, 40, 35, 24}, "0"},
        {"标签13", "ResultsWindow", {208, 64, 35, 24}, "0%"},
        {"标签16", "ResultsWindow", {352, 64, 35, 24}, "0"},
    };
    for (const auto& expected : labels) {
        auto* label = window.findChild<QLabel*>(QString::fromUtf8(expected.name));
        QVERIFY2(label, expected.name);
        QCOMPARE(label->parentWidget()->objectName(), QString::fromUtf8(expected.parent));
        QCOMPARE(label->geometry(), expected.place);
        QCOMPARE(label->text(), QString::fromUtf8(expected.text));
        QCOMPARE(int(label->alignment()), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(label->font(), QApplication::font());
    }
    // The window's own labels are drawn over the group box, not under it.
    auto* box = window.findChild<QGroupBox*>(QStringLiteral("分组框1"));
    QCOMPARE(box->geometry(), QRect(15, 8, 464, 85));
    // children() keeps creation order, and later siblings are painted above earlier ones.
    const QObjectList& order = window.children();
    QVERIFY(order.indexOf(box) <
            order.indexOf(window.findChild<QLabel*>(QStringLiteral("标签10"))));

    ReportList* list = window.list();
    QCOMPARE(list->pos(), QPoint(15, 100));
    QHeaderView* header = list->horizontalHeader();
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("算式"));
    QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("错误标识"));
    QCOMPARE(header->sectionSize(0), 50);
    QCOMPARE(header->sectionSize(1), 200);
    QCOMPARE(header->sectionSize(2), 100);
    QVERIFY(!header->sectionsClickable());
    QVERIFY(!header->sectionsMovable());
    QVERIFY(!list->isSortingEnabled());
    QVERIFY(list->showGrid());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(list->font().pixelSize(), 12);
    // Only the first column is sampled: the top edge must be darker than the bottom one.
    const QImage drawn = list->grab().toImage(); // a sunken edge: dark above, light below
    QVERIFY(drawn.pixelColor(0, 0).lightness() <
            drawn.pixelColor(0, drawn.height() - 1).lightness());
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 on the list becomes a tab stop once the window is open and its statistics said
    // (test_accessibility).
    QVERIFY(list->focusPolicy() & Qt::TabFocus);
#endif
    // No label is a tab stop.
    for (QLabel* label : window.findChildren<QLabel*>())
        QVERIFY(!(label->focusPolicy() & Qt::TabFocus));
}

// The first question is fixed at 3+4 and answered "07", which the list keeps as typed. The next
// eleven are answered from the fixture's right answer, except every fourth.
void ResultsWindowTest::listAfterARealTest() {
    DrillFixture drill;
    drill.choose(组合框最大数, QStringLiteral("10"));
    drill.click(按钮开始);
    showQuestion(drill, 3, 4);
    QTest::keyClicks(drill.widget(编辑框结果), QStringLiteral("07"));
    QTest::keyClick(drill.widget(编辑框结果), Qt::Key_Return);
    QStringList expected{QStringLiteral("1|3+4=07|")};
    for (int n = 2; n <= 12; ++n) {
        const QString question =
            drill.text(标签框数字1) + drill.text(标签框运算符1) + drill.text(标签框数字2) + "=";
        // Questions 4, 8 and 12 get 99 and are marked 错, which gives 12 answered, 9 right and 3
        // wrong.
        const bool right = n % 4 != 0;
        const QString answer = right ? QString::number(drill.rightAnswer()) : QStringLiteral("99");
        expected << QStringLiteral("%1|%2%3|%4")
                        .arg(n)
                        .arg(question, answer, right ? QString() : QStringLiteral("错"));
        QTest::keyClicks(drill.widget(编辑框结果), answer);
        QTest::keyClick(drill.widget(编辑框结果), Qt::Key_Return);
    }
    drill.testTicks(151);

    ShownReport first, second;
    openResults(drill, [&](ResultsWindow* window) { first = readReport(window); });
    // After Esc the window is only scheduled for deletion; flushing deferred deletes proves it is
    // gone, so the second opening builds a new window.
    QPointer<QWidget> stillOpen = QApplication::activeModalWidget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!stillOpen);
    openResults(drill, [&](ResultsWindow* window) { second = readReport(window); });

    QCOMPARE(first.rows, expected);
    // 9 of 12 is 75%, and 12 answers in 30 s is 24 a minute.
    QCOMPARE(first.values, (QStringList{"12", "9", "3", "75%", "25%", "30", "24", "0"}));
    // A rebuilt window must not list any answer twice.
    QCOMPARE(second.rows, first.rows); // a new window, each answer once
    QCOMPARE(second.values, first.values);
}

// A full test with no answers still shows the header, the 30-second duration and zero rates.
void ResultsWindowTest::emptyTestGivesAnEmptyList() {
    DrillFixture drill;
    drill.runWholeTest();
    openResults(drill, [&](ResultsWindow* window) {
        QCOMPARE(window->list()->rows().rowCount(), 0);
        QVERIFY(!window->list()->horizontalHeader()->isHidden());
        QCOMPARE(readReport(window).values,
                 (QStringList{"0", "0", "0", "0%", "0%", "30", "0", "0"}));
    });
}

void ResultsWindowTest::tabKeepsTheListAsItIs() {
    DrillFixture drill;
    drill.click(按钮开始);
    for (int n = 0; n < 3; ++n)
        drill.answer(QString::number(drill.rightAnswer()));
    drill.testTicks(151);
    openResults(drill, [&](ResultsWindow* window) {
        ReportList* list = window->list();
        // QTRY because focus reaches the list only after the window is shown.
        QTRY_VERIFY(list->hasFocus()); // the one control Tab visits
        // Tab twice forward and once back all land on the list again, and none of them selects a
        // row.
        for (const auto modifier : {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier})
            QTest::keyClick(list, Qt::Key_Tab, modifier);
        QVERIFY(list->hasFocus());
        QVERIFY(!list->selectionModel()->hasSelection());
        QTest::keyClick(list, Qt::Key_Down); // the arrow keys still move through the rows
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    });
}

void ResultsWindowTest::listFollowsTheWindowSize() {
    DrillFixture drill;
    drill.runWholeTest();
    openResults(drill, [&](ResultsWindow* window) {
        ReportList* list = window->list();
        // At normal size the list keeps a 15-pixel margin at each side.
        QCOMPARE(window->frameGeometry().size(), ResultsWindow::OUTER_SIZE);
        QCOMPARE(list->geometry(), QRect(15, 100, 470, 460));

        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        QTRY_VERIFY(window->frameGeometry().width() > 500);
        const QSize maximized = window->frameGeometry().size();
        // The list keeps 30 pixels of width and 140 of height clear of the frame; a 1000×800 frame
        // would give a 970×660 list.
        QTRY_COMPARE(list->size(), maximized - QSize(30, 140));
        QCOMPARE(list->pos(), QPoint(15, 100));

        window->showNormal();
        QTRY_COMPARE(list->geometry(), QRect(15, 100, 470, 460));

        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        window->showNormal();
        QTRY_COMPARE(list->geometry(), QRect(15, 100, 470, 460));

        // Dragging the frame does not resize the window.
        window->resize(700, 700);
        // The requested 700×700 is undone and the window returns to OUTER_SIZE.
        QTRY_COMPARE(window->frameGeometry().size(), ResultsWindow::OUTER_SIZE);
        QCOMPARE(list->size(), QSize(470, 460));
    });
}

void ResultsWindowTest::mainWindowTakesNoInputWhileOpen() {
    DrillFixture drill;
    drill.runWholeTest();
    openResults(drill, [&](ResultsWindow*) {
        // The window is modal, so neither the reset click nor Esc on the main window has any
        // effect; the five summary values stay.
        QTest::mouseClick(drill.widget(按钮重置), Qt::LeftButton);
        QTest::keyClick(drill.window, Qt::Key_Escape);
        QCOMPARE(drill.state.summaryValues.size(), size_t(5));
        QVERIFY(drill.window);
    });
    // Deletes the closed results window before the main window is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Esc closed the results window only; the main window takes input again.
    QVERIFY(drill.window && drill.window->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    // Once unblocked, the same reset clears the summary.
    drill.click(按钮重置);
    QVERIFY(drill.state.summaryValues.empty());
}

QTEST_MAIN(ResultsWindowTest)
#include "test_results_window.moc"
