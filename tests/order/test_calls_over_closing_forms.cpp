// Calls that arrive while staff work in a form or answer a box, on a real X
// server (Xvfb, 1024×768) under a window manager (openbox), with real keys
// and clicks: a form closed after a call arrived gives the keyboard to the
// order screen, so F1 typed next never dismisses the call unlogged; a call
// staff touched never comes back through the window manager's Alt+Tab; a
// box that holds the calls off stays above them and answers its OK; a form
// that finishes the order stays above the calls and says in its title how
// many wait under it; the order screen opened after the calls has its title
// bar on the screen. The active window, the stacking, the frames and the
// titles are the window manager's own.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DisplayedWindows.h"
#include "fixtures/WindowManager.h"
#include "keyboard/FrmKeyB.h"
#include "menus/FrmMENRec.h"
#include "order/FrmACCT.h"
#include "order/FrmCash.h"
#include "order/FrmCall.h"
#include "order/FrmDE.h"
#include "order/FrmUp.h"
#include "order/HomePad.h"
#include "order/OrderScreen.h"
#include "order/OrderScreenForms.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "shared/DataFiles.h"
#include "startup/AdminPassword.h"
#include "startup/FrmSet.h"
#include "startup/FrmStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>

namespace {

using fixture::activeWindow;
using fixture::centreOnScreen;
using fixture::idOf;
using fixture::isActive;
using fixture::onTop;
using fixture::waitUntil;

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The name of the window among windows that the window manager holds
// active, "other" when none of them.
QString activeName(const std::map<QString, QWidget*>& windows)
{
    const quint64 active = activeWindow();
    for (const auto& [name, w] : windows)
        if (active && idOf(w) == active)
            return name;
    return "other";
}

void startScreens()
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
}

FrmMain* startOrderScreen()
{
    startScreens();
    FrmMain* order = FrmMain::instance();
    order->show();
    order->activateWindow();
    waitUntil([order] { return isActive(order); });
    return order;
}

// A call through the order screen's door, as the main menu hands it on; the
// window it opened (nullptr when none did), once it is exposed.
FrmCall* ring(FrmMain* order, const QString& number)
{
    const int slot = FrmCall::firstFreeSlot();
    order->incomingCall(number, number);
    FrmCall* call = slot >= 0 ? FrmCall::inSlot(slot) : nullptr;
    if (call)
        waitUntil([call] { return call->windowHandle() && call->windowHandle()->isExposed(); });
    return call;
}

// Records which window each F1 pressed went to, once it was let go.
class F1Watch : public QObject {
public:
    F1Watch() { qApp->installEventFilter(this); }
    QString window; // the object name of the window F1 went to
    bool released = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType()
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            if (event->type() == QEvent::KeyPress)
                window = static_cast<QWidget*>(watched)->window()->objectName();
            else
                released = true;
        }
        return false;
    }
};

// The order screen and the form TARVONI_FORM names (one of the forms it
// opens; "registration" gets "abc" typed in its name); a call arrives; the form is
// closed the way TARVONI_CLOSE names: "save" (保存), "close" (閉じる) or
// "closebox" (the window manager's close, Alt+F4). Prints "arrived <active
// window>", "closed <active window>" once the order screen is active or
// 10 s have passed, "f1 <window F1 went to>" and "open <1 when the call
// window still shows>"; then 閉じる is clicked on the call ("logged 1").
TARVONI_CHILD(CloseAFormWhileACallWaits)
{
    const QString formName = qEnvironmentVariable("TARVONI_FORM");
    const QString closing = qEnvironmentVariable("TARVONI_CLOSE");
    FrmMain* order = startOrderScreen();
    QWidget* form = ordertest::openingNamed(formName)->open(order);
    if (!form)
        return 2;
    if (!waitUntil([form] { return isActive(form); }))
        return 3;
    if (auto* registration = qobject_cast<FrmURec*>(form)) {
        registration->Text17->setFocus();
        fixture::typeKeys("abc");
        if (!waitUntil([registration] { return registration->Text17->text() == "abc"; }))
            return 4;
    }
    FrmCall* call = ring(order, "0222111230");
    if (!call || !waitUntil([call] { return onTop(call); }))
        return 5;
    std::map<QString, QWidget*> windows{{"order", order}, {"form", form}, {"call", call}};
    print("arrived " + activeName(windows));

    if (closing == "save")
        fixture::clickAt(centreOnScreen(static_cast<FrmURec*>(form)->Command3[9]));
    else if (closing == "close")
        fixture::clickAt(centreOnScreen(static_cast<FrmURec*>(form)->Command2));
    else
        fixture::pressKey("alt+F4");
    if (!waitUntil([form = QPointer<QWidget>(form)] { return !form || !form->isVisible(); }))
        return 6;
    windows.erase("form");
    waitUntil([order] { return isActive(order); }, 10);
    print("closed " + activeName(windows));

    F1Watch f1;
    fixture::pressKey("F1");
    waitUntil([&f1] { return f1.released; }, 10);
    print("f1 " + f1.window);
    const QPointer<FrmCall> waiting = FrmCall::inSlot(0);
    print(QString("open %1").arg(waiting && waiting->isVisible() ? 1 : 0));
    if (waiting && waiting->isVisible()) {
        fixture::clickAt(centreOnScreen(waiting->Command1));
        print(QString("logged %1").arg(waitUntil([waiting] { return !waiting || !waiting->isVisible(); }) ? 1 : 0));
    }
    return 0;
}

// The box TARVONI_BOX names opens as staff do it: "registration" (保存
// clicked with no name: 入力エラー) or "menu" (メニュー登録's item box
// entered with no category chosen: 操作エラー). While it is open three calls
// and a fourth call's notice arrive; prints "top 1" once the box is on top
// of them all (or 0 after 10 s) and "covered 0" when no window of the
// program lies over any part of it. Its OK is clicked: "answered 1" once it
// has gone (or 0 after 10 s, when the test answers it).
TARVONI_CHILD(ABoxWhileCallsArrive)
{
    const QString boxName = qEnvironmentVariable("TARVONI_BOX");
    startScreens();
    msgbox::scriptStop();
    FrmStart* menu = FrmStart::instance();
    FrmMain* order = nullptr;
    std::function<void()> openBox;
    if (boxName == "registration") {
        order = FrmMain::instance();
        order->show();
        order->activateWindow();
        waitUntil([order] { return isActive(order); });
        QWidget* form = ordertest::openingNamed("registration")->open(order);
        waitUntil([form] { return isActive(form); });
        openBox = [form] { fixture::clickAt(centreOnScreen(static_cast<FrmURec*>(form)->Command3[9])); };
    } else {
        menu->show();
        menu->activateWindow();
        waitUntil([menu] { return isActive(menu); });
        fixture::clickAt(centreOnScreen(menu->findChild<QPushButton*>("Command1(2)"))); // メニュー登録
        waitUntil([] {
            return FrmMENRec::loaded() && isActive(FrmMENRec::instance())
                && QApplication::activeWindow() == FrmMENRec::instance();
        });
        if (!FrmMENRec::loaded())
            return 2;
        QWidget* item = FrmMENRec::instance()->findChild<QWidget*>("Text3(0)");
        if (!item)
            return 3;
        openBox = [item] { item->setFocus(Qt::MouseFocusReason); };
        // Calls at the main menu go to the order screen, loaded and hidden.
        order = FrmStart::OrderScreen();
    }

    bool done = false;
    QTimer whileOpen;
    fixture::whenBoxActive(whileOpen, [&](QMessageBox* box) {
        print("box " + box->windowTitle());
        QList<QWidget*> arrived;
        for (int i = 0; i < 4; ++i)
            if (FrmCall* call = ring(order, QString("022211124%1").arg(i)))
                arrived << call;
        if (FrmUp::loaded())
            arrived << FrmUp::instance();
        print(QString("arrived %1").arg(arrived.size()));
        for (QWidget* w : arrived)
            waitUntil(
                [w] { return w->windowHandle() && w->windowHandle()->isExposed() && fixture::placeOf(idOf(w)) >= 0; });
        print(QString("top %1").arg(waitUntil([box] { return onTop(box); }, 10) ? 1 : 0));
        bool covered = false;
        const QList<quint64> stacked = fixture::stacking();
        for (QWidget* w : arrived)
            covered = covered
                || (stacked.indexOf(idOf(w)) > stacked.indexOf(idOf(box))
                    && w->frameGeometry().intersects(box->frameGeometry()));
        print(QString("covered %1").arg(covered ? 1 : 0));
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        fixture::clickAt(centreOnScreen(ok));
        const QPointer<QMessageBox> open = box;
        const bool answered = waitUntil([open] { return !open || !open->isVisible(); }, 10);
        print(QString("answered %1").arg(answered ? 1 : 0));
        if (open && open->isVisible())
            open->accept();
        done = true;
    });
    QTimer::singleShot(0, openBox);
    if (!waitUntil([&done] { return done; }, 90))
        return 4;
    return 0;
}

