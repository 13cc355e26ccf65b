#include "tests/support/drill_fixture.h"
#include "engine/test_flow.h"
#include "runtime/precise_timer.h"
#include "runtime/report_list.h"
#include "ui/results_window.h"

#include <QAccessible>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace varnoq;
using namespace varnoq::names;
using varnoq::testing::DrillFixture;

namespace {

QAccessibleInterface* readerView(DrillFixture& drill, std::string_view control) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(drill.widget(control));
    Q_ASSERT(view);
    return view;
}

// What the program has a screen reader say by itself while it lives: from Qt 6.8 on, the texts
// of its announcements; before, the texts of the notifications it shows, which Qt's bridge passes
// on to the screen reader as they are shown. (Offscreen there is no bridge to listen to.)
class Listener : public QObject {
public:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Listener() {
        current = this;
        previous = QAccessible::installUpdateHandler(&Listener::update);
    }
    ~Listener() override {
        QAccessible::installUpdateHandler(previous);
        current = nullptr;
    }
#else
    Listener() { qApp->installEventFilter(this); }
    ~Listener() override { qApp->removeEventFilter(this); }
#endif
    // What was said since the last call, once the events under way are done.
    QStringList take() {
        for (int n = 0; n < 3; ++n)
            QCoreApplication::processEvents();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        for (const auto& [index, list] : std::exchange(focusedLists, {}))
            said[index] = spokenValue(list);
#endif
        return std::exchange(said, {});
    }
    QStringList said;

protected:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    static void update(QAccessibleEvent* event) {
        if (!current)
            return;
        // A changed description of the focused control is said too (Orca 48), unless empty or
        // the same as the one last known.
        if (event->type() == QAccessible::DescriptionChanged && event->object() &&
            event->object() == QApplication::focusWidget()) {
            const QString text = event->accessibleInterface()->text(QAccessible::Description);
            QString& last = current->descriptions[event->object()];
            if (!text.isEmpty() && text != last)
                current->said << text;
            last = text;
            current->readDescriptions.insert(event->object(), text);
            return;
        }
        if (event->type() == QAccessible::Focus) {
            QAccessibleInterface* view = event->accessibleInterface();
            if (view && view->role() == QAccessible::ComboBox) {
                // A drop-down that takes the focus is said with its value, as the screen reader
                // finds it once the events under way are done (see take()).
                current->focusedLists.append({int(current->said.size()), event->object()});
                current->said << QString();
            } else if (view) {
                // Another control is said with its description: the one read last, if any, in
                // place of the current one (Orca 48 keeps a description it has read for up to
                // two seconds). The current one is known from then on.
                const QString text = view->text(QAccessible::Description);
                const QString read = current->readDescriptions.value(event->object(), text);
                if (!read.isEmpty())
                    current->said << read;
                current->readDescriptions.insert(event->object(), read);
                current->descriptions[event->object()] = text;
            }
            return;
        }
        if (event->type() != QAccessible::Announcement)
            return;
        // An announcer that could be seen or focused is marked, so that no comparison passes.
        QString text = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
        QAccessibleInterface* view = event->accessibleInterface();
        if (!view || !view->rect().isEmpty() || view->state().focusable)
            text += " (takes room or the focus)";
        current->said << text;
    }
    static inline Listener* current = nullptr;
    QHash<QObject*, QString> descriptions;                 // last known
    QHash<QObject*, QString> readDescriptions;             // as Orca 48 keeps them
    QList<std::pair<int, QPointer<QObject>>> focusedLists; // where in `said`, which list
    QAccessible::UpdateHandler previous = nullptr;

    // The value in words where the list gives one ("valuetext"), else the item shown.
    static QString spokenValue(QObject* list) {
        QAccessibleInterface* view = list ? QAccessible::queryAccessibleInterface(list) : nullptr;
        if (!view)
            return QStringLiteral("(gone)");
        QString value;
        if (QAccessibleAttributesInterface* attributes = view->attributesInterface())
            value = attributes->attributeValue(QAccessible::Attribute::Custom)
                        .value<QHash<QString, QString>>()
                        .value(QStringLiteral("valuetext"));
        return value.isEmpty() ? view->text(QAccessible::Value) : value;
    }
#endif
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(watched);
            if (view && view->role() == QAccessible::Notification) {
                // Under a status bar the screen reader leaves out the word "notification". A
                // notice that could be seen or focused is marked, so that no comparison passes.
                QString text = view->text(QAccessible::Name);
                if (view->parent()->role() != QAccessible::StatusBar)
                    text += " (not in a status bar)";
                if (!view->rect().isEmpty() || view->state().focusable)
                    text += " (takes room or the focus)";
                said << text;
            }
        }
        return false;
    }
};

