// The anchor for start-up time and memory: the least a Qt Widgets program shows, a window with one
// label in the default font, "时间结束！" unless the first argument gives another text. An empty
// argument leaves the label out, and with it every font: such a window never loads one.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString text = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("时间结束！");
    QWidget window;
    if (!text.isEmpty()) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(text));
    }
    window.resize(584, 311);
    window.show();
    return application.exec();
}