// The main menu; four calls arrive (the order screen loads for the first,
// hidden; the fourth shows its notice, owned by it); メイン画面 is pressed.
// Prints "frame <x> <y>" of the order screen's frame as the X server has it,
// once it lies inside the screen or 10 s after the window manager framed it.
TARVONI_CHILD(OrderScreenOpenedAfterCalls)
{
    startScreens();
    FrmStart* menu = FrmStart::instance();
    menu->show();
    menu->activateWindow();
    waitUntil([menu] { return isActive(menu); });
    FrmMain* order = FrmStart::OrderScreen();
    for (int i = 0; i < 4; ++i)
        ring(order, QString("022211125%1").arg(i));
    if (!FrmUp::loaded() || !FrmUp::instance()->isVisible())
        return 2;
    menu->findChild<QPushButton*>("Command1(0)")->click(); // メイン画面; a call may lie over it
    if (!waitUntil([order] { return order->isVisible() && fixture::frameOf(idOf(order)).isValid(); }))
        return 3;
    const QRect screen(0, 0, 1024, 768);
    waitUntil([order, screen] { return screen.contains(fixture::frameOf(idOf(order))); }, 10);
    const QRect frame = fixture::frameOf(idOf(order));
    print(QString("frame %1 %2").arg(frame.x()).arg(frame.y()));
    return 0;
}

// ---------------------------------------------------------------- every kind of window

// The message box open now, once the window manager holds it active.
QMessageBox* activeBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && isActive(box))
            return box;
    return nullptr;
}

// The notice posted without waiting that shows now, once the window
// manager has it on the screen.
QMessageBox* postedNotice()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->isVisible() && !box->isModal() && fixture::placeOf(idOf(box)) >= 0)
            return box;
    return nullptr;
}

// A point of w on the screen that no window `lies` picks lies over (its
// centre when none does), as staff press what they see.
QPoint pointClearOf(const QWidget* w, const std::function<bool(const QWidget*)>& lies)
{
    QList<QRect> over;
    fixture::waitUntilPlaced(w);
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != w->window() && lies(top)) {
            fixture::waitUntilPlaced(top);
            over << (top->windowHandle() ? top->windowHandle()->frameGeometry() : top->frameGeometry());
        }
    const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
    const auto free = [&over](QPoint p) {
        return std::none_of(over.begin(), over.end(), [p](const QRect& r) { return r.contains(p); });
    };
    if (free(area.center()))
        return area.center();
    for (int y = area.top() + 2; y < area.bottom(); y += 4)
        for (int x = area.left() + 2; x < area.right(); x += 4)
            if (free(QPoint(x, y)))
                return QPoint(x, y);
    return area.center();
}

// A point of w that no call window or notice lies over.
QPoint uncoveredPoint(const QWidget* w)
{
    return pointClearOf(w, [](const QWidget* top) {
        return qobject_cast<const FrmCall*>(top) || qobject_cast<const FrmUp*>(top);
    });
}

// A point of w that no other window of the program lies over.
QPoint pointClearOfOthers(const QWidget* w)
{
    return pointClearOf(w, [](const QWidget* top) { return top->windowType() != Qt::Popup; });
}

// The window closed the way named: "click" (the button that closes it, a
// real click), "return", "escape" (real keys to the window) or "closebox"
// (the window manager's close, Alt+F4).
void closeBy(const QString& way, QWidget* button)
{
    if (way == "click")
        fixture::clickAt(uncoveredPoint(button));
    else if (way == "return")
        fixture::pressKey("Return");
    else if (way == "escape")
        fixture::pressKey("Escape");
    else
        fixture::pressKey("alt+F4");
}

// The calls that arrive while a window is open: one, or four (three call
// windows and the fourth call's notice). Their numbers are 02221116N0.
QList<QPointer<QWidget>> ringCalls(FrmMain* order, int count)
{
    QList<QPointer<QWidget>> arrived;
    for (int i = 0; i < count; ++i)
        if (FrmCall* call = ring(order, "02221116" + QString::number(i) + "0"))
            arrived << call;
    if (count > FrmCall::kSlots && FrmUp::loaded())
        arrived << FrmUp::instance();
    for (QWidget* w : arrived)
        waitUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed() && fixture::placeOf(idOf(w)) >= 0; });
    return arrived;
}

// The name of the window the window manager holds active: a window of the
// program by its object name, "none" when it holds none active.
QString activeWindowName()
{
    const quint64 active = activeWindow();
    if (!active)
        return "none";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && idOf(w) == active)
            return w->objectName();
    return "other";
}

// The main menu as the start-up leaves it, with the order screen opened
// from it when orderScreen; calls go to the order screen (loaded, and
// hidden at the main menu).
FrmMain* startAtMainMenu(bool orderScreen)
{
    startScreens();
    msgbox::scriptStop();
    // No default printer: the drawer's pulse is not taken, prints go to files.
    printer::setInstalledPrinters(QStringList{});
    FrmStart* menu = FrmStart::instance();
    Module1::gSettings.askCustomerOnCommit = false;
    menu->show();
    menu->activateWindow();
    waitUntil([menu] { return isActive(menu); });
    FrmMain* order = FrmStart::OrderScreen();
    if (orderScreen) {
        // A click the loaded X server dropped opens nothing: clicked again.
        for (int tries = 0; tries < 3 && !order->isVisible(); ++tries) {
            fixture::clickAt(centreOnScreen(menu->findChild<QPushButton*>("Command1(0)"))); // メイン画面
            waitUntil([order] { return order->isVisible(); }, 5);
        }
        waitUntil([order] { return isActive(order); });
    }
    return order;
}

