#include "ui/screen_reader.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <chrono>

namespace varnoq {

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr std::chrono::milliseconds FOCUS_AFTER_ANNOUNCEMENT{300};
#endif

// The notification an Announcer shows to have its text spoken.
class AnnouncerNotice : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

QAccessibleInterface* announcerInterface(const QString&, QObject* object) {
    if (object->metaObject() == &Announcer::staticMetaObject)
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    if (object->metaObject() == &AnnouncerNotice::staticMetaObject)
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

// Set on a drop-down while the focus comes back to it from its open list, until the event is done.
constexpr char BACK_FROM_OPEN_LIST[] = "varnoqBackFromOpenList";

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Qt 6.8 gives a drop-down's shown item as both its name and its value, and Orca 48 says both
// around the role, then our word for the value ("运算方式： + combo box +", "加法"). This one keeps
// the list's own name, which Orca 48 folds into its caption, and offers the value in words as
// "valuetext", which Orca 48 says as the value: "运算方式： combo box 加法".
class DropDownInterface : public QAccessibleWidget, public QAccessibleAttributesInterface {
public:
    explicit DropDownInterface(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text text) const override {
        if (text == QAccessible::Value)
            return spoken::dropDownValue(*list());
        return QAccessibleWidget::text(text);
    }

    // The open list stays the drop-down's child, as Qt has it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction())
            return QAccessibleWidget::doAction(action);
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

    QList<QAccessible::Attribute> attributeKeys() const override {
        return {QAccessible::Attribute::Custom};
    }
    QVariant attributeValue(QAccessible::Attribute key) const override {
        if (key != QAccessible::Attribute::Custom)
            return {};
        return QVariant::fromValue(
            QHash<QString, QString>{{QStringLiteral("valuetext"), spoken::dropDownValue(*list())}});
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(object()); }
};

// Marks the drop-downs that get a DropDownInterface.
constexpr char SPOKEN_DROP_DOWN[] = "varnoqSpokenDropDown";

QAccessibleInterface* dropDownInterface(const QString&, QObject* object) {
    if (auto* list = qobject_cast<QComboBox*>(object);
        list && list->property(SPOKEN_DROP_DOWN).toBool())
        return new DropDownInterface(list);
    return nullptr;
}
#endif

// Has the screen reader present the view's current cell as focused, while the view has the focus.
void focusCurrentCell(QAbstractItemView* view) {
    const QModelIndex current = view->currentIndex();
    QAccessibleInterface* viewInterface = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = viewInterface ? viewInterface->tableInterface() : nullptr;
    if (current.isValid() && view->hasFocus() && table) {
        if (QAccessibleInterface* cell = table->cellAt(current.row(), current.column())) {
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void unseen(QWidget* widget) {
    widget->setGeometry(0, 0, 0, 0);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
    static const bool installed = (QAccessible::installFactory(announcerInterface), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("screenReaderAnnouncer"));
    unseen(this);
    notice_ = new AnnouncerNotice(this);
    unseen(notice_);
    notice_->hide();
}

void Announcer::say(const QString& text) {
    // Closing an open drop-down list both changes its value and gives it the focus back: one
    // value, said once.
    if (text.isEmpty() || (!pending_.isEmpty() && pending_.last() == text))
        return;
    if (pending_.isEmpty() && !itemView_)
        QTimer::singleShot(0, this, &Announcer::showNotice);
    pending_ << text;
}

void Announcer::presentCurrentItem(QAbstractItemView* view) {
    if (pending_.isEmpty() && !itemView_)
        QTimer::singleShot(0, this, &Announcer::showNotice);
    itemView_ = view;
}

void Announcer::showNotice() {
    if (!pending_.isEmpty()) {
        const QString text = pending_.join(QStringLiteral("。"));
        pending_.clear();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.8 passes an announcement on as one, which Orca 48 says as it is; a notification
        // would come with the word "notification" there.
        QAccessibleAnnouncementEvent announcement(this, text);
        QAccessible::updateAccessibility(&announcement);
#else
        // Orca reads the notification when it turns from hidden to shown, so the same text twice
        // is said twice.
        notice_->hide();
        notice_->setAccessibleName(text);
        notice_->show();
#endif
    }
    if (QAbstractItemView* view = itemView_) {
        itemView_.clear();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The view, kept out of the focus until now (see ResultsWindow), takes it after the
        // texts: Orca 48 puts a focus change before an announcement it has not said yet, hence
        // the wait. Qt 6.8 would report the current cell focused before the view, and Orca 48
        // then names the table after the row: the current row is chosen before, and said after,
        // the view takes the focus. Qt 6.8 also offers the cells' selection, and Orca 48 calls a
        // current row that is not selected "not selected": with a screen reader listening, the
        // row is selected too.
        view->setFocusPolicy(Qt::StrongFocus);
        QTimer::singleShot(FOCUS_AFTER_ANNOUNCEMENT, view, [view] {
            QModelIndex current = view->currentIndex();
            if (!current.isValid() && view->model())
                current = view->model()->index(0, 0, view->rootIndex());
            if (current.isValid())
                view->selectionModel()->setCurrentIndex(
                    current, QAccessible::isActive()
                                 ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                 : QItemSelectionModel::NoUpdate);
            view->setFocus(Qt::OtherFocusReason);
            focusCurrentCell(view);
        });
        return;
#endif
        focusCurrentCell(view);
    }
}

TestNarrator::TestNarrator(QObject* parent, std::function<QString()> question,
                           std::function<void(const QString&)> say)
    : QObject(parent), question_(std::move(question)), say_(std::move(say)) {}

void TestNarrator::answered(bool correct) {
    verdict_ << (correct ? QStringLiteral("对") : QStringLiteral("错"));
    tell();
}

void TestNarrator::timedOut() {
    verdict_.prepend(QStringLiteral("超时"));
    tell();
}

void TestNarrator::questionChanged() {
    tell();
}

void TestNarrator::tell() {
    // The question is read once all its labels are written, at the end of the event.
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        const QString question = question_();
        // A reset clears the question: nothing is left to say.
        if (!question.isEmpty()) {
            QStringList said;
            if (!verdict_.isEmpty())
                said << verdict_.join(QStringLiteral("，"));
            said << question;
            say_(said.join(QStringLiteral("。")));
        }
        verdict_.clear();
    });
}

namespace spoken {

QString question(const QString& first, const QString& operatorCaption, const QString& second) {
    if (first.isEmpty() || second.isEmpty())
        return {};
    static const QHash<QString, QString> words{
        {QStringLiteral("+"), QStringLiteral("加")},
        {QStringLiteral("-"), QStringLiteral("减")},
        {QStringLiteral("×"), QStringLiteral("乘")},
        {QStringLiteral("÷"), QStringLiteral("除以")},
    };
    return QStringLiteral("%1 %2 %3 等于")
        .arg(first, words.value(operatorCaption, operatorCaption), second);
}

QString dropDownValue(const QComboBox& list) {
    static const QHash<QString, QString> operations{
        {QStringLiteral("+"), QStringLiteral("加法")},
        {QStringLiteral("-"), QStringLiteral("减法")},
        {QStringLiteral("×"), QStringLiteral("乘法")},
        {QStringLiteral("÷"), QStringLiteral("除法")},
        {QStringLiteral("+、-"), QStringLiteral("加减法")},
        {QStringLiteral("×、÷"), QStringLiteral("乘除法")},
    };
    const QString shown = list.currentText();
    return operations.value(shown, shown);
}

QString percent(const QString& shown) {
    if (shown.endsWith(QLatin1Char('%')))
        return QStringLiteral("百分之") + shown.chopped(1);
    return shown;
}

QString statistics(const QStringList& shown) {
    if (shown.size() != 8)
        return {};
    return QStringLiteral(
               "共%1题，对%2题，错%3题，正确率%4，错误率%5，用时%6秒，每分钟%7题，漏答%8题")
        .arg(shown[0], shown[1], shown[2], percent(shown[3]), percent(shown[4]), shown[5], shown[6],
             shown[7]);
}

} // namespace spoken

void speakDropDownValues(Announcer* announcer, const QList<QComboBox*>& lists) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    static const bool installed = (QAccessible::installFactory(dropDownInterface), true);
    Q_UNUSED(installed);
    for (QComboBox* list : lists) {
        list->setProperty(SPOKEN_DROP_DOWN, true);
        // An interface Qt made before (naming the list does) goes, so that the next one asked
        // for is ours.
        QAccessibleInterface* made = QAccessible::queryAccessibleInterface(list);
        if (made && !dynamic_cast<DropDownInterface*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    // Orca 48 says the value together with the list as it takes the focus, also when the open
    // list closes: a value chosen there is not said again.
    constexpr bool sayOnFocus = false;
    QObject::connect(
        qApp, &QApplication::focusChanged, announcer, [lists](QWidget* old, QWidget* now) {
            for (QComboBox* list : lists) {
                if (now != list || !old || old->window() != list->view()->window())
                    continue;
                list->setProperty(BACK_FROM_OPEN_LIST, true);
                QTimer::singleShot(0, list,
                                   [list] { list->setProperty(BACK_FROM_OPEN_LIST, false); });
            }
        });
#else
    constexpr bool sayOnFocus = true;
#endif
    if (sayOnFocus) {
        QObject::connect(qApp, &QApplication::focusChanged, announcer,
                         [announcer, lists](QWidget*, QWidget* now) {
                             for (QComboBox* list : lists) {
                                 if (now != list)
                                     continue;
                                 // Disabling the answer box at the end of a test hands the focus on
                                 // to a list just before the message box opens: that list is not
                                 // the user's to hear about.
                                 QTimer::singleShot(0, list, [announcer, list] {
                                     const QWidget* modal = QApplication::activeModalWidget();
                                     if (list->hasFocus() && (!modal || modal == list->window()))
                                         announcer->say(spoken::dropDownValue(*list));
                                 });
                             }
                         });
    }
    for (QComboBox* list : lists) {
        // Only a change the user makes in the closed list: with the list open, the screen reader
        // follows the items by itself.
        QObject::connect(list, &QComboBox::currentIndexChanged, announcer, [announcer, list] {
            if (list->hasFocus() && !list->property(BACK_FROM_OPEN_LIST).toBool())
                announcer->say(spoken::dropDownValue(*list));
        });
    }
}

} // namespace varnoq

#include "screen_reader.moc"
