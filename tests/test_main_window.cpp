/*
 * Tests the main window through DrillFixture, which builds a fresh window for each test and finds
 * controls by the names in varnoq::names. The tests cover the window's frame and place and each
 * control's first geometry, text and state. They also cover fonts and Chinese faces, sunken edges,
 * how drop-downs open, and the answer box's input filter. The keyboard rules are checked last:
 * Enter submits only from the answer box, Esc closes from anywhere but a modified Esc does not,
 * Tab follows the screen, and Qt's own menu texts come in Chinese.
 */
#include "runtime/precise_timer.h"
#include "ui/answer_box.h"
#include "ui/widgets.h"
#include "runtime/progress_bar.h"
#include "tests/support/drill_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace varnoq;
using namespace varnoq::names;
using varnoq::testing::DrillFixture;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void window();
    void initialState_data();
    void initialState();
    void fonts();
    void chineseFacesDrawAsTheWishedOnes_data();
    void chineseFacesDrawAsTheWishedOnes();
    void sunkenEdges();
    void dropDownOpensBelow_data();
    void dropDownOpensBelow();
    void escapeInAnOpenListClosesOnlyTheList_data();
    void escapeInAnOpenListClosesOnlyTheList();

    void answerFilter_data();
    void answerFilter();
    void answerFilterKeepsNoStrayCharacter();
    void answerBoxTakesNoInputMethod();
    void programTextsAreNotFiltered();

    void enterInTheAnswerBoxSubmitsOnce_data();
    void enterInTheAnswerBoxSubmitsOnce();
    void enterOnAButtonDoesNothing();
    void escapeClosesFromAnyControl_data();
    void escapeClosesFromAnyControl();
    void escapeWithAModifierDoesNotClose();
    void escapeMidTestEndsWithoutAMessage();
    void tabFollowsTheScreen();
    void qtOwnTextsAreChinese();
};

// Checks the window's frame, icon and colours, then its place on the screen.
void MainWindowTest::window() {
    DrillFixture drill;
    MainWindow* window = drill.window;
    QCOMPARE(window->windowTitle(), QStringLiteral("Varnoq"));
    QCOMPARE(window->size(), MainWindow::CLIENT_SIZE);
    // Equal minimum and maximum sizes fix the window's size.
    QCOMPARE(window->minimumSize(), window->maximumSize()); // fixed: no resizing, no maximizing
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
    QCOMPARE(window->windowType(), Qt::Window); // a taskbar entry, not a tool window
    // Only the first size the icon offers is compared.
    QCOMPARE(window->windowIcon().availableSizes().value(0), QSize(64, 64));
    // The window background must match the button colour.
    QCOMPARE(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));

    const QRect screen = window->screen()->geometry();
    // The window is centred for 600 × 350 with integer halves, e.g. at (660, 365) on a 1920 × 1080
    // screen.
    QCOMPARE(window->pos(), QPoint((screen.width() - 600) / 2, (screen.height() - 350) / 2));
}