// TARVONI_KIND names the window open when TARVONI_CALLS calls arrive, and
// TARVONI_WAY how it is closed (see closeBy):
//   form      registration over the order screen (click: its 閉じる);
//   box       入力エラー over registration (保存 with no name);
//   notice    the drawer's notice after 両替 on the order screen, without
//             an owner;
//   choice    the staff dialog of 確定 with an item on the order (click: a
//             staff member);
//   slip      the checkout's slip entry given an unknown number: its box,
//             answered, closes the slip entry too;
//   settings  管理者設定 at the main menu, 保存: 登録完了, answered, closes
//             the settings too;
//   exit      the order screen opened from the main menu, left by 終了;
//   menu      the same, left by メニュー → メイン画面を閉じる;
//   mainform  メニュー登録 opened from the main menu;
//   refused   a registered customer's order with an item, 精算 (the staff
//             dialog waits), 詳細, then the registration's 削除: the desk
//             refuses (its box owned by the order screen);
//   menurefused  the same order on the order screen loaded and hidden,
//             then the main menu's 終了: refused;
//   menuquestion an item on the hidden order screen, then the main menu's
//             終了: 入力中の注文を破棄しますか？ answered いいえ.
// Prints "closed <active window>" once the window manager holds the window
// TARVONI_BACK active (or 10 s after the window went), "f1 <window F1
// went to>", "shown <call windows and notices still shown>"; then each one
// is closed by a click on its 閉じる. A box prints "box <its text>" as it
// opens.
TARVONI_CHILD(CloseAWindowWhileCallsArrive)
{
    const QString kind = qEnvironmentVariable("TARVONI_KIND");
    const QString way = qEnvironmentVariable("TARVONI_WAY");
    const int calls = qEnvironmentVariableIntValue("TARVONI_CALLS");
    const bool atMenu = kind == "settings" || kind == "mainform" || kind == "menurefused" || kind == "menuquestion";
    FrmMain* order = startAtMainMenu(!atMenu);
    FrmStart* menu = FrmStart::instance();
    QList<QPointer<QWidget>> arrived;

    // A box: opened by opener, answered the way named once the calls came.
    const auto answerBox = [&](const std::function<void()>& opener) {
        bool done = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox* box = activeBox();
            if (!box)
                box = postedNotice();
            if (!box)
                return;
            poll.stop();
            print("box " + box->text());
            arrived = ringCalls(order, calls);
            // A notice posted without waiting takes the keyboard once staff
            // touch it (a press on its text); a click on its OK is a touch.
            if (box->isModal() || way != "click") {
                if (!box->isModal())
                    fixture::clickAt(uncoveredPoint(box->findChild<QLabel*>("qt_msgbox_label")));
                waitUntil([box] { return isActive(box); });
            }
            const QPointer<QMessageBox> open = box;
            const auto gone = [open] { return !open || !open->isVisible(); };
            // A key or click the loaded X server dropped leaves the box
            // shown and active: it is given again.
            for (int tries = 0; tries < 3 && !gone(); ++tries) {
                if (tries > 0 && way != "click" && !isActive(open))
                    break;
                closeBy(way, box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->button(QMessageBox::Ok));
                waitUntil(gone, 8);
            }
            if (!gone())
                print("stuck " + activeWindowName());
            waitUntil(gone);
            done = true;
        });
        poll.start();
        QTimer::singleShot(0, opener);
        return waitUntil([&done] { return done; }, 90);
    };
    // A window: open it, the calls come, it is closed by closing(). A key or
    // click the loaded X server dropped leaves the window shown and still
    // active: it is given again. Else what held it is printed.
    const auto closeWindow = [&](QWidget* form, const std::function<void()>& closing) {
        if (!form || !waitUntil([form] { return isActive(form); })) {
            print("unopened " + activeWindowName());
            return false;
        }
        arrived = ringCalls(order, calls);
        const QPointer<QWidget> open = form;
        const auto gone = [open] { return !open || !open->isVisible(); };
        for (int tries = 0; tries < 3; ++tries) {
            if (tries > 0 && way != "click" && !isActive(open))
                break;
            closing();
            if (waitUntil(gone, 8))
                return true;
        }
        print("stuck " + activeWindowName());
        return waitUntil(gone, 5);
    };

    bool closed = false;
    if (kind == "form") {
        QWidget* form = ordertest::openingNamed("registration")->open(order);
        closed = closeWindow(form, [&] { closeBy(way, static_cast<FrmURec*>(form)->Command2); });
    } else if (kind == "box") {
        QWidget* form = ordertest::openingNamed("registration")->open(order);
        waitUntil([form] { return isActive(form); });
        closed = answerBox([form] { fixture::clickAt(centreOnScreen(static_cast<FrmURec*>(form)->Command3[9])); });
    } else if (kind == "notice") {
        closed = answerBox(
            [order] { fixture::clickAt(centreOnScreen(ordertest::control<QPushButton>(order->pointsBox(), "Command41"))); });
    } else if (kind == "choice") {
        ordertest::addItem(order, ordertest::Sides, 0);
        ordertest::control<QPushButton>(order->orderPad(), "Command7")->click(); // 確定
        QWidget* dialog = FrmACCT::loaded() ? FrmACCT::instance() : nullptr;
        QPushButton* staff = nullptr;
        for (QPushButton* b : dialog ? FrmACCT::instance()->Command1 : std::array<QPushButton*, 15>{})
            if (!staff && b && b->isVisible())
                staff = b;
        if (!staff)
            return 3;
        closed = closeWindow(dialog, [&] { closeBy(way, staff); });
    } else if (kind == "slip") {
        QWidget* slip = ordertest::openingNamed("slipentry")->open(order);
        waitUntil([slip] { return isActive(slip); });
        fixture::clickAt(centreOnScreen(slip->findChild<QPushButton*>("Command1(9)")));
        closed = answerBox([slip] { fixture::clickAt(centreOnScreen(slip->findChild<QPushButton*>("Command1(10)"))); });
    } else if (kind == "settings") {
        Module1::gSettings.adminPassword = adminpassword::Stored("Secret1");
        fixture::execSql(Module1::DataFile("SYSTEM.dat"),
                         "UPDATE KSET SET KPAS = '" + Module1::gSettings.adminPassword + "' WHERE KID = 1");
        fixture::clickAt(centreOnScreen(menu->findChild<QPushButton*>("Command1(16)"))); // 管理者設定
        waitUntil([] { return FrmSet::loaded() && isActive(FrmSet::instance()); });
        FrmSet* settings = FrmSet::instance();
        settings->Text10->setText("Secret1");
        settings->Text11->setText("Secret1");
        closed = answerBox([settings] { fixture::clickAt(centreOnScreen(settings->Command1)); });
    } else if (kind == "exit") {
        // 終了 lies on the home pad; the order pad's メニュー leads there.
        auto* exit = ordertest::control<QPushButton>(order->findChild<HomePad*>(), "Command18");
        if (!exit->isVisible())
            fixture::clickAt(centreOnScreen(ordertest::control<QPushButton>(order->orderPad(), "Command8")));
        waitUntil([exit] { return exit->isVisible(); });
        closed = closeWindow(order, [exit] { fixture::clickAt(uncoveredPoint(exit)); });
    } else if (kind == "menu") {
        closed = closeWindow(order, [order] {
            auto* bar = order->findChild<QMenuBar*>();
            QMenu* menuOfBar = order->findChild<QMenu*>("menu");
            // A press the loaded server drops opens no menu: pressed again.
            for (int tries = 0; tries < 3 && !menuOfBar->isVisible(); ++tries) {
                fixture::clickAt(bar->mapToGlobal(bar->actionGeometry(menuOfBar->menuAction()).center()));
                waitUntil([menuOfBar] { return menuOfBar->isVisible(); }, 5);
            }
            QAction* close = order->findChild<QAction*>("m5");
            const QRect item = menuOfBar->actionGeometry(close);
            fixture::clickAt(menuOfBar->mapToGlobal(QPoint(item.left() + 8, item.center().y())));
        });
    } else if (kind == "refused") {
        ordertest::showCustomerOnPad(order, 2);
        ordertest::addItem(order, ordertest::Sides, 0);
        ordertest::control<QPushButton>(order->orderPad(), "Command7")->click(); // 精算: the staff dialog waits
        ordertest::control<QPushButton>(order->customerPanel(), "Command23")->click(); // 詳細
        QWidget* form = FrmURec::loaded() ? FrmURec::instance() : nullptr;
        if (!form || !waitUntil([form] { return isActive(form); }))
            return 3;
        closed = answerBox([form] { fixture::clickAt(pointClearOfOthers(static_cast<FrmURec*>(form)->Command1)); });
    } else if (kind == "menurefused" || kind == "menuquestion") {
        ordertest::addItem(order, ordertest::Sides, 0);
        if (kind == "menurefused") {
            ordertest::control<QPushButton>(order->orderPad(), "Command7")->click(); // 精算: the staff dialog waits
            if (!FrmACCT::loaded() || !waitUntil([] { return FrmACCT::instance()->isVisible(); }))
                return 3;
        }
        menu->activateWindow();
        waitUntil([menu] { return isActive(menu); });
        closed = answerBox(
            [menu] { fixture::clickAt(pointClearOfOthers(menu->findChild<QPushButton*>("Command1(8)"))); }); // 終了
    } else if (kind == "mainform") {
        fixture::clickAt(centreOnScreen(menu->findChild<QPushButton*>("Command1(2)"))); // メニュー登録
        waitUntil([] { return FrmMENRec::loaded(); });
        QWidget* form = FrmMENRec::loaded() ? FrmMENRec::instance() : nullptr;
        closed = closeWindow(form, [&] { closeBy(way, nullptr); });
    }
    if (!closed)
        return 2;
    print(QString("arrived %1").arg(arrived.size()));
    // The order screen, while it shows, lies above the main menu it was
    // opened from.
    const QList<quint64> stacked = fixture::stacking();
    const QPointer<FrmMain> screen = FrmMain::loaded() ? FrmMain::instance() : nullptr;
    print(QString("under %1").arg(screen && screen->isVisible() && stacked.indexOf(idOf(screen)) < stacked.indexOf(idOf(menu)) ? 1 : 0));
    const QString back = qEnvironmentVariable("TARVONI_BACK");
    waitUntil([&back] { return activeWindowName() == back; }, 10);
    print("closed " + activeWindowName());
    // The window the keyboard went back to lies above the window staff see
    // it opened over.
    if (const QString peer = qEnvironmentVariable("TARVONI_ABOVE"); !peer.isEmpty()) {
        const auto named = [](const QString& name) -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == name)
                    return w;
            return nullptr;
        };
        const auto above = [&] {
            const QList<quint64> stacked = fixture::stacking();
            QWidget* over = named(back);
            QWidget* under = named(peer);
            return over && under && stacked.indexOf(idOf(over)) > stacked.indexOf(idOf(under));
        };
        waitUntil(above, 10);
        print(QString("over %1").arg(above() ? 1 : 0));
    }

    F1Watch f1;
    fixture::pressKey("F1");
    waitUntil([&f1] { return f1.released; }, 10);
    print("f1 " + f1.window);
    int shown = 0;
    for (const QPointer<QWidget>& w : arrived)
        shown += w && w->isVisible() ? 1 : 0;
    print(QString("shown %1").arg(shown));
    // The staff dialog still waiting lies above the calls: staff choose
    // first, once the registration opened over it is closed (閉じる).
    if (FrmACCT::loaded() && FrmACCT::instance()->isVisible()) {
        if (FrmURec::loaded() && FrmURec::instance()->isVisible()) {
            fixture::clickAt(pointClearOfOthers(FrmURec::instance()->Command2));
            waitUntil([] { return !FrmURec::loaded() || !FrmURec::instance()->isVisible(); });
        }
        for (QPushButton* b : FrmACCT::instance()->Command1)
            if (b && b->isVisible()) {
                fixture::clickAt(centreOnScreen(b));
                break;
            }
        waitUntil([] { return !FrmACCT::loaded() || !FrmACCT::instance()->isVisible(); });
    }
    // So does the checkout: staff close it (閉じる) first.
    if (FrmCash::loaded() && FrmCash::instance()->isVisible()) {
        fixture::clickAt(centreOnScreen(FrmCash::instance()->findChild<QPushButton*>("Command1(19)")));
        waitUntil([] { return !FrmCash::loaded() || !FrmCash::instance()->isVisible(); });
    }
    // The latest first: each lies above those that came before it.
    std::reverse(arrived.begin(), arrived.end());
    for (const QPointer<QWidget>& call : arrived) {
        if (call && call->isVisible())
            fixture::clickAt(centreOnScreen(call->findChild<QPushButton*>("Command1")));
        waitUntil([call] { return !call || !call->isVisible(); });
    }
    return 0;
}

