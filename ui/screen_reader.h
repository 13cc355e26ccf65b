#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QComboBox;

namespace varnoq {

// Orca 43 says nothing when Qt 6.4 reports a changed name or description (Qt sends an object
// reference where Orca expects the new text), but speaks a notification as soon as it is shown:
// whatever a window has to tell a screen reader user by itself goes through an Announcer.
//
// The announcer is an empty status bar, no pixels large, holding one notification; under a status
// bar Orca reads the notification without the word "notification". Nothing of it is drawn, it
// takes neither the focus nor the mouse.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window);

    // Said once the event being handled is done, after what the screen reader says about that
    // event (a focus change, say). Texts given during one event are said together, in order,
    // a text given twice in a row once.
    void say(const QString& text);
    // Once the texts given so far are said, has the screen reader present the view's current item
    // as focused: a view that gets the focus ends up reported as focused itself by Qt 6.4, and Orca
    // 43 then names the table but not its current row. From Qt 6.8 on, selects the current row
    // and gives the view the focus then, which has Orca 48 name the table and read the row.
    void presentCurrentItem(QAbstractItemView* view);

private:
    void showNotice();

    QWidget* notice_;
    QStringList pending_;
    QPointer<QAbstractItemView> itemView_;
};

// Tells a screen reader user how the test goes: after each answer whether it was right (or ran out
// of time), then the new question, in one utterance once the answer has been handled.
class TestNarrator : public QObject {
    Q_OBJECT
public:
    // `question` reads the question shown now, worded for speech; `say` has a text said.
    TestNarrator(QObject* parent, std::function<QString()> question,
                 std::function<void(const QString&)> say);

    void answered(bool correct);
    void timedOut();
    void questionChanged();

private:
    void tell();

    std::function<QString()> question_;
    std::function<void(const QString&)> say_;
    QStringList verdict_;
    bool scheduled_ = false;
};

// How things shown in the windows are worded for speech: short, in Chinese.
namespace spoken {
// "12 加 1 等于" for 12 + 1 =; empty while no question is shown.
QString question(const QString& first, const QString& operatorCaption, const QString& second);
// A drop-down's value: the operations in words ("加法"), numbers as they are.
QString dropDownValue(const QComboBox& list);
// "百分之58" for 58%, anything else as it is.
QString percent(const QString& shown);
// The results window's eight statistics as shown: answered, right, wrong, right and wrong rates,
// test length in seconds, answers per minute, answers missed by the time limit.
QString statistics(const QStringList& shown);
} // namespace spoken

// Says a drop-down list's value when it gets the focus and when the user changes it: Orca 43
// finds no value in a Qt 6.4 combo box, which offers neither text nor selected child. From Qt 6.8
// on, the lists give the screen reader their value in words, which Orca 48 says with the focus:
// only a change in the closed list is said.
void speakDropDownValues(Announcer* announcer, const QList<QComboBox*>& lists);

} // namespace varnoq
