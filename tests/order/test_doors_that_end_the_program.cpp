// Every door that ends the program, or closes the order screen, tried as
// staff try it on a real X server (Xvfb, 1024×768) under a window manager
// (openbox), with real clicks and keys, over customer 3's 唐揚げ with 20
// points used on the order screen: the main menu's 終了 and its close box,
// the order screen's 終了 and the window manager's close of it. While 確定's
// staff dialog waits, each door is refused with the reason and the order is
// stored as staff then choose; while the order has unstored lines, each door
// asks before it gives them up. Asked again and given, the door ends the
// program (or closes the screen).
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DisplayedWindows.h"
#include "fixtures/WindowManager.h"
#include "order/FrmACCT.h"
#include "order/HomePad.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "shared/Module1.h"
#include "startup/FrmEnd.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>

namespace {

using fixture::centreOnScreen;
using fixture::idOf;
using fixture::isActive;
using fixture::waitUntil;

constexpr const char* kCommitting = "確定中の注文があります。担当者を選んで注文を保存してから、もう一度操作して下さい。";
constexpr const char* kDiscard = "入力中の注文を破棄しますか？";

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The close box of the window's title bar, at the right end of the frame
// openbox draws.
QPoint closeBoxOf(const QWidget* w)
{
    fixture::waitUntilPlaced(w);
    const QRect frame = fixture::frameOf(idOf(w));
    return {frame.right() - (w->geometry().top() - frame.top()) / 2, frame.top() + (w->geometry().top() - frame.top()) / 2};
}

// Moves every other window of the program that lies over point below it,
// so that a click there reaches the window under them.
void uncover(QPoint point, const QWidget* target)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != target && w->isVisible() && w->frameGeometry().contains(point)) {
            w->move(w->x(), point.y() + 40);
            waitUntil([w, point] { return !fixture::frameOf(idOf(w)).contains(point); }, 10);
        }
}

// A door, by name: "menu-end" (the main menu's 終了), "menu-close" (its
// title bar's close box), "order-end" (the order screen's 終了), "order-close"
// (the window manager's close of the order screen: it has no close box).
void tryDoor(const QString& door, FrmStart* menu, FrmMain* order)
{
    if (door.startsWith("menu")) {
        const QPoint point = door == "menu-end" ? centreOnScreen(menu->findChild<QPushButton*>("Command1(8)"))
                                                : closeBoxOf(menu);
        uncover(point, menu);
        fixture::clickAt(point);
    } else if (door == "order-end") {
        // メニュー on the order pad shows the home pad with its 終了.
        QPushButton* end = ordertest::control<QPushButton>(order->findChild<HomePad*>(), "Command18");
        if (!end->isVisible()) {
            QPushButton* menuButton = ordertest::control<QPushButton>(order->orderPad(), "Command8");
            uncover(centreOnScreen(menuButton), order);
            fixture::clickAt(centreOnScreen(menuButton));
            waitUntil([end] { return end->isVisible(); });
        }
        uncover(centreOnScreen(end), order);
        fixture::clickAt(centreOnScreen(end));
    } else {
        // Staff touch the order screen's title bar, then Alt+F4.
        fixture::waitUntilPlaced(order);
        const QRect frame = fixture::frameOf(idOf(order));
        const QPoint title(frame.left() + 60, frame.top() + (order->geometry().top() - frame.top()) / 2);
        uncover(title, order);
        fixture::clickAt(title);
        waitUntil([order] { return isActive(order); });
        fixture::pressKey("alt+F4");
    }
}

// Whether the door did something staff see: a box, the quit screen, a
// window gone.
bool answered(const QPointer<FrmStart>& menu, const QPointer<FrmMain>& order)
{
    return !msgbox::shown().isEmpty() || FrmEnd::loaded() || !menu || !menu->isVisible() || !order
           || !order->isVisible();
}