// The order screen; a call arrives; staff touch the call window's caller
// (a press on the name, no button) and type the keys TARVONI_KEYS names
// (xdotool key names, separated by blanks). Prints "arrived <active
// window>", "touched <active window>" once the call holds the keyboard (or
// after 10 s), "focus <its button that has the focus>" and "gone 1" once
// the call window has gone (0 after 10 s). With TARVONI_AT=menu the call
// comes at the main menu (the order screen loaded and hidden); with
// TARVONI_PRESS=order its オーダー入力 is clicked instead of the keys. Prints
// "after <active window>" once the order screen is active (or after 10 s)
// and "over 1" when it lies above the main menu.
TARVONI_CHILD(TouchACallAndType)
{
    FrmMain* order = startAtMainMenu(qEnvironmentVariable("TARVONI_AT") != "menu");
    FrmCall* call = ring(order, "0222111700");
    if (!call || !waitUntil([call] { return onTop(call); }))
        return 2;
    print("arrived " + activeWindowName());
    fixture::clickAt(centreOnScreen(call->Label2));
    waitUntil([call] { return isActive(call) && QApplication::focusWidget(); }, 10);
    print("touched " + activeWindowName());
    print("focus " + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("none")));
    if (qEnvironmentVariable("TARVONI_PRESS") == "order")
        fixture::clickAt(centreOnScreen(call->Command2));
    else
        for (const QString& key : qEnvironmentVariable("TARVONI_KEYS").split(' '))
            fixture::pressKey(key);
    const QPointer<FrmCall> open = call;
    print(QString("gone %1").arg(waitUntil([open] { return !open || !open->isVisible(); }, 10) ? 1 : 0));
    waitUntil([order] { return isActive(order); }, 10);
    print("after " + activeWindowName());
    const QList<quint64> stacked = fixture::stacking();
    print(QString("over %1").arg(stacked.indexOf(idOf(order)) > stacked.indexOf(idOf(FrmStart::instance())) ? 1 : 0));
    return 0;
}

// Records the window each press of a key went to.
class KeyWatch : public QObject {
public:
    explicit KeyWatch(Qt::Key key) : mKey(key) { qApp->installEventFilter(this); }
    QString window; // the object name of the window the key went to

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()
            && static_cast<QKeyEvent*>(event)->key() == mKey)
            window = static_cast<QWidget*>(watched)->window()->objectName();
        return false;
    }

private:
    Qt::Key mKey;
};