// One row per control. parent is the parent widget's object name, and place is the geometry in
// that parent's coordinates. alignment is checked only for labels and defaults to 0 elsewhere. At
// start the answer box, 下一题, 测试结果 and the per-question drop-down are disabled, and the
// per-question bar is hidden.
void MainWindowTest::initialState_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("alignment");

    const QString window = QStringLiteral("MainWindow");
    const QString counts = QStringLiteral("分组框答题情况");
    const QString settings = QStringLiteral("分组框设置");
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    const auto row = [&](const char* name, const QString& parent, QRect place, const QString& text,
                         bool enabled, bool visible, int alignment = 0) {
        QTest::newRow(name) << QString::fromUtf8(name) << parent << place << text << enabled
                            << visible << alignment;
    };
    row("标签框数字1", window, {20, 15, 120, 80}, "", true, true, centred);
    row("标签框运算符1", window, {167, 35, 40, 40}, "", true, true, centred);
    row("标签框数字2", window, {234, 15, 120, 80}, "", true, true, centred);
    row("标签框等号", window, {381, 35, 40, 40}, "=", true, true, centred);
    row("编辑框结果", window, {447, 15, 130, 80}, "", false, true, centred);
    row("进度条2", window, {447, 100, 130, 10}, "", true, false);
    row("进度条1", window, {17, 115, 560, 10}, "", true, true);
    row("按钮开始", window, {362, 210, 90, 30}, "开始", true, true);
    row("按钮下一题", window, {477, 210, 90, 30}, "下一题(Enter)", false, true);
    row("按钮测试结果", window, {362, 260, 90, 30}, "测试结果", false, true);
    row("按钮重置", window, {477, 260, 90, 30}, "重置", true, true);
    row("分组框答题情况", window, {352, 140, 225, 40}, "", true, true);
    row("标签6", counts, {3, 12, 40, 20}, "题数：", true, true, right);
    row("标签总题数", counts, {50, 12, 30, 20}, "", true, true, left);
    row("标签7", counts, {88, 12, 25, 20}, "√：", true, true, right);
    row("标签正确数", counts, {119, 12, 30, 20}, "", true, true, left);
    row("标签8", counts, {157, 12, 25, 20}, "×：", true, true, right);
    row("标签错误数", counts, {189, 12, 30, 20}, "", true, true, left);
    row("分组框设置", window, {17, 140, 320, 160}, "设置", true, true);
    row("标签2", settings, {5, 44, 80, 20}, "运算方式：", true, true, left);
    row("组合框运算方式", settings, {92, 44, 70, 20}, "+", true, true);
    row("标签1", settings, {5, 108, 80, 20}, "题目中最大数：", true, true, left);
    row("组合框最大数", settings, {92, 108, 70, 20}, "20", true, true);
    row("标签5", settings, {180, 44, 80, 20}, "测试时长(秒)：", true, true, left);
    row("组合框总时长", settings, {265, 44, 48, 20}, "30", true, true);
    row("标签3", settings, {180, 76, 80, 20}, "启用单题计时：", true, true, left);
    row("选择框1", settings, {265, 76, 48, 20}, "是", true, true);
    row("标签4", settings, {180, 108, 80, 20}, "单题时长(秒)：", true, true, left);
    row("组合框单题时长", settings, {265, 108, 48, 20}, "5", false, true);
}

