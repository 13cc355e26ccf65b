#include "runtime/wayland_title_bar.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>

using namespace varnoq;

// Which windows a modal window takes the keyboard back from on Wayland: taking it from one of its
// own popups would close the popup, leaving it with a window it blocks leaves its keys dropped.
class ModalKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void blocked_data();
    void blocked();
    void aBlockedWindowNeverLooksActive();
};

// main ─ owned (the modal under test, with a popup) ─ its dialog; main ─ other; apart: unrelated
enum class Window { Main, Owned, Popup, OwnedDialog, Other, Child, Unrelated };

void ModalKeyboardTest::blocked_data() {
    QTest::addColumn<Qt::WindowModality>("modality");
    QTest::addColumn<Window>("window");
    QTest::addColumn<bool>("blocked");

    const auto row = [](const char* name, Qt::WindowModality modality, Window window,
                        bool blocked) { QTest::newRow(name) << modality << window << blocked; };
    row("application modal, its owner", Qt::ApplicationModal, Window::Main, true);
    row("application modal, a child window of its owner", Qt::ApplicationModal, Window::Child,
        true);
    row("application modal, another window", Qt::ApplicationModal, Window::Other, true);
    row("application modal, an unrelated window", Qt::ApplicationModal, Window::Unrelated, true);
    row("application modal, itself", Qt::ApplicationModal, Window::Owned, false);
    row("application modal, its popup", Qt::ApplicationModal, Window::Popup, false);
    row("application modal, its own dialog", Qt::ApplicationModal, Window::OwnedDialog, false);
    row("window modal, its owner", Qt::WindowModal, Window::Main, true);
    row("window modal, its popup", Qt::WindowModal, Window::Popup, false);
    row("window modal, an unrelated window", Qt::WindowModal, Window::Unrelated, false);
    row("not modal, its owner", Qt::NonModal, Window::Main, false);
}

void ModalKeyboardTest::blocked() {
    QFETCH(Qt::WindowModality, modality);
    QFETCH(Window, window);
    QFETCH(bool, blocked);

    QWindow main, unrelated;
    QWindow owned, other, popup, ownedDialog;
    owned.setTransientParent(&main);
    other.setTransientParent(&main);
    popup.setFlags(Qt::Popup);
    popup.setTransientParent(&owned);
    ownedDialog.setTransientParent(&owned);
    auto* child = new QWindow(&main);
    owned.setModality(modality);

    const QWindow* windows[] = {&main, &owned, &popup, &ownedDialog, &other, child, &unrelated};
    QCOMPARE(modalWindowBlocks(&owned, windows[static_cast<int>(window)]), blocked);
    QVERIFY(!modalWindowBlocks(&owned, nullptr));
}

// The darkest grey of the caption our title bar draws: the text colour while the window looks
// active, a lighter one while it does not.
int darkestCaption(QWidget* bar) {
    const QImage image = bar->grab().toImage();
    int darkest = 255;
    for (int y = WaylandTitleBar::BORDER + 2; y < WaylandTitleBar::FRAME.top() - 2; ++y)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

void ModalKeyboardTest::aBlockedWindowNeverLooksActive() {
    QWidget main;
    main.setWindowTitle(QStringLiteral("Varnoq 测试"));
    main.resize(400, 200);
    QWidget* bar = WaylandTitleBar::frame(&main);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    const int active = darkestCaption(bar);

    QWidget modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.resize(200, 100);
    modal.show();
    QVERIFY(QTest::qWaitForWindowActive(&modal));
    QVERIFY(darkestCaption(bar) > active + 20);
    // What a click on the blocked window does on a Wayland compositor: it is activated, and Qt
    // takes it for the active window.
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    QVERIFY(darkestCaption(bar) > active + 20);

    modal.close();
    QTRY_VERIFY(!QGuiApplication::modalWindow());
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    QCOMPARE(darkestCaption(bar), active);
}

QTEST_MAIN(ModalKeyboardTest)
#include "test_modal_keyboard.moc"