// TARVONI_FORM names a form staff press to finish the order: "staff" (精算's
// staff dialog, an item on the order), "keyboard" (the screen keyboard),
// "slipentry" (the checkout's slip entry) or "checkout" (the checkout under
// its slip entry). TARVONI_CALLS calls arrive while it is open: three call
// windows, and with four the notice of the call not shown. Prints "covered
// <n>": the call windows and notice the window manager stacks above the
// form that lie over any part of it, once none does (or after 10 s);
// "title <its title as the window manager shows it>" once it names the calls
// that wait (or after 10 s) and "own <the form's own title>". Then
// what staff press to finish is pressed where the windows that arrived lie
// across it: the staff button (the last one a call or the notice lies
// across) or the keyboard's 決定, clicked at its centre ("chosen 1" once the
// form has gone); on the slip entry a number is typed and Return pressed
// ("typed <the number box>", "return <window Return went to>").
TARVONI_CHILD(CallsOverAFormThatFinishesTheOrder)
{
    const QString formName = qEnvironmentVariable("TARVONI_FORM");
    const int count = qEnvironmentVariableIntValue("TARVONI_CALLS");
    const bool callsFirst = qEnvironmentVariable("TARVONI_ORDER") == "after";
    FrmMain* order = startAtMainMenu(true);
    QList<QPointer<QWidget>> arrived;
    if (callsFirst)
        arrived = ringCalls(order, count);
    QWidget* form = nullptr;
    if (formName == "staff") {
        ordertest::addItem(order, ordertest::Sides, 0);
        ordertest::control<QPushButton>(order->orderPad(), "Command7")->click(); // 精算
        form = FrmACCT::loaded() ? FrmACCT::instance() : nullptr;
    } else if (formName == "checkout") {
        form = ordertest::openingNamed("slipentry")->open(order) ? FrmCash::instance() : nullptr;
    } else {
        form = ordertest::openingNamed(formName)->open(order);
    }
    if (!form || !waitUntil([form] { return form->isVisible() && fixture::placeOf(idOf(form)) >= 0; }))
        return 2;
    if (!callsFirst)
        arrived = ringCalls(order, count);
    if (arrived.size() != std::min(count, FrmCall::kSlots + 1))
        return 3;
    // The notice lies across the form, as a window manager that centres
    // the windows it places puts it (this one puts it in a free corner).
    if (FrmUp::loaded() && FrmUp::instance()->isVisible()) {
        QRect r = FrmUp::instance()->frameGeometry();
        r.moveCenter(form->frameGeometry().center());
        FrmUp::instance()->move(r.topLeft());
        waitUntil([form] { return fixture::frameOf(idOf(FrmUp::instance())).contains(fixture::frameOf(idOf(form)).center()); },
                  10);
    }
    const auto covering = [&] {
        const QList<quint64> stacked = fixture::stacking();
        int n = 0;
        for (const QPointer<QWidget>& w : arrived)
            if (w && stacked.indexOf(idOf(w)) > stacked.indexOf(idOf(form))
                && w->frameGeometry().intersects(form->frameGeometry()))
                ++n;
        return n;
    };
    // The form's buttons and boxes a window that arrived lies across.
    const auto buttonsCovered = [&] {
        const QList<quint64> stacked = fixture::stacking();
        int n = 0;
        for (const QWidget* b : form->findChildren<QWidget*>())
            if ((qobject_cast<const QAbstractButton*>(b) || qobject_cast<const QLineEdit*>(b)) && b->isVisible())
                for (const QPointer<QWidget>& w : arrived)
                    if (w && stacked.indexOf(idOf(w)) > stacked.indexOf(idOf(form))
                        && QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).intersects(w->frameGeometry())) {
                        ++n;
                        break;
                    }
        return n;
    };
    waitUntil([&] { return covering() == 0; }, 10);
    print(QString("covered %1").arg(covering()));
    // The calls lie under it: its title says how many wait.
    const QString waiting = form->windowTitle() + QString("　着信あり（%1件）").arg(arrived.size());
    waitUntil([&] { return fixture::titleOf(idOf(form)) == waiting; }, 10);
    print("title " + fixture::titleOf(idOf(form)));
    print("own " + form->windowTitle());
    print(QString("buttons %1").arg(buttonsCovered()));
    // The button of the form the windows that arrived lie across, the
    // latest of them first; the first of the buttons when none does.
    const auto aimedAt = [&arrived](const QList<QWidget*>& buttons) {
        for (auto w = arrived.rbegin(); w != arrived.rend(); ++w)
            for (QWidget* b : buttons)
                if (*w && b->isVisible() && QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).intersects((*w)->frameGeometry()))
                    return b;
        return buttons.value(0);
    };
    const QPointer<QWidget> open = form;
    if (formName == "staff" || formName == "keyboard") {
        QList<QWidget*> buttons;
        if (formName == "staff") {
            for (QPushButton* b : FrmACCT::instance()->Command1)
                if (b && b->isVisible())
                    buttons << b;
        } else {
            buttons << FrmKeyB::instance()->Picture1[keyboard::KeySend];
        }
        fixture::clickAt(centreOnScreen(aimedAt(buttons)));
        print(QString("chosen %1").arg(waitUntil([open] { return !open || !open->isVisible(); }, 10) ? 1 : 0));
    } else if (formName == "slipentry") {
        KeyWatch enter(Qt::Key_Return);
        fixture::typeKeys("12");
        fixture::pressKey("Return");
        waitUntil([&enter] { return !enter.window.isEmpty(); }, 10);
        print("typed " + FrmDE::instance()->Text1->text());
        print("return " + enter.window);
    }
    return 0;
}

// Staff type in the registration opened from the order screen when a
// notice is posted without waiting (as the print system's answer posts
// one), and staff press the name box they type in; with TARVONI_POSTED=first the notice comes as the registration
// opens, before the window manager has told the program that the
// registration is active. Prints "top 1" once the notice lies on top of every window (0 after
// 10 s), "typed <the name box>" and "active <active window>" once more keys
// were typed; then the notice is answered the way TARVONI_WAY names:
// "click" (its OK clicked), or "return" / "escape" (a key, once a touch on
// its text gave it the keyboard: "touched 1"). Prints "back <active window>"
// once the notice has gone and the registration is active again (or after
// 10 s) and "then <the name box>" after one more key.
TARVONI_CHILD(ANoticePostedWhileStaffType)
{
    const QString way = qEnvironmentVariable("TARVONI_WAY");
    const bool postedFirst = qEnvironmentVariable("TARVONI_POSTED") == "first";
    FrmMain* order = startAtMainMenu(true);
    QMessageBox* notice = nullptr;
    const auto post = [&notice] {
        msgbox::post("プリンターの応答を待っています。", msgbox::Style::Exclamation);
        return waitUntil([&notice] { return (notice = postedNotice()) != nullptr; }, 10);
    };
    if (postedFirst && !waitUntil([order] { return QApplication::activeWindow() == order; }))
        return 4;
    auto* registration = static_cast<FrmURec*>(ordertest::openingNamed("registration")->open(order));
    if (postedFirst && (QApplication::activeWindow() != order || !post()))
        return 4;
    if (!registration || !waitUntil([registration] { return isActive(registration); }))
        return 2;
    registration->Text17->setFocus();
    fixture::typeKeys("ab");
    if (!waitUntil([registration] { return registration->Text17->text() == "ab"; }))
        return 3;
    if (!postedFirst && !post())
        return 4;
    // Staff press the box they type in: the notice stays on top.
    waitUntil([notice] { return onTop(notice); }, 10);
    fixture::clickAt(pointClearOfOthers(registration->Text17));
    print(QString("top %1").arg(waitUntil([notice] { return onTop(notice); }, 10) ? 1 : 0));
    fixture::typeKeys("cd");
    waitUntil([registration] { return registration->Text17->text() == "abcd"; }, 10);
    print("typed " + registration->Text17->text());
    print("active " + activeWindowName());

    const QPointer<QMessageBox> open = notice;
    if (way == "click") {
        fixture::clickAt(centreOnScreen(notice->button(QMessageBox::Ok)));
    } else {
        fixture::clickAt(centreOnScreen(notice->findChild<QLabel*>("qt_msgbox_label")));
        print(QString("touched %1").arg(waitUntil([notice] { return isActive(notice); }, 10) ? 1 : 0));
        fixture::pressKey(way == "return" ? "Return" : "Escape");
    }
    if (!waitUntil([open] { return !open || !open->isVisible(); }, 10))
        return 5;
    waitUntil([registration] { return isActive(registration); }, 10);
    print("back " + activeWindowName());
    fixture::typeKeys("e");
    waitUntil([registration] { return registration->Text17->text() == "abcde"; }, 10);
    print("then " + registration->Text17->text());
    return 0;
}

// Clicks the point `at` gives until holds() does, three times at most (a
// click the loaded X server dropped is given again); whether it held.
bool clickUntil(const std::function<QPoint()>& at, const std::function<bool()>& holds)
{
    for (int tries = 0; tries < 3 && !holds(); ++tries) {
        fixture::clickAt(at());
        waitUntil(holds, 5);
    }
    return holds();
}