// Each control is checked by its Qt type. A control that matches no branch fails the row, so a new
// kind of control needs a branch here.
void MainWindowTest::initialState() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    DrillFixture drill;
    const std::string control = name.toStdString();
    QWidget* widget = drill.widget(control);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), place);
    QTEST(widget->isEnabled(), "enabled");
    QTEST(widget->isVisible(), "visible");

    // The QLabel branch comes before the others, and push buttons and check boxes both pass
    // through the QAbstractButton branch.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(int(label->alignment()), alignment);
        QVERIFY(!label->wordWrap());
        QCOMPARE(label->textFormat(), Qt::PlainText); // "&" is shown as itself
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isChecked());
        // Neither default nor auto-default, so Enter on a focused button does not click it (see
        // enterOnAButtonDoesNothing).
        if (auto* push = qobject_cast<QPushButton*>(widget))
            QVERIFY(!push->isDefault() && !push->autoDefault());
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        QCOMPARE(list->currentText(), text);
        QVERIFY(!list->isEditable());
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(box->title(), text);
    } else if (auto* answer = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(answer->text(), text);
        QCOMPARE(int(answer->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    } else if (auto* bar = qobject_cast<ProgressBar*>(widget)) {
        QCOMPARE(bar->readPosition(), 0);
        QCOMPARE(bar->storedMinimum(), 0);
        // Only 进度条1 stores a maximum, 10, at start; the per-question bar stores 0.
        QCOMPARE(bar->storedMaximum(), name == QStringLiteral("进度条1") ? 10 : 0);
    } else {
        QFAIL("unexpected kind of control");
    }
}

// The question row and the answer box use 56-pixel fonts. Buttons, the check box and the captions
// use 12-pixel fonts.
void MainWindowTest::fonts() {
    DrillFixture drill;
    const auto pixels = [&](std::string_view name) {
        return drill.widget(name)->font().pixelSize();
    };
    for (auto name : {标签框数字1, 标签框数字2, 标签框运算符1, 标签框等号, 编辑框结果})
        QCOMPARE(pixels(name), 56);
    for (auto name : {按钮开始, 按钮重置, 选择框1, 标签总题数, 标签2})
        QCOMPARE(pixels(name), 12);
    // The equals sign must not name this face among its families.
    QVERIFY(!drill.widget(标签框等号)->font().families().contains(QStringLiteral("微软雅黑")));
    // Drop-downs and group boxes keep the default dialog font.
    QCOMPARE(drill.widget(组合框运算方式)->font(), QApplication::font());
    QCOMPARE(drill.widget(分组框设置)->font(), QApplication::font());
    // A Chinese face is really there to draw the captions.
    QFontInfo used(drill.widget(按钮开始)->font());
    // On failure the family Qt actually used is printed.
    QVERIFY2(QFontMetrics(drill.widget(按钮开始)->font()).inFont(QChar(u'开')),
             qPrintable(used.family()));
}

void MainWindowTest::chineseFacesDrawAsTheWishedOnes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("question number") << QStringLiteral("标签框数字1") << QStringLiteral("1000");
    QTest::newRow("caption") << QStringLiteral("标签1") << QStringLiteral("题目中最大数：");
    QTest::newRow("count sign") << QStringLiteral("标签7") << QStringLiteral("√：");
    QTest::newRow("button") << QStringLiteral("按钮下一题") << QStringLiteral("下一题(Enter)");
    QTest::newRow("check box") << QStringLiteral("选择框1") << QStringLiteral("是");
}

// The controls name only a face that is installed, which spares Qt a search for each missing
// one, and draw exactly what the whole list of wished faces draws.
void MainWindowTest::chineseFacesDrawAsTheWishedOnes() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    DrillFixture drill;
    const QFont used = drill.widget(control.toStdString())->font();
    const QStringList installed = QFontDatabase::families();
    // The family list is compared without case against installed families, so one missing face
    // fails with its name.
    for (const QString& family : used.families())
        QVERIFY2(installed.contains(family, Qt::CaseInsensitive), qPrintable(family));

    const auto drawn = [&](const QFont& font) {
        // Each drawing starts from a white 400 × 100 image with black centred text, so any
        // difference comes from the glyphs alone.
        QImage image(400, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
        return image;
    };
    const QImage expected = drawn(widgets::yaheiFont(used.pixelSize()));
    QVERIFY(expected != drawn(QFont(QStringLiteral("DejaVu Serif"), 12)));
    QCOMPARE(drawn(used), expected);
}

void MainWindowTest::sunkenEdges() {
    DrillFixture drill;
    // The answer box is checked after the test starts, since only then is it white.
    drill.click(按钮开始); // the answer box is white once it takes input
    for (auto name : {编辑框结果, 进度条1}) {
        const QImage image = drill.widget(name)->grab().toImage();
        const QColor topLeft = image.pixelColor(0, 0);
        // A darker top-left corner than bottom-right corner means the control is drawn sunken.
        const QColor bottomRight = image.pixelColor(image.width() - 1, image.height() - 1);
        QVERIFY2(topLeft.lightness() < bottomRight.lightness(), name.data());
    }
    const QImage answer = drill.widget(编辑框结果)->grab().toImage();
    // Row 4 at the middle is sampled, inside the edge.
    QCOMPARE(answer.pixelColor(answer.width() / 2, 4), QColor(Qt::white));
}