QString spokenQuestion(DrillFixture& drill) {
    static const QHash<QString, QString> words{{"+", "加"}, {"-", "减"}, {"×", "乘"}, {"÷", "除以"}};
    return QStringLiteral("%1 %2 %3 等于")
        .arg(drill.text(标签框数字1), words.value(drill.text(标签框运算符1)), drill.text(标签框数字2));
}

} // namespace

// What a screen reader finds in the main window, through Qt's accessibility tree.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void controlsAreNamed_data();
    void controlsAreNamed();
    void statesFollowThePhase();
    void countsAreReadAsNumbers();
    void questionIsReadAsAWhole();
    void answersAreSaid_data();
    void answersAreSaid();
    void sameWordsAreSaidAgain();
    void dropDownValuesAreSaid_data();
    void dropDownValuesAreSaid();
    void resultsAreSaidOnOpening();
};

void AccessibilityTest::controlsAreNamed_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("labelledBy");
    const auto row = [](const char* control, QAccessible::Role role, const char* name,
                        const char* description, const char* labelledBy = "") {
        QTest::newRow(control) << QString::fromUtf8(control) << int(role) << QString::fromUtf8(name)
                               << QString::fromUtf8(description) << QString::fromUtf8(labelledBy);
    };
    row("编辑框结果", QAccessible::EditableText, "答案", "");
    row("进度条1", QAccessible::ProgressBar, "测试用时", "");
    row("进度条2", QAccessible::ProgressBar, "本题用时", "");
    row("组合框运算方式", QAccessible::ComboBox, "+", "", "运算方式：");
    row("组合框最大数", QAccessible::ComboBox, "20", "", "题目中最大数：");
    row("组合框总时长", QAccessible::ComboBox, "30", "", "测试时长(秒)：");
    row("组合框单题时长", QAccessible::ComboBox, "5", "", "单题时长(秒)：");
    row("选择框1", QAccessible::CheckBox, "是", "", "启用单题计时：");
    row("按钮开始", QAccessible::Button, "开始", "");
    row("按钮下一题", QAccessible::Button, "下一题(Enter)", "");
    row("标签框等号", QAccessible::StaticText, "=", "等号");
    row("标签6", QAccessible::StaticText, "题数：", "");
}

void AccessibilityTest::controlsAreNamed() {
    QFETCH(QString, control);
    QFETCH(int, role);
    DrillFixture drill;
    QAccessibleInterface* view = readerView(drill, control.toStdString());
    QCOMPARE(int(view->role()), role);
    QFETCH(QString, name);
    QFETCH(QString, labelledBy);
    if (role == QAccessible::ComboBox && QSysInfo::productType() == QLatin1String("windows")) {
        // Qt for Windows names a drop-down after its label, less the colon, for the screen
        // readers there, and gives the chosen item as its value.
        QCOMPARE(view->text(QAccessible::Name) + QStringLiteral("："), labelledBy);
        QCOMPARE(view->text(QAccessible::Value), name);
    } else if (role == QAccessible::ComboBox && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)) {
        // From Qt 6.8 on, our drop-downs are named after their label, less the colon, so that
        // the item shown is not said as a name too (see dropDownValuesAreSaid for the value).
        QCOMPARE(view->text(QAccessible::Name) + QStringLiteral("："), labelledBy);
    } else {
        QCOMPARE(view->text(QAccessible::Name), name);
    }
    QTEST(view->text(QAccessible::Description), "description");
    // The group box labels everything in it too; the caption must be among the labels.
    QStringList labels;
    for (const auto& [other, relation] : view->relations(QAccessible::Label))
        if (other->object() != drill.widget(分组框设置))
            labels << other->text(QAccessible::Name);
    QCOMPARE(labels, labelledBy.isEmpty() ? QStringList() : QStringList{labelledBy});
}