// The registration opened from the order screen, with a call over it; with
// TARVONI_TOUCH=notice three more calls ring (two windows and the notice of
// the call not shown). Staff touch the call, or the notice (a press on its
// text), once and leave it again (a click in the name box they type in).
// Alt+Tab is then pressed four times, each time followed by F1: prints
// "alttab<i> <active window>" once the active window changed (the keys
// given again when it did not within 5 s) and "shown<i> 1" while the window
// touched is still shown. Then the X server's keyboard is set on it behind
// the window manager's back, as another program may set it, and the key
// that answers it is pressed (the call's F1, the notice's Return): "forced
// <the window the key went to>" ("none" when it has gone) and "forcedshown
// 1" while it is still shown. Staff go back to the registration and click
// its 閉じる: "closed 1" once it has gone.
TARVONI_CHILD(AltTabPastATouchedWindow)
{
    const bool notice = qEnvironmentVariable("TARVONI_TOUCH") == "notice";
    FrmMain* order = startAtMainMenu(true);
    auto* registration = static_cast<FrmURec*>(ordertest::openingNamed("registration")->open(order));
    if (!registration || !waitUntil([registration] { return isActive(registration); }))
        return 2;
    FrmCall* call = ring(order, "0222111800");
    if (!call || !waitUntil([call] { return onTop(call); }))
        return 3;
    if (notice)
        ringCalls(order, FrmCall::kSlots);
    QWidget* face = call->Label2;
    QWidget* closer = call->Command1;
    if (notice) {
        if (!FrmUp::loaded())
            return 3;
        face = FrmUp::instance()->Label1;
        closer = FrmUp::instance()->Command1;
    }
    const QPointer<QWidget> touched = face->window();
    const auto shown = [touched] { return touched && touched->isVisible(); };
    if (!clickUntil([face] { return centreOnScreen(face); }, [touched] { return isActive(touched); }))
        return 4;
    const auto backToRegistration = [registration] {
        return clickUntil([registration] { return pointClearOfOthers(registration->Text17); },
                          [registration] { return isActive(registration); });
    };
    if (!backToRegistration())
        return 5;

    for (int i = 0; i < 4; ++i) {
        const quint64 before = activeWindow();
        for (int tries = 0; tries < 3 && activeWindow() == before; ++tries) {
            fixture::pressKey("alt+Tab");
            waitUntil([before] { return activeWindow() != before && activeWindow() != 0; }, 5);
        }
        print(QString("alttab%1 %2").arg(i).arg(activeWindowName()));
        F1Watch f1;
        fixture::pressKey("F1");
        waitUntil([&f1] { return f1.released; }, 5);
        print(QString("shown%1 %2").arg(i).arg(shown() ? 1 : 0));
    }

    if (shown()) {
        QProcess focus;
        focus.start("xdotool", {"windowfocus", QString::number(idOf(touched))});
        focus.waitForFinished(10000);
        waitUntil([touched] { return QGuiApplication::focusWindow() == touched->windowHandle(); }, 5);
        KeyWatch answer(notice ? Qt::Key_Return : Qt::Key_F1);
        fixture::pressKey(notice ? "Return" : "F1");
        waitUntil([&answer] { return !answer.window.isEmpty(); }, 5);
        print("forced " + answer.window);
    } else {
        print("forced none");
    }
    print(QString("forcedshown %1").arg(shown() ? 1 : 0));
    if (!shown() || !backToRegistration())
        return 0;
    const bool closed = clickUntil([closer] { return uncoveredPoint(closer); }, [shown] { return !shown(); });
    print(QString("closed %1").arg(closed ? 1 : 0));
    return 0;
}

// The screen keyboard, opened with a real click on the keyboard on the
// button beside the registration's first box, where staff type; calls ring while it is open
// and lie under it. Prints "<moment> <the keyboard's title as the window
// manager shows it>" once it is the one expected then (or after 10 s) and
// "<moment>-under <calls the window manager stacks under the keyboard>"
// and "<moment>-hidden 1" while the keyboard hides the first call whole,
// at "open" (no call yet), "one" and "two" (a call rung each time: the
// first comes to a place the keyboard lies across, the second below it);
// then staff click 閉じる on the later call ("closedone"), move the
// keyboard off the other, as staff drag it, and click its 閉じる
// ("closedall").
// Prints "keyboard 1" when the keyboard stayed open.
TARVONI_CHILD(CallsRingUnderTheScreenKeyboard)
{
    FrmMain* order = startAtMainMenu(true);
    auto* registration = static_cast<FrmURec*>(ordertest::openingNamed("registration")->open(order));
    if (!registration || !waitUntil([registration] { return isActive(registration); }))
        return 2;
    QWidget* key = registration->findChild<QWidget*>("KeyboardIcon(0)");
    const auto keyboardUp = [] { return FrmKeyB::loaded() && isActive(FrmKeyB::instance()); };
    if (!key || !clickUntil([key] { return centreOnScreen(key); }, keyboardUp))
        return 3;
    FrmKeyB* keyboard = FrmKeyB::instance();
    // Across the first places the call windows come to.
    keyboard->move(40, 20);
    fixture::waitUntilPlaced(keyboard);
    const QString own = keyboard->windowTitle();
    QList<QPointer<FrmCall>> calls;
    const auto moment = [&](const QString& name, int waiting) {
        const QString expected = waiting == 0 ? own : own + QString("　着信あり（%1件）").arg(waiting);
        waitUntil([&] { return fixture::titleOf(idOf(keyboard)) == expected; }, 10);
        print(name + " " + fixture::titleOf(idOf(keyboard)));
        const QList<quint64> stacked = fixture::stacking();
        int under = 0;
        for (const QPointer<FrmCall>& call : calls)
            if (call && call->isVisible() && stacked.indexOf(idOf(call)) >= 0
                && stacked.indexOf(idOf(call)) < stacked.indexOf(idOf(keyboard)))
                ++under;
        print(QString("%1-under %2").arg(name).arg(under));
        const QPointer<FrmCall> first = calls.value(0);
        const bool hidden = first && fixture::frameOf(idOf(keyboard)).contains(fixture::frameOf(idOf(first)));
        print(QString("%1-hidden %2").arg(name).arg(hidden ? 1 : 0));
    };
    moment("open", 0);
    for (const char* name : {"one", "two"}) {
        calls << ring(order, QString("022211190%1").arg(calls.size()));
        waitUntil([&] { return fixture::placeOf(idOf(calls.last())) >= 0; });
        moment(name, int(calls.size()));
    }
    // The later call, in the place below the keyboard, is closed first; the
    // keyboard is then moved off the other, as staff drag it.
    for (const char* name : {"closedone", "closedall"}) {
        if (calls.size() == 1) {
            keyboard->move(40, 400);
            fixture::waitUntilPlaced(keyboard);
        }
        const QPointer<FrmCall> call = calls.takeLast();
        clickUntil([call] { return uncoveredPoint(call->Command1); }, [call] { return !call || !call->isVisible(); });
        moment(name, int(calls.size()));
    }
    print(QString("keyboard %1").arg(keyboard->isVisible() ? 1 : 0));
    return 0;
}

// The lines a child printed, by their first word.
std::map<QString, QString> readWords(const QString& out)
{
    std::map<QString, QString> words;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        words[line.section(' ', 0, 0)] = line.section(' ', 1);
    return words;
}

struct Closing {
    const char* form;
    const char* close;
};

void PrintTo(const Closing& c, std::ostream* os)
{
    *os << c.form << " " << c.close;
}

class FormClosedUnderACallTest : public fixture::WindowManagerTest, public ::testing::WithParamInterface<Closing> { };

// The keyboard goes back to the order screen, never to the call; F1 there
// leaves the call, whose 閉じる then logs it once.
TEST_P(FormClosedUnderACallTest, GivesTheKeyboardToTheOrderScreenAndTheCallIsLogged)
{
    const QString out
        = runOnDisplay("CloseAFormWhileACallWaits",
                       {QString("TARVONI_FORM=") + GetParam().form, QString("TARVONI_CLOSE=") + GetParam().close});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["arrived"].toStdString(), "form") << "the call left the keyboard with the form";
    EXPECT_EQ(words["closed"].toStdString(), "order");
    EXPECT_EQ(words["f1"].toStdString(), "FrmMain");
    EXPECT_EQ(words["open"].toStdString(), "1");
    EXPECT_EQ(words["logged"].toStdString(), "1");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = '0222111230'").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Closings, FormClosedUnderACallTest,
                         ::testing::Values(Closing{"registration", "save"}, Closing{"registration", "close"},
                                           Closing{"registration", "closebox"}, Closing{"touchpad", "closebox"},
                                           Closing{"tenkey", "closebox"}, Closing{"usagehistory", "closebox"}),
                         [](const ::testing::TestParamInfo<Closing>& info) {
                             return std::string(info.param.form) + "_" + info.param.close;
                         });