void MainWindowTest::dropDownOpensBelow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("atScreenBottom");
    QTest::newRow("operation") << QStringLiteral("组合框运算方式") << 6 << false;
    QTest::newRow("largest number") << QStringLiteral("组合框最大数") << 6 << false;
    QTest::newRow("test length") << QStringLiteral("组合框总时长") << 6 << false;
    QTest::newRow("question limit") << QStringLiteral("组合框单题时长") << 5 << false;
    QTest::newRow("operation, screen ends below") << QStringLiteral("组合框运算方式") << 6 << true;
    QTest::newRow("question limit, screen ends below")
        << QStringLiteral("组合框单题时长") << 5 << true;
}

// The test opens each drop-down and measures where its popup appears. With atScreenBottom the
// window is first moved up or down so that only 100 pixels of screen are left under the control.
// That is less than the 140-pixel list, so the list must open above instead.
void MainWindowTest::dropDownOpensBelow() {
    QFETCH(QString, name);
    QFETCH(int, items);
    QFETCH(bool, atScreenBottom);
    DrillFixture drill;
    // The check box enables 组合框单题时长, so every row's list can be opened.
    drill.click(选择框1); // enables the question-limit list
    auto* list = drill.get<QComboBox>(name.toStdString());
    QVERIFY(list->isEnabled());
    // The closed drop-down's active button colour is white.
    QCOMPARE(list->palette().color(QPalette::Active, QPalette::Button), QColor(Qt::white));
    if (atScreenBottom) {
        // 100 pixels of screen left under the control: too few for the list.
        const int screenBottom = list->screen()->availableGeometry().bottom();
        const int below = list->mapToGlobal(QPoint(0, list->height())).y();
        // The move shifts the window by the distance from the control's bottom to 100 pixels above
        // the available screen bottom.
        drill.window->move(drill.window->x(), drill.window->y() + screenBottom - below - 100);
    }

    list->showPopup();
    QWidget* popup = list->view()->window();
    QVERIFY(popup != drill.window);
    QTRY_VERIFY(popup->isVisible());
    const QPoint top = list->mapToGlobal(QPoint(0, 0));
    // The open list hangs under the control, not over it, and both together are 160 pixels tall;
    // where the screen ends below, it stands on the control instead.
    const int listTop = atScreenBottom ? top.y() - 140 : top.y() + 20;
    QCOMPARE(popup->geometry(), QRect(top.x(), listTop, list->width(), 140));
    // Every item shows without scrolling.
    const QModelIndex last = list->model()->index(items - 1, 0);
    // The last item's bottom must lie inside the viewport, so no item needs scrolling.
    QVERIFY(list->view()->visualRect(last).bottom() < list->view()->viewport()->height());
    // Esc closes the open list only, not the window.
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(drill.window && drill.window->isVisible());
}

void MainWindowTest::escapeInAnOpenListClosesOnlyTheList_data() {
    QTest::addColumn<bool>("duringTest");
    QTest::addColumn<bool>("toMainSurface");
    // Weston 10 keeps the keyboard focus on the main window's surface while a list is open, so
    // the key arrives there and not at the list's own surface as on X11.
    QTest::newRow("before a test, key to the list") << false << false;
    QTest::newRow("before a test, key to the main window's surface") << false << true;
    QTest::newRow("during a test, key to the list") << true << false;
    QTest::newRow("during a test, key to the main window's surface") << true << true;
}