void AccessibilityTest::statesFollowThePhase() {
    DrillFixture drill;
    QVERIFY(readerView(drill, 编辑框结果)->state().disabled);
    QVERIFY(readerView(drill, 按钮下一题)->state().disabled);
    QVERIFY(!readerView(drill, 按钮开始)->state().disabled);
    QVERIFY(readerView(drill, 按钮重置)->state().focused);
    QVERIFY(readerView(drill, 进度条2)->state().invisible);
    QVERIFY(!readerView(drill, 选择框1)->state().checked);

    drill.get<QCheckBox>(选择框1)->click();
    drill.click(按钮开始);
    QVERIFY(readerView(drill, 选择框1)->state().checked);
    QVERIFY(!readerView(drill, 进度条2)->state().invisible);
    QVERIFY(!readerView(drill, 编辑框结果)->state().disabled);
    QVERIFY(readerView(drill, 编辑框结果)->state().focused);
    QVERIFY(readerView(drill, 按钮开始)->state().disabled);
}

void AccessibilityTest::countsAreReadAsNumbers() {
    DrillFixture drill;
    drill.click(按钮开始);
    drill.answer(QString::number(drill.rightAnswer()));
    drill.answer(QString::number(drill.rightAnswer()));
    drill.answer(QStringLiteral("-"));
    const auto read = [&](std::string_view label) {
        QAccessibleInterface* view = readerView(drill, label);
        return view->text(QAccessible::Description) + "：" + view->text(QAccessible::Name);
    };
    QCOMPARE(read(标签总题数), QStringLiteral("题数：3"));
    QCOMPARE(read(标签正确数), QStringLiteral("正确题数：2"));
    QCOMPARE(read(标签错误数), QStringLiteral("错误题数：1"));
}

void AccessibilityTest::questionIsReadAsAWhole() {
    DrillFixture drill;
    drill.choose(组合框运算方式, QStringLiteral("×、÷"));
    drill.choose(组合框最大数, QStringLiteral("100"));
    drill.click(按钮开始);
    for (int n = 0; n < 10; ++n) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // No description: Orca 48 would read an old one as the answer box takes the focus back.
        QCOMPARE(readerView(drill, 编辑框结果)->text(QAccessible::Description), QString());
#else
        const QString shown = QStringLiteral("%1 %2 %3 =")
                                  .arg(drill.text(标签框数字1), drill.text(标签框运算符1),
                                       drill.text(标签框数字2));
        QCOMPARE(readerView(drill, 编辑框结果)->text(QAccessible::Description), shown);
#endif
        drill.answer(QStringLiteral("1"));
    }
    drill.click(按钮重置);
    QCOMPARE(readerView(drill, 编辑框结果)->text(QAccessible::Description), QString());
}

void AccessibilityTest::answersAreSaid_data() {
    QTest::addColumn<QString>("operations");
    QTest::addColumn<QString>("answer"); // "right", "wrong", a typed text, or "time-out"
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<bool>("byButton"); // with 下一题, which takes the focus and hands it back
    QTest::newRow("right") << "+" << "right" << "对" << false;
    QTest::newRow("wrong") << "-" << "wrong" << "错" << false;
    QTest::newRow("empty") << "+、-" << "" << "错" << false;
    QTest::newRow("only a minus sign") << "×" << "-" << "错" << false;
    QTest::newRow("right, multiplying or dividing") << "×、÷" << "right" << "对" << false;
    QTest::newRow("time-out") << "÷" << "time-out" << "超时，错" << false;
    QTest::newRow("right, with 下一题") << "+" << "right" << "对" << true;
    QTest::newRow("wrong, with 下一题") << "×、÷" << "wrong" << "错" << true;
}