struct Arrival {
    const char* kind;
    const char* way;
    int calls;
    const char* back; // the window that has the keyboard after
    const char* box;  // the text of the box answered, "" when none
    // A window back lies above after, "" when none is named.
    const char* above;
    // The windows of the calls still shown after: the fourth call's notice
    // goes with the order screen it belongs to.
    int shown;
};

void PrintTo(const Arrival& a, std::ostream* os)
{
    *os << a.kind << " " << a.way << " " << a.calls;
}

class WindowClosedAfterCallsTest : public fixture::WindowManagerTest,
                                   public ::testing::WithParamInterface<Arrival> { };

// Whatever window is open when the calls come and however it is closed, the
// keyboard goes to the window staff work in, never to a call: F1 typed next
// leaves every call, and each one's 閉じる logs it.
TEST_P(WindowClosedAfterCallsTest, LeavesTheKeyboardToStaffAndEveryCallIsLogged)
{
    const Arrival& a = GetParam();
    const QString out = runOnDisplay("CloseAWindowWhileCallsArrive",
                                     {QString("TARVONI_KIND=") + a.kind, QString("TARVONI_WAY=") + a.way,
                                      QString("TARVONI_CALLS=%1").arg(a.calls), QString("TARVONI_BACK=") + a.back,
                                      QString("TARVONI_ABOVE=") + a.above});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["arrived"].toInt(), a.calls);
    EXPECT_EQ(words["box"].toStdString(), a.box);
    EXPECT_EQ(words["closed"].toStdString(), a.back);
    EXPECT_EQ(words["f1"].toStdString(), a.back);
    EXPECT_EQ(words["shown"].toInt(), a.shown);
    EXPECT_EQ(words["under"].toStdString(), "0") << "the order screen lay under the main menu";
    if (*a.above)
        EXPECT_EQ(words["over"].toStdString(), "1") << "the window staff type in lay under " << a.above;
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL LIKE '02221116_0'").toInt(), a.calls);
}

std::vector<Arrival> Arrivals()
{
    struct Kind {
        const char* name;
        std::vector<const char*> ways;
        const char* back;
        const char* box = "";
        bool closesOrderScreen = false;
        const char* above = "";
        // A row with no call too (its first way): no window is left kept
        // above when no call comes.
        bool withoutCalls = false;
    };
    const std::vector<const char*> boxWays{"click", "return", "escape", "closebox"};
    const char* const committing = "確定中の注文があります。担当者を選んで注文を保存してから、もう一度操作して下さい。";
    const Kind kinds[] = {
        {"form", {"click", "closebox"}, "FrmMain"},
        {"box", boxWays, "FrmURec", "名前を入力して下さい。"},
        {"notice", boxWays, "FrmMain", "レシートプリンターが無い為、ドロアーを開く事が出来ませんでした。"},
        {"choice", {"click", "closebox"}, "FrmMain"},
        {"slip", boxWays, "FrmCash", "本日の伝票に、この伝票番号はありません。"},
        {"settings", boxWays, "FrmStart", "管理者基本情報を保存しました。"},
        {"exit", {"click"}, "FrmStart", "", true},
        {"menu", {"click"}, "FrmStart", "", true},
        {"mainform", {"closebox"}, "FrmStart"},
        // Boxes the desk raises, owned by the order screen, over another
        // window: the keyboard goes back to that window, and the
        // registration opened over the staff dialog lies above it.
        {"refused", boxWays, "FrmURec", committing, false, "FrmACCT", true},
        {"menurefused", boxWays, "FrmStart", committing},
        {"menuquestion", {"click", "escape"}, "FrmStart", "入力中の注文を破棄しますか？"},
    };
    std::vector<Arrival> all;
    for (const Kind& k : kinds)
        for (const char* way : k.ways)
            for (int calls : {0, 1, 4})
                if (calls > 0 || (k.withoutCalls && way == k.ways.front()))
                    all.push_back({k.name, way, calls, k.back, k.box, k.above,
                                   k.closesOrderScreen ? std::min(calls, 3) : calls});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowClosedAfterCallsTest, ::testing::ValuesIn(Arrivals()),
                         [](const ::testing::TestParamInfo<Arrival>& info) {
                             return std::string(info.param.kind) + "_" + info.param.way + "_"
                                    + std::to_string(info.param.calls);
                         });

struct Touch {
    const char* keys;
    int rows; // the call's rows in the order log after
};

void PrintTo(const Touch& t, std::ostream* os)
{
    *os << t.keys;
}

class TouchedCallTest : public fixture::WindowManagerTest, public ::testing::WithParamInterface<Touch> { };

// A call window takes the keyboard once staff touch it, and its keys work:
// F1 dismisses it unlogged, the buttons' keys press them.
TEST_P(TouchedCallTest, TakesTheKeyboardAndItsKeys)
{
    const QString out = runOnDisplay("TouchACallAndType", {QString("TARVONI_KEYS=") + GetParam().keys});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["arrived"].toStdString(), "FrmMain");
    EXPECT_EQ(words["touched"].toStdString(), "FrmCall");
    EXPECT_EQ(words["gone"].toStdString(), "1");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = '0222111700'").toInt(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Keys, TouchedCallTest,
                         ::testing::Values(Touch{"F1", 0}, Touch{"space", 1}),
                         [](const ::testing::TestParamInfo<Touch>& info) {
                             std::string name = info.param.keys;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

struct Left {
    const char* touch;  // what staff touched and left: "call" or "notice"
    const char* name;   // its window's name
    const char* number; // the call it stands for, with its one row at the end
};

void PrintTo(const Left& l, std::ostream* os)
{
    *os << l.touch;
}

class AltTabPastATouchedWindowTest : public fixture::WindowManagerTest, public ::testing::WithParamInterface<Left> { };

// A call or the notice of calls not shown that staff touched once stays out
// of the window manager's Alt+Tab: it never takes the keyboard unseen, so
// F1 meant for another window never drops a call; handed the keyboard
// behind the window manager's back, its keys count only once staff touch it
// again. Closed, the call has its one row (the notice's call, logged as it
// rang, keeps its one).
TEST_P(AltTabPastATouchedWindowTest, NeverGivesItTheKeyboardAndKeysMeantElsewhereLeaveIt)
{
    const QString out = runOnDisplay("AltTabPastATouchedWindow", {QString("TARVONI_TOUCH=") + GetParam().touch});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i);
        EXPECT_NE(words["alttab" + n].toStdString(), "FrmCall") << i;
        EXPECT_NE(words["alttab" + n].toStdString(), "FrmUp") << i;
        EXPECT_EQ(words["shown" + n].toStdString(), "1") << i;
    }
    EXPECT_EQ(words["forced"].toStdString(), GetParam().name) << "the keyboard was set on it";
    EXPECT_EQ(words["forcedshown"].toStdString(), "1");
    EXPECT_EQ(words["closed"].toStdString(), "1");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = ?", {QString(GetParam().number)}).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Touched, AltTabPastATouchedWindowTest,
                         ::testing::Values(Left{"call", "FrmCall", "0222111800"},
                                           Left{"notice", "FrmUp", "0222111620"}), // the fourth call
                         [](const ::testing::TestParamInfo<Left>& info) { return std::string(info.param.touch); });

