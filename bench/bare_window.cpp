// The anchor for start-up time and memory: the least a Qt Widgets program shows, a window of the
// main window's size with one label at a fixed place, as the program places its controls, saying
// "Time is up!" unless the first argument gives another text. An empty argument leaves the label
// out, and with it every font: such a window never loads one. Like the program, it is mapped
// before its text is measured, and loads its font to draw its first frame.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString text = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Time is up!");
    QWidget window;
    if (!text.isEmpty())
        (new QLabel(text, &window))->setGeometry(20, 15, 300, 30);
    window.resize(584, 311);
    window.show();
    return application.exec();
}