// Esc goes either to the open list or to the main window's surface, and in both cases only the
// list closes. The test phase and the chosen value stay as they were, and a second Esc then closes
// the window.
void MainWindowTest::escapeInAnOpenListClosesOnlyTheList() {
    QFETCH(bool, duringTest);
    QFETCH(bool, toMainSurface);
    DrillFixture drill;
    if (duringTest)
        drill.click(按钮开始);
    auto* list = drill.get<QComboBox>(组合框最大数);
    list->setFocus();
    list->showPopup();
    QWidget* popup = list->view()->window();
    QTRY_VERIFY(popup->isVisible());
    if (toMainSurface)
        QTest::keyClick(drill.window->windowHandle(), Qt::Key_Escape);
    else
        QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    // Pending deferred deletions are run first, so a window that was asked to close is seen as
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!drill.window.isNull());
    QVERIFY(drill.window->isVisible());
    QCOMPARE(drill.phase(),
             duringTest ? varnoq::testing::Phase::Running : varnoq::testing::Phase::Ready);
    // 20 is the value this list shows at start, so the Esc chose nothing.
    QCOMPARE(drill.text(组合框最大数), QStringLiteral("20"));
    // The list is closed: the next Esc is the window's again.
    QTest::keyClick(drill.window->windowHandle(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the second Esc the deferred deletion leaves drill.window null.
    QVERIFY(drill.window.isNull());
}

// TypedAtStart presses Home first, so the characters go before the text already in the box.
enum class Entry { Typed, Pasted, InputMethod, TypedAtStart };

// Types each character as a key press carrying it, also characters without a key of their own.
void type(QWidget* box, const QString& text) {
    for (QChar c : text) {
        // ASCII characters go through keyClick with the character itself. Others are sent as
        // Key_unknown carrying their text, as a full-width digit would arrive.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The rows show the filter's rules. ASCII digits and "-" are kept, full-width digits become ASCII,
// and the full-width minus and the minus sign become "-". Everything else is dropped, and the box
// holds at most four characters. For example, "12A-34" loses "A", becomes "12-34", and is cut to
// "12-3".
void MainWindowTest::answerFilter_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char* name, const char* before, Entry entry, const char* entered,
                        const char* expected) {
        QTest::newRow(name) << QString::fromUtf8(before) << int(entry) << QString::fromUtf8(entered)
                            << QString::fromUtf8(expected);
    };
    row("letter dropped, fifth refused", "", Entry::Typed, "12A-34", "12-3");
    row("minus inside", "", Entry::Typed, "1-2", "1-2");
    row("only minus signs", "", Entry::Typed, "--", "--");
    row("nothing but junk", "", Entry::Typed, "a b.+*", "");
    row("full-width digits taken as digits", "", Entry::Typed, "１２", "12");
    row("full-width minus and minus sign", "", Entry::Typed, "－１−２", "-1-2");
    row("other full-width signs dropped", "", Entry::Typed, "＋．ｅ　", "");
    row("full box refuses", "", Entry::Typed, "98765", "9876");
    row("full box refuses at the start", "1234", Entry::TypedAtStart, "5", "1234");
    row("insert at the start", "234", Entry::TypedAtStart, "1", "1234");
    row("paste filtered before the limit", "", Entry::Pasted, "12A-34", "12-3");
    row("long paste held to four", "", Entry::Pasted, "31415926535897932384", "3141");
    row("paste into a partly filled box", "12", Entry::Pasted, " 3 4 5 ", "1234");
    row("paste of junk", "7", Entry::Pasted, "answer", "7");
    row("full-width paste held to four", "", Entry::Pasted, "９８７６５", "9876");
    row("input method commit", "", Entry::InputMethod, "５x6-", "56-");
    row("input method full-width commit", "", Entry::InputMethod, "９－１４", "9-14");
    row("input method commit held to four", "99", Entry::InputMethod, "123", "9912");
}

// filtered is given the earlier text, the new text and the cursor position. The null character is
// dropped, leaving "--7", and the cursor stays at 1 because nothing before it was removed.
void MainWindowTest::answerFilterKeepsNoStrayCharacter() {
    // Qt 6.4's undo, its cursor out of step with its history, restored "--7" as "--7" and a null
    // character behind a cursor standing after the first "-"; the box must not keep it.
    int position = 1;
    const QString kept = AnswerFilter::filtered(QStringLiteral("--7"),
                                                QStringLiteral("--7") + QChar(u'\0'), position);
    QCOMPARE(kept, QStringLiteral("--7"));
    QCOMPARE(position, 1);
}

// The filter is tested after the test starts, when the box takes input. before is typed plainly
// and checked first, so only entered goes through the chosen path.
void MainWindowTest::answerFilter() {
    QFETCH(QString, before);
    QFETCH(int, entry);
    QFETCH(QString, entered);
    DrillFixture drill;
    drill.click(按钮开始);
    auto* box = drill.get<QLineEdit>(编辑框结果);
    QTest::keyClicks(box, before);
    QCOMPARE(box->text(), before);

    switch (Entry(entry)) {
    case Entry::Typed:
        type(box, entered);
        break;
    case Entry::TypedAtStart:
        QTest::keyClick(box, Qt::Key_Home);
        type(box, entered);
        break;
    case Entry::Pasted:
        // Pasting goes through the system clipboard and the platform's Paste shortcut, so the text
        // arrives as one insertion.
        QGuiApplication::clipboard()->setText(entered);
        QTest::keySequence(box, QKeySequence::Paste);
        break;
    case Entry::InputMethod: {
        // A commit string sent straight to the box stands for an input method finishing a
        // composition.
        QInputMethodEvent commit;
        commit.setCommitString(entered);
        QApplication::sendEvent(box, &commit);
        break;
    }
    }
    QTEST(box->text(), "expected");
    // No entry path may count an answer.
    QCOMPARE(drill.state.answeredCount, 0); // no key here submits
}

// The answer box must tell input methods that it takes none, whichever of the two ways a framework
// asks.
void MainWindowTest::answerBoxTakesNoInputMethod() {
    DrillFixture drill;
    drill.click(按钮开始);
    QWidget* box = drill.widget(编辑框结果);
    QCOMPARE(QApplication::focusObject(), box);
    // Input method frameworks ask the focus object in one of two ways.
    QVERIFY(!QGuiApplication::inputMethod()->queryFocusObject(Qt::ImEnabled, {}).toBool());
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImMaximumTextLength);
    QApplication::sendEvent(box, &query);
    QVERIFY(!query.value(Qt::ImEnabled).toBool());
    // Everything else the box still tells as a line edit does.
    QVERIFY(query.value(Qt::ImMaximumTextLength).isValid());
}