class OrderEntryFromATouchedCallTest : public fixture::WindowManagerTest,
                                       public ::testing::WithParamInterface<const char*> { };

// オーダー入力 on a call staff touched, at the main menu or at the order
// screen: the order screen it brings up has the keyboard and lies above the
// main menu, and the call is logged once.
TEST_P(OrderEntryFromATouchedCallTest, GivesTheKeyboardToTheOrderScreen)
{
    const QString out = runOnDisplay("TouchACallAndType", {"TARVONI_PRESS=order", QString("TARVONI_AT=") + GetParam()});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["touched"].toStdString(), "FrmCall");
    EXPECT_EQ(words["gone"].toStdString(), "1");
    EXPECT_EQ(words["after"].toStdString(), "FrmMain");
    EXPECT_EQ(words["over"].toStdString(), "1");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = '0222111700'").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Where, OrderEntryFromATouchedCallTest, ::testing::Values("menu", "screen"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

struct Box {
    const char* opener;
    const char* title;
};

void PrintTo(const Box& b, std::ostream* os)
{
    *os << b.opener;
}

class BoxUnderArrivingCallsTest : public fixture::WindowManagerTest, public ::testing::WithParamInterface<Box> { };

// A box that holds the calls off stays on top of them, whole, and its OK
// answers it.
TEST_P(BoxUnderArrivingCallsTest, StaysOnTopAndItsOkAnswersIt)
{
    const QString out = runOnDisplay("ABoxWhileCallsArrive", {QString("TARVONI_BOX=") + GetParam().opener});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["box"].toStdString(), GetParam().title);
    EXPECT_EQ(words["arrived"].toStdString(), "4") << "three calls and the notice";
    EXPECT_EQ(words["top"].toStdString(), "1");
    EXPECT_EQ(words["covered"].toStdString(), "0");
    EXPECT_EQ(words["answered"].toStdString(), "1");
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxUnderArrivingCallsTest,
                         ::testing::Values(Box{"registration", "入力エラー"}, Box{"menu", "操作エラー"}),
                         [](const ::testing::TestParamInfo<Box>& info) { return std::string(info.param.opener); });

using OrderScreenAfterCallsTest = fixture::WindowManagerTest;

// Its native window was made for the notice it owns, before it was shown.
TEST_F(OrderScreenAfterCallsTest, HasItsTitleBarOnTheScreen)
{
    const QString out = runOnDisplay("OrderScreenOpenedAfterCalls");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    const QStringList frame = readWords(out)["frame"].split(' ');
    ASSERT_EQ(frame.size(), 2);
    EXPECT_GE(frame[0].toInt(), 0);
    EXPECT_GE(frame[1].toInt(), 0);
}

class NoticePostedWhileStaffTypeTest : public fixture::WindowManagerTest,
                                       public ::testing::WithParamInterface<const char*> { };

// A notice posted without waiting comes on top as a call does, and the keys
// staff type go on landing where they type; touched, it takes the keyboard
// for its answer, and answered, it gives the keyboard back to the window
// staff worked in last.
TEST_P(NoticePostedWhileStaffTypeTest, ComesOnTopAndLeavesTheKeyboardUntilTouched)
{
    const QString param = GetParam();
    const QString out = runOnDisplay("ANoticePostedWhileStaffType",
                                     {"TARVONI_WAY=" + param.section('_', 0, 0), "TARVONI_POSTED=" + param.section('_', 1)});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["top"].toStdString(), "1");
    EXPECT_EQ(words["typed"].toStdString(), "abcd");
    EXPECT_EQ(words["active"].toStdString(), "FrmURec");
    if (!param.startsWith("click"))
        EXPECT_EQ(words["touched"].toStdString(), "1");
    EXPECT_EQ(words["back"].toStdString(), "FrmURec");
    EXPECT_EQ(words["then"].toStdString(), "abcde");
}

// "_first": the notice came as the registration opened; staff go on in the
// registration, where they worked last, not in the order screen the system
// still named active as the notice came.
INSTANTIATE_TEST_SUITE_P(Answers, NoticePostedWhileStaffTypeTest,
                         ::testing::Values("click", "return", "escape", "click_first", "return_first"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

struct Finishing {
    const char* form;
    int calls;
    bool callsFirst = false; // the calls shown before the form opens
};

void PrintTo(const Finishing& f, std::ostream* os)
{
    *os << f.form << " " << f.calls << (f.callsFirst ? " after the calls" : "");
}

class FormUnderCallsTest : public fixture::WindowManagerTest, public ::testing::WithParamInterface<Finishing> { };

// What staff press to finish the order stays above the calls and the notice
// of the calls not shown that come while it waits, whole, and says in its
// title how many wait under it: a tap aimed at
// a staff member where a call lies across chooses that member (the order is
// stored), the keyboard's 決定 sends its text, the slip number typed lands
// in the slip entry.
TEST_P(FormUnderCallsTest, StaysAboveTheCallsAndWhatStaffPressWorks)
{
    const Finishing& f = GetParam();
    const QString out = runOnDisplay("CallsOverAFormThatFinishesTheOrder",
                                     {QString("TARVONI_FORM=") + f.form, QString("TARVONI_CALLS=%1").arg(f.calls),
                                      QString("TARVONI_ORDER=") + (f.callsFirst ? "after" : "before")});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    EXPECT_EQ(words["covered"].toStdString(), "0");
    EXPECT_EQ(words["buttons"].toStdString(), "0");
    const int waiting = std::min(f.calls, FrmCall::kSlots + 1); // the fourth call's notice counts as one
    EXPECT_EQ(words["title"].toStdString(),
              (words["own"] + QString("　着信あり（%1件）").arg(waiting)).toStdString());
    const std::string form = f.form;
    if (form == "staff" || form == "keyboard")
        EXPECT_EQ(words["chosen"].toStdString(), "1");
    if (form == "slipentry") {
        EXPECT_EQ(words["typed"].toStdString(), "12");
        EXPECT_EQ(words["return"].toStdString(), "FrmDE");
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FormUnderCallsTest,
                         ::testing::Values(Finishing{"staff", 3}, Finishing{"staff", 4}, Finishing{"staff", 4, true},
                                           Finishing{"keyboard", 3}, Finishing{"keyboard", 4},
                                           Finishing{"keyboard", 4, true}, Finishing{"slipentry", 3},
                                           Finishing{"slipentry", 4}, Finishing{"checkout", 3}),
                         [](const ::testing::TestParamInfo<Finishing>& info) {
                             return std::string(info.param.form) + "_" + std::to_string(info.param.calls)
                                    + (info.param.callsFirst ? "_after" : "");
                         });

using CallsUnderTheScreenKeyboardTest = fixture::WindowManagerTest;

// Calls that ring while staff type on the screen keyboard lie under it:
// its title says how many wait, as they come and go, and says nothing once
// none waits.
TEST_F(CallsUnderTheScreenKeyboardTest, ItsTitleSaysHowManyWaitUntilNoneDoes)
{
    const QString out = runOnDisplay("CallsRingUnderTheScreenKeyboard");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = readWords(out);
    const std::map<std::string, std::string> titles{{"open", "スクリーンキーボード"},
                                                    {"one", "スクリーンキーボード　着信あり（1件）"},
                                                    {"two", "スクリーンキーボード　着信あり（2件）"},
                                                    {"closedone", "スクリーンキーボード　着信あり（1件）"},
                                                    {"closedall", "スクリーンキーボード"}};
    for (const auto& [moment, title] : titles)
        EXPECT_EQ(words[QString::fromStdString(moment)].toStdString(), title) << moment;
    EXPECT_EQ(words["one-under"].toStdString(), "1");
    EXPECT_EQ(words["one-hidden"].toStdString(), "1") << "the call lay wholly under the keyboard";
    EXPECT_EQ(words["two-under"].toStdString(), "2");
    EXPECT_EQ(words["keyboard"].toStdString(), "1");
}

} // namespace