// The order screen over the main menu with customer 3's 唐揚げ, 20 points
// used, and (TARVONI_ORDER "waiting") 確定 pressed. The door TARVONI_DOOR
// names is tried (いいえ to a question); prints "told <the boxes' texts,
// joined by | >", "goodbye <1 when the quit screen showed>", "menu <1 while
// the main menu shows>", "order <1 while the order screen shows>", "amount",
// "customer" and "waiting <1 while the staff dialog waits>". Then the staff
// member is chosen ("stored <the order-log row>") or the question is to be
// answered はい; the door is tried again: "ended 1" once the main menu has
// gone, "closed 1" once the order screen has.
TARVONI_CHILD(EndTheProgramOverAnOrder)
{
    const QString door = qEnvironmentVariable("TARVONI_DOOR");
    const bool waiting = qEnvironmentVariable("TARVONI_ORDER") == "waiting";
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
    const QPointer<FrmStart> menu = FrmStart::instance();
    Module1::gSettings.askCustomerOnCommit = false;
    menu->show();
    menu->activateWindow();
    waitUntil([&] { return isActive(menu); });
    menu->findChild<QPushButton*>("Command1(0)")->click(); // メイン画面
    const QPointer<FrmMain> order = FrmMain::instance();
    waitUntil([&] { return isActive(order) && fixture::frameOf(idOf(order)).isValid(); });

    ordertest::showCustomerOnPad(order, 3);
    ordertest::addItem(order, ordertest::Sides, 4); // 唐揚げ
    ordertest::usePointsOnPad(order, 20);
    if (order->session().lines().amount() != 430)
        return 2;
    if (waiting) {
        ordertest::control<QPushButton>(order->orderPad(), "Command7")->click(); // 確定
        if (!FrmACCT::awaitingAnswer())
            return 3;
        waitUntil([] { return fixture::frameOf(idOf(FrmACCT::instance())).isValid(); });
    }
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No);
    // A press a loaded server dropped, with nothing come of it, is pressed
    // again.
    for (int tries = 0; tries < 3 && !answered(menu, order); ++tries) {
        tryDoor(door, menu, order);
        waitUntil([&] { return answered(menu, order); }, 10);
    }
    print("told " + (msgbox::shownTexts().isEmpty() ? QString("-") : msgbox::shownTexts().join(" | ")));
    print(QString("goodbye %1").arg(FrmEnd::loaded() ? 1 : 0));
    print(QString("menu %1").arg(menu && menu->isVisible() ? 1 : 0));
    print(QString("order %1").arg(order && order->isVisible() ? 1 : 0));
    if (!order)
        return 0;
    print(QString("amount %1").arg(order->session().lines().amount()));
    print(QString("customer %1").arg(order->session().customer().number));
    print(QString("waiting %1").arg(order->session().isAwaitingStaff() ? 1 : 0));
    if (!menu || !menu->isVisible() || FrmEnd::loaded())
        return 0;

    if (waiting) {
        if (!FrmACCT::awaitingAnswer())
            return 4;
        FrmACCT::instance()->Command1[0]->click();
        forms::flushUnloaded();
        print(QString("stored %1").arg(order->session().isStored() ? order->desk().lastStored().useId : 0));
    }
    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    tryDoor(door, menu, order);
    if (door.startsWith("menu"))
        print(QString("ended %1").arg(waitUntil([&] { return !menu; }) ? 1 : 0));
    else
        print(QString("closed %1").arg(waitUntil([&] { return !order; }) ? 1 : 0));
    return 0;
}

struct Door {
    const char* door;
    const char* order;
};

void PrintTo(const Door& d, std::ostream* os)
{
    *os << d.door << " " << d.order;
}

class DoorsThatEndTheProgramTest : public fixture::WindowManagerTest, public ::testing::WithParamInterface<Door> { };

TEST_P(DoorsThatEndTheProgramTest, GoThroughTheOrderScreensGuard)
{
    const bool waiting = std::string(GetParam().order) == "waiting";
    const bool menuDoor = QString(GetParam().door).startsWith("menu");
    // The sample shop's orders are today's: customer 3 has points to use.
    exec("USE.dat", "UPDATE USE SET USEDAY = '" + testNow().date().toString("yyyy/MM/dd") + "'");
    const QString out = runOnDisplay("EndTheProgramOverAnOrder", {QString("TARVONI_DOOR=") + GetParam().door,
                                                                  QString("TARVONI_ORDER=") + GetParam().order});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> words = fixture::printedWords(out);
    EXPECT_EQ(words["told"].toStdString(), waiting ? kCommitting : kDiscard);
    EXPECT_EQ(words["goodbye"].toStdString(), "0");
    EXPECT_EQ(words["menu"].toStdString(), "1");
    EXPECT_EQ(words["order"].toStdString(), "1");
    EXPECT_EQ(words["amount"].toStdString(), "430");
    EXPECT_EQ(words["customer"].toStdString(), "3");
    EXPECT_EQ(words["waiting"].toStdString(), waiting ? "1" : "0");
    if (waiting) {
        const qint64 id = words["stored"].toLongLong();
        ASSERT_NE(id, 0) << "the staff choice stored nothing";
        EXPECT_EQ(q("USE.dat", "SELECT USENO FROM USE WHERE USEID = ?", {id}).toLongLong(), 3);
        EXPECT_EQ(q("USE.dat", "SELECT USETAX FROM USE WHERE USEID = ?", {id}).toLongLong(), 430);
        EXPECT_EQ(q("USE.dat", "SELECT USEPOI2 FROM USE WHERE USEID = ?", {id}).toLongLong(), 20);
    }
    EXPECT_EQ(words[menuDoor ? "ended" : "closed"].toStdString(), "1");
}

INSTANTIATE_TEST_SUITE_P(Doors, DoorsThatEndTheProgramTest,
                         ::testing::Values(Door{"menu-end", "waiting"}, Door{"menu-end", "lines"},
                                           Door{"menu-close", "waiting"}, Door{"menu-close", "lines"},
                                           Door{"order-end", "waiting"}, Door{"order-end", "lines"},
                                           Door{"order-close", "waiting"}, Door{"order-close", "lines"}),
                         [](const ::testing::TestParamInfo<Door>& info) {
                             QString name = QString(info.param.door) + "_" + info.param.order;
                             return name.replace('-', '_').toStdString();
                         });

} // namespace
