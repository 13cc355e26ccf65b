#pragma once

#include "ui/layout_scale.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QString>

// Small pieces both windows are built from.
namespace varnoq::widgets {

// "微软雅黑" where installed, else the first CJK face found, at a character height in pixels.
QFont yaheiFont(int characterHeight);
// Has the controls of a window that use yaheiFont name only the first of its faces that is
// installed: they look the same, and Qt no longer searches the fonts for the missing ones. Loads
// the fonts.
void useInstalledFaces(QWidget* window);
// The toolkit's default face at a character height in pixels.
QFont defaultFaceFont(int characterHeight);

// The program's icon, one 64 × 64 picture.
QIcon programIcon();

// One line of text, never wrapped, cut at its edges, "&" shown as itself, vertically centred,
// over a background filled with the button-face colour.
QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& text,
                  Qt::Alignment horizontal);

// A frame with its title at the top left, its inside the button face like everything around it.
// Qt's styles tint a group box's inside, which would leave the labels in it as lighter patches.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    GroupBox(const QString& name, const QString& title, const QRect& geometry, QWidget* parent);

    // Without a title the frame's top stands where the layout puts it, not half a line of the
    // font down: labels may lie just below it, and a larger font would put it under them.
    void setUntitledFrameTop(int top);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int untitledFrameTop_ = -1;
};

// A group box without a title at its design place in the window, its frame's top half a line of
// the design font below its top.
GroupBox* makeUntitledGroupBox(QWidget* window, const QString& name, const QRect& design,
                               const LayoutScale& scale);

// A drop-down list without an edit field, coloured like an input field, whose open list hangs below
// it so that control and list together are `droppedHeight` tall (DROPPED_HEIGHT in the design), or
// stands above it where the screen ends. Qt's styles lay the open list over the control instead.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    static constexpr int DROPPED_HEIGHT = 160;

    DropDownList(const QString& name, const QRect& geometry, const QStringList& items, int selected,
                 QWidget* parent, int droppedHeight = DROPPED_HEIGHT);

    void showPopup() override;
    bool openingList() const { return openingList_; }

private:
    int droppedHeight_;
    bool openingList_ = false;
};

// Puts a style over the application's that lets Qt place an open DropDownList before it shows
// it, once per application, under any style put over it later.
void useDropDownStyle();

// Gives a window or control the button-face background, with the text colour that goes on it.
void useButtonFace(QWidget* widget);

QString qtext(std::string_view utf8);

} // namespace varnoq::widgets
