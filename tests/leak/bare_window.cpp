// A bare Qt window with a Chinese caption, shown until it has been drawn, then closed: what the
// toolkit and the C library report under valgrind with no code of ours in the way.
// scripts/leak-check.sh runs it to show that every entry of tests/leak/valgrind.supp is the
// toolkit's, and, with --leak-on-purpose (an object of ours never freed), that the suppressions
// still let a leak of ours through.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("口算练习"));
    window.resize(320, 200);
    window.show();
    QTimer::singleShot(500, &window, &QWidget::close);
    const int status = QApplication::exec();
    if (argc > 1 && std::strcmp(argv[1], "--leak-on-purpose") == 0) {
        auto* lost = new QObject;
        lost->setObjectName(QStringLiteral("lost on purpose"));
    }
    return status;
}