void AccessibilityTest::answersAreSaid() {
    QFETCH(QString, operations);
    QFETCH(QString, answer);
    DrillFixture drill;
    drill.choose(组合框运算方式, operations);
    drill.get<QCheckBox>(选择框1)->click();
    Listener listener;

    drill.click(按钮开始);
    // The first question, as soon as the test starts.
    QCOMPARE(listener.take(), QStringList{spokenQuestion(drill)});

    for (int n = 0; n < 8; ++n) {
        if (answer == "time-out") {
            auto* timer = drill.get<PreciseTimer>(时钟单题2);
            for (int tick = 0; tick <= 5 * TICKS_PER_SECOND; ++tick)
                emit timer->ticked();
        } else {
            const QString right = QString::number(drill.rightAnswer());
            const QString typed =
                answer == "right" ? right : answer == "wrong" ? right + "1" : answer;
            QFETCH(bool, byButton);
            if (byButton) {
                drill.get<QLineEdit>(编辑框结果)->setText(typed);
                drill.widget(按钮下一题)->setFocus(Qt::BacktabFocusReason);
                QCOMPARE(QApplication::focusWidget(), drill.widget(按钮下一题));
                QCOMPARE(listener.take(), QStringList());
                drill.click(按钮下一题);
            } else {
                drill.answer(typed);
            }
        }
        // The verdict and the next question, in one utterance, the focus left where it was or
        // handed back.
        QFETCH(QString, verdict);
        QCOMPARE(listener.take(), QStringList{verdict + "。" + spokenQuestion(drill)});
        QCOMPARE(QApplication::focusWidget(), drill.widget(编辑框结果));
    }

    drill.click(按钮重置);
    QCOMPARE(listener.take(), QStringList());
}

void AccessibilityTest::sameWordsAreSaidAgain() {
    // The screen reader speaks a notification when it is shown: the same words twice must show
    // it twice, or the second time is silent.
    DrillFixture drill;
    drill.click(按钮开始);
    Listener listener;
    for (int n = 0; n < 3; ++n) {
        drill.controls.writeText(WindowName::MainWindow, 标签框数字1, "7");
        QCOMPARE(listener.take(), QStringList{spokenQuestion(drill)});
    }
}

void AccessibilityTest::dropDownValuesAreSaid_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("said"); // on the focus, after Down, after Up
    QTest::newRow("operations") << "组合框运算方式" << QStringList{"加法", "减法", "加法"};
    QTest::newRow("largest number") << "组合框最大数" << QStringList{"20", "50", "20"};
    QTest::newRow("test length") << "组合框总时长" << QStringList{"30", "60", "30"};
}

void AccessibilityTest::dropDownValuesAreSaid() {
    QFETCH(QString, control);
    QFETCH(QStringList, said);
    DrillFixture drill;
    QVERIFY(QTest::qWaitForWindowActive(drill.window));
    Listener listener;
    QWidget* list = drill.widget(control.toStdString());
    list->setFocus(Qt::TabFocusReason);
    QCOMPARE(listener.take(), QStringList{said[0]});
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(listener.take(), QStringList{said[1]});
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(listener.take(), QStringList{said[2]});
    // Chosen in the open list: the value once, as the list closes (the screen reader reads the
    // items while it is open).
    auto* dropDown = qobject_cast<QComboBox*>(list);
    dropDown->showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(dropDown->view()->window()));
    QTest::keyClick(dropDown->view(), Qt::Key_Down);
    QCOMPARE(listener.take(), QStringList());
    QTest::keyClick(dropDown->view(), Qt::Key_Return);
    QTRY_VERIFY(!dropDown->view()->isVisible());
    QCOMPARE(listener.take(), QStringList{said[1]});
    // A change the program makes is not the user's: nothing is said.
    list->clearFocus();
    listener.take();
    dropDown->setCurrentIndex(2);
    QCOMPARE(listener.take(), QStringList());
}

void AccessibilityTest::resultsAreSaidOnOpening() {
    DrillFixture drill;
    drill.click(按钮开始);
    drill.answer(QString::number(drill.rightAnswer()));
    drill.answer(QStringLiteral("-1"));
    drill.answer(QString::number(drill.rightAnswer()));
    drill.testTicks(30 * TICKS_PER_SECOND + 1);
    Listener listener;
    listener.take();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<ResultsWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The eight statistics; the current row follows, as the desktop test hears.
        QTRY_COMPARE(listener.said,
                     QStringList{"共3题，对2题，错1题，正确率百分之67，错误率百分之33，用时30秒，"
                                 "每分钟6题，漏答0题"});
        // The list then has the focus, a tab stop, for the arrow keys to read the rows from the
        // first.
        QTRY_VERIFY(window->list()->hasFocus());
        QVERIFY(window->list()->focusPolicy() & Qt::TabFocus);
        QCOMPARE(window->list()->currentIndex().row(), 0);
        checked = true;
        QTest::keyClick(window, Qt::Key_Escape);
    });
    drill.click(按钮测试结果);
    QVERIFY(checked);
}

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