void MainWindowTest::programTextsAreNotFiltered() {
    DrillFixture drill;
    drill.click(按钮开始);
    // Text the program writes goes around the filter: six characters, a letter among them, stay as
    // written.
    drill.controls.writeText(WindowName::MainWindow, 编辑框结果, "12a345");
    QCOMPARE(drill.text(编辑框结果), QStringLiteral("12a345"));
}

void MainWindowTest::enterInTheAnswerBoxSubmitsOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("Alt+keypad Enter")
        << int(Qt::Key_Enter) << int(Qt::AltModifier | Qt::KeypadModifier);
}

// Every Enter, from the keypad or with Ctrl, Shift or Alt, submits the right answer exactly once.
// The box is emptied and keeps the focus.
void MainWindowTest::enterInTheAnswerBoxSubmitsOnce() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    DrillFixture drill;
    drill.click(按钮开始);
    QWidget* box = drill.widget(编辑框结果);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QString::number(drill.rightAnswer()));
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(drill.state.answeredCount, 1);
    QCOMPARE(drill.state.correctCount, 1);
    QCOMPARE(drill.text(编辑框结果), QString());
    QCOMPARE(QApplication::focusWidget(), box);
}

// Return and keypad Enter on the focused start button start nothing: the button stays enabled and
// 时钟1 keeps period 0. Space clicks it, which disables the button and gives 时钟1 its period of 200.
void MainWindowTest::enterOnAButtonDoesNothing() {
    DrillFixture drill;
    QWidget* start = drill.widget(按钮开始);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    QTest::keyClick(start, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(drill.enabled(按钮开始));
    QCOMPARE(drill.period(时钟1), 0);
    QTest::keyClick(start, Qt::Key_Space); // Space clicks it
    QVERIFY(!drill.enabled(按钮开始));
    QCOMPARE(drill.period(时钟1), 200);
}

void MainWindowTest::escapeClosesFromAnyControl_data() {
    QTest::addColumn<QString>("control");
    for (const char* name :
         {"编辑框结果", "组合框运算方式", "组合框最大数", "组合框总时长", "选择框1",
          "组合框单题时长", "按钮开始", "按钮下一题", "按钮测试结果", "按钮重置"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

// Esc closes the window from each control during a test and counts no answer, even when typed in
// the answer box.
void MainWindowTest::escapeClosesFromAnyControl() {
    QFETCH(QString, control);
    DrillFixture drill;
    drill.click(按钮开始);
    // 选择框1 is enabled here too, alongside the target.
    drill.widget(选择框1)->setEnabled(true);
    QWidget* target = drill.widget(control.toStdString());
    // Controls disabled in this phase are enabled here to show that the key never gets past the
    // window, whichever control holds the focus.
    target->setEnabled(true);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(drill.window.isNull());
    QCOMPARE(drill.state.answeredCount, 0);
}

// Esc with Shift, Ctrl or Alt sent to 重置 must leave the window open.
void MainWindowTest::escapeWithAModifierDoesNotClose() {
    DrillFixture drill;
    for (auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        QTest::keyClick(drill.widget(按钮重置), Qt::Key_Escape, modifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!drill.window.isNull());
    QVERIFY(drill.window->isVisible());
}

// The test starts with per-question timing and 20 ticks under way, and one digit typed. Esc then
// closes the window at once, without a message.
void MainWindowTest::escapeMidTestEndsWithoutAMessage() {
    DrillFixture drill;
    drill.get<QCheckBox>(选择框1)->click();
    drill.click(按钮开始);
    drill.testTicks(20);
    QTest::keyClicks(drill.widget(编辑框结果), QStringLiteral("1"));
    QTest::keyClick(drill.widget(编辑框结果), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(drill.window.isNull());
    // No window is left open, so the event loop ends and with it the program.
    for (QWidget* topLevel : QApplication::topLevelWidgets())
        QVERIFY2(!topLevel->isVisible(), qPrintable(topLevel->objectName()));
    QTest::qWait(450); // two periods: no tick may come any more
    // No message, no answer and no summary may come from the closed window or its timers.
    QVERIFY(drill.messages.empty());
    QCOMPARE(drill.state.answeredCount, 0);
    QVERIFY(drill.state.summaryValues.empty());
}

// With per-question timing on and a test running, Tab goes from the answer box through the
// settings, 下一题 and 重置, and back to the answer box. Shift+Tab from there goes back to 重置.
void MainWindowTest::tabFollowsTheScreen() {
    DrillFixture drill;
    drill.get<QCheckBox>(选择框1)->click(); // enables the per-question drop-down
    drill.click(按钮开始);
    // 按钮开始 and 按钮测试结果 are not in the cycle.
    const std::string_view order[] = {组合框运算方式, 组合框最大数, 组合框总时长, 选择框1,
                                      组合框单题时长, 按钮下一题,   按钮重置,     编辑框结果};
    QCOMPARE(QApplication::focusWidget(), drill.widget(编辑框结果));
    for (std::string_view name : order) {
        // Each Tab goes to whatever holds the focus now, so one wrong step fails at that control's
        // name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), drill.widget(按钮重置));
    QCOMPARE(drill.state.answeredCount, 0); // Tab in the answer box submits nothing
}

void MainWindowTest::qtOwnTextsAreChinese() {
    // The answer box's context menu comes from Qt; the test runs in the C locale.
    DrillFixture drill;
    auto* answer = qobject_cast<QLineEdit*>(drill.widget(编辑框结果));
    QVERIFY(answer);
    // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(answer->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    const QString all = texts.join(QLatin1Char(' '));
    // Undo, Copy, Paste and Select All must appear in Chinese, and the English "Copy" must not
    // appear at all.
    for (const char* chinese : {"撤消", "复制", "粘贴", "全选"})
        QVERIFY2(all.contains(QString::fromUtf8(chinese)), qPrintable(all));
    QVERIFY2(!all.contains(QLatin1String("Copy")), qPrintable(all));
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
