#include "ui/main_window.h"

#include "engine/answer_evaluation.h"
#include "engine/test_flow.h"
#include "runtime/control_names.h"
#include "runtime/precise_timer.h"
#include "runtime/progress_bar.h"
#include "runtime/qt_controls.h"
#include "runtime/wayland_title_bar.h"
#include "ui/answer_box.h"
#include "ui/results_window.h"
#include "ui/screen_reader.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace varnoq {

using namespace names;
using widgets::makeLabel;
using widgets::qtext;

namespace {

constexpr int SMALL = 12;
constexpr int LARGE = 56;

template <class Control> Control* child(QWidget* window, std::string_view name) {
    return window->findChild<Control*>(qtext(name));
}

QPushButton* makeButton(QWidget* parent, const LayoutScale& scale, std::string_view name,
                        const QRect& design, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(qtext(name));
    button->setGeometry(scale.toPixels(design));
    button->setFont(widgets::yaheiFont(scale.toPixels(SMALL)));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

MainWindow::MainWindow(Engine& engine, QtControls& controls)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      engine_(engine), controls_(controls) {
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Varnoq"));
    setWindowIcon(widgets::programIcon());
    setFixedSize(scale_.toPixels(CLIENT_SIZE));
    widgets::useButtonFace(this);

    buildQuestion();
    buildSettings();
    buildCounts();
    buildButtons();
    new PreciseTimer(qtext(时钟1), this);
    new PreciseTimer(qtext(时钟单题2), this);

    widgets::useInstalledFaces(this);

    setTabOrder();
    wireEvents();
    describeForScreenReaders();
    useOwnTitleBarOnWayland(this);
    // The window system's frame around the grown client area stays as it is.
    screenFit_ = ScreenFit(size() + (OUTER_SIZE - CLIENT_SIZE), size());
    controls_.registerWindow(WindowName::MainWindow, this);
    controls_.setTextWrittenObserver([this](WindowName window, std::string_view control) {
        if (window != WindowName::MainWindow)
            return;
        if (control == 标签框数字1 || control == 标签框运算符1 || control == 标签框数字2) {
            describeQuestion();
            narrator_->questionChanged();
        } else if (control == 标签正确数 || control == 标签错误数) {
            narrator_->answered(control == 标签正确数);
        }
    });
}

MainWindow::~MainWindow() {
    controls_.setTextWrittenObserver({});
    controls_.unregisterWindow(WindowName::MainWindow);
}

void MainWindow::describeForScreenReaders() {
    // Controls without a text of their own are named; labels that show a number keep it as what
    // is read, and say what the number is in their description.
    const std::pair<std::string_view, const char*> names[] = {
        {进度条1, "测试用时"},          {进度条2, "本题用时"},
        {组合框运算方式, "运算方式"},   {组合框最大数, "题目中最大数"},
        {组合框总时长, "测试时长(秒)"}, {组合框单题时长, "单题时长(秒)"},
    };
    for (const auto& [control, name] : names)
        child<QWidget>(this, control)->setAccessibleName(QString::fromUtf8(name));
    // Qt reads out a drop-down's current item as its name; its caption comes as the label that
    // a screen reader announces with it.
    const std::pair<std::string_view, std::string_view> captions[] = {
        {标签2, 组合框运算方式}, {标签1, 组合框最大数},   {标签5, 组合框总时长},
        {标签3, 选择框1},        {标签4, 组合框单题时长},
    };
    for (const auto& [caption, control] : captions)
        child<QLabel>(this, caption)->setBuddy(child<QWidget>(this, control));
    const std::pair<std::string_view, const char*> descriptions[] = {
        {标签框数字1, "第一个数"}, {标签框运算符1, "运算符"}, {标签框数字2, "第二个数"},
        {标签框等号, "等号"},      {标签总题数, "题数"},      {标签正确数, "正确题数"},
        {标签错误数, "错误题数"},
    };
    for (const auto& [control, description] : descriptions)
        child<QWidget>(this, control)->setAccessibleDescription(QString::fromUtf8(description));

    auto* announcer = new Announcer(this);
    speakDropDownValues(
        announcer, {child<QComboBox>(this, 组合框运算方式), child<QComboBox>(this, 组合框最大数),
                    child<QComboBox>(this, 组合框总时长), child<QComboBox>(this, 组合框单题时长)});
    const auto question = [this] {
        const auto shown = [this](std::string_view label) {
            return child<QLabel>(this, label)->text();
        };
        return spoken::question(shown(标签框数字1), shown(标签框运算符1), shown(标签框数字2));
    };
    // After each answer the announcer says the verdict and the next question in one utterance.
    // Qt 6.4 passes a changed description on as an object reference, where Orca 43 expects the
    // new text, and says nothing. Orca 48, with Qt 6.8, says a changed description of the focused
    // control, but keeps one it has read for up to two seconds and reads that one, not the
    // current one, when the control takes the focus: as 下一题 handed the focus back to the
    // answer box, a narration written there came out one or two answers old.
    narrator_ = new TestNarrator(this, question,
                                 [announcer](const QString& text) { announcer->say(text); });
}

void MainWindow::describeQuestion() {
    // Orca 43's Where Am I in the answer box, where the focus is during a test, repeats the whole
    // question. Orca 48 would read the question that was there before as the answer box takes
    // the focus back (see describeForScreenReaders): from Qt 6.8 on, the narration alone says it.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    const auto shown = [this](std::string_view label) {
        return child<QLabel>(this, label)->text();
    };
    const QString first = shown(标签框数字1);
    QString question;
    if (!first.isEmpty())
        question =
            QStringLiteral("%1 %2 %3 =").arg(first, shown(标签框运算符1), shown(标签框数字2));
    child<QWidget>(this, 编辑框结果)->setAccessibleDescription(question);
#endif
}

void MainWindow::buildQuestion() {
    const QFont large = widgets::yaheiFont(scale_.toPixels(LARGE));
    const QFont largeDefault = widgets::defaultFaceFont(scale_.toPixels(LARGE));
    const auto label = [this](std::string_view name, QRect design, const QString& text,
                              const QFont& font) {
        makeLabel(this, qtext(name), scale_.toPixels(design), text, Qt::AlignHCenter)
            ->setFont(font);
    };
    label(标签框数字1, {20, 15, 120, 80}, {}, large);
    label(标签框运算符1, {167, 35, 40, 40}, {}, largeDefault);
    label(标签框数字2, {234, 15, 120, 80}, {}, large);
    label(标签框等号, {381, 35, 40, 40}, QStringLiteral("="), largeDefault);

    auto* answer = new AnswerBox(qtext(编辑框结果), this);
    answer->setGeometry(scale_.toPixels(QRect(447, 15, 130, 80)));
    answer->setFont(largeDefault);
    answer->setAlignment(Qt::AlignCenter);
    answer->setAccessibleName(QStringLiteral("答案"));
    Engine& engine = engine_;
    connect(answer, &AnswerBox::enterPressed, this, [&engine] { submitAnswer(engine); });

    auto* questionBar = new ProgressBar(qtext(进度条2), ProgressBar::Look::Segmented, this);
    questionBar->setGeometry(scale_.toPixels(QRect(447, 100, 130, 10)));
    questionBar->hide();
    auto* testBar = new ProgressBar(qtext(进度条1), ProgressBar::Look::Continuous, this);
    testBar->setGeometry(scale_.toPixels(QRect(17, 115, 560, 10)));
    testBar->writeMaximum(10);
}

void MainWindow::buildCounts() {
    const QRect design(352, 140, 225, 40);
    auto* box = widgets::makeUntitledGroupBox(this, qtext(分组框答题情况), design, scale_);

    const QFont small = widgets::yaheiFont(scale_.toPixels(SMALL));
    const auto label = [&](std::string_view name, QRect geometry, const QString& text,
                           Qt::Alignment alignment) {
        makeLabel(box, qtext(name), scale_.toPixels(geometry, design.topLeft()), text, alignment)
            ->setFont(small);
    };
    label(标签6, {3, 12, 40, 20}, QStringLiteral("题数："), Qt::AlignRight);
    label(标签总题数, {50, 12, 30, 20}, {}, Qt::AlignLeft);
    label(标签7, {88, 12, 25, 20}, QStringLiteral("√："), Qt::AlignRight);
    label(标签正确数, {119, 12, 30, 20}, {}, Qt::AlignLeft);
    label(标签8, {157, 12, 25, 20}, QStringLiteral("×："), Qt::AlignRight);
    label(标签错误数, {189, 12, 30, 20}, {}, Qt::AlignLeft);
}

void MainWindow::buildSettings() {
    const QRect design(17, 140, 320, 160);
    auto* box = new widgets::GroupBox(qtext(分组框设置), QStringLiteral("设置"),
                                      scale_.toPixels(design), this);

    const QFont small = widgets::yaheiFont(scale_.toPixels(SMALL));
    const auto place = [&](QRect geometry) { return scale_.toPixels(geometry, design.topLeft()); };
    const auto caption = [&](std::string_view name, QRect geometry, const QString& text) {
        makeLabel(box, qtext(name), place(geometry), text, Qt::AlignLeft)->setFont(small);
    };
    const int droppedHeight = scale_.toPixels(widgets::DropDownList::DROPPED_HEIGHT);
    const auto makeDropDown = [&](QWidget* parent, std::string_view name, QRect geometry,
                                  const QStringList& items, int selected) {
        return new widgets::DropDownList(qtext(name), place(geometry), items, selected, parent,
                                         droppedHeight);
    };
    caption(标签2, {5, 44, 80, 20}, QStringLiteral("运算方式："));
    makeDropDown(box, 组合框运算方式, {92, 44, 70, 20},
                 {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("×"),
                  QStringLiteral("÷"), QStringLiteral("+、-"), QStringLiteral("×、÷")},
                 0);
    caption(标签1, {5, 108, 80, 20}, QStringLiteral("题目中最大数："));
    makeDropDown(box, 组合框最大数, {92, 108, 70, 20},
                 {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
                  QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("1000")},
                 1);
    caption(标签5, {180, 44, 80, 20}, QStringLiteral("测试时长(秒)："));
    makeDropDown(box, 组合框总时长, {265, 44, 48, 20},
                 {QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("120"),
                  QStringLiteral("180"), QStringLiteral("300"), QStringLiteral("600")},
                 0);
    caption(标签3, {180, 76, 80, 20}, QStringLiteral("启用单题计时："));
    auto* perQuestion = new QCheckBox(QStringLiteral("是"), box);
    perQuestion->setObjectName(qtext(选择框1));
    perQuestion->setGeometry(place({265, 76, 48, 20}));
    perQuestion->setFont(small);
    perQuestion->setChecked(false);
    widgets::useButtonFace(perQuestion);
    caption(标签4, {180, 108, 80, 20}, QStringLiteral("单题时长(秒)："));
    makeDropDown(box, 组合框单题时长, {265, 108, 48, 20},
                 {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                  QStringLiteral("20"), QStringLiteral("30")},
                 0)
        ->setEnabled(false);
}

void MainWindow::buildButtons() {
    makeButton(this, scale_, 按钮开始, {362, 210, 90, 30}, QStringLiteral("开始"));
    makeButton(this, scale_, 按钮下一题, {477, 210, 90, 30}, QStringLiteral("下一题(Enter)"));
    makeButton(this, scale_, 按钮测试结果, {362, 260, 90, 30}, QStringLiteral("测试结果"));
    makeButton(this, scale_, 按钮重置, {477, 260, 90, 30}, QStringLiteral("重置"));
}

void MainWindow::setTabOrder() {
    // Top to bottom: the answer, the settings column by column, then the buttons row by row.
    const std::string_view order[] = {编辑框结果,   组合框运算方式, 组合框最大数, 组合框总时长,
                                      选择框1,      组合框单题时长, 按钮开始,     按钮下一题,
                                      按钮测试结果, 按钮重置};
    QWidget* previous = nullptr;
    for (std::string_view name : order) {
        QWidget* current = child<QWidget>(this, name);
        current->setFocusPolicy(Qt::StrongFocus);
        current->installEventFilter(this);
        if (previous)
            QWidget::setTabOrder(previous, current);
        previous = current;
    }
    installEventFilter(this);
}

void MainWindow::wireEvents() {
    Engine& engine = engine_;
    connect(child<QPushButton>(this, 按钮开始), &QPushButton::clicked, this,
            [&engine] { startTest(engine); });
    connect(child<QPushButton>(this, 按钮下一题), &QPushButton::clicked, this,
            [&engine] { submitAnswer(engine); });
    connect(child<QPushButton>(this, 按钮重置), &QPushButton::clicked, this,
            [&engine] { resetTest(engine); });
    connect(child<QPushButton>(this, 按钮测试结果), &QPushButton::clicked, this,
            [this] { openResultsWindow(engine_, controls_); });
    connect(child<QCheckBox>(this, 选择框1), &QCheckBox::clicked, this,
            [&engine] { perQuestionTimingToggled(engine); });
    connect(child<PreciseTimer>(this, 时钟1), &PreciseTimer::ticked, this,
            [&engine] { testTimerTick(engine); });
    connect(child<PreciseTimer>(this, 时钟单题2), &PreciseTimer::ticked, this, [this] {
        const std::int32_t answered = engine_.state.answeredCount;
        questionTimerTick(engine_);
        if (engine_.state.answeredCount != answered)
            narrator_->timedOut();
    });
}

namespace {

bool isInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

} // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // While the results window or a message box is open this window takes no input, whichever
    // way the input arrives.
    if (isInput(event)) {
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != this)
            return true;
    }
    // The window looks at every key before the focused control: Esc alone closes it. It acts on
    // the shortcut check that comes before the key press, where an open list claims Esc first;
    // the press itself then goes no further, also when it reaches this window after the list
    // has closed (Weston 10 sends the keys to the main window while a list is open).
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            if (event->type() == QEvent::ShortcutOverride) {
                key->accept();
                close();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // No tick may run between closing and the end of the event loop.
    child<PreciseTimer>(this, 时钟1)->setPeriod(0);
    child<PreciseTimer>(this, 时钟单题2)->setPeriod(0);
    event->accept();
}

void MainWindow::placeOnScreen() {
    screenFit_.place(*this);
    setFixedSize(screenFit_.size());
}

// The window system's frame is known only once the window is shown.
void MainWindow::keepOnScreen() {
    if (screenFit_.frameChanged(*this))
        setFixedSize(screenFit_.size());
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keepOnScreen();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    keepOnScreen();
}

MainWindow* openMainWindow(Engine& engine, QtControls& controls) {
    auto* window = new MainWindow(engine, controls);
    window->placeOnScreen();
    mainWindowCreated(engine);
    window->show();
    return window;
}

} // namespace varnoq
