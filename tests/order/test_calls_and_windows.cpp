// Calls and the windows staff work in, on a real X server (Xvfb, 1024×768)
// under a window manager (openbox): the order screen is a window of its own
// under the calls, and paints, whichever way it was opened; a window kept
// above for the calls is ordinary again once they go; a call shows on top at
// once but leaves the keyboard to the window staff type in, and shows under
// a message box that holds it off; 終了 ends the program and logs the call
// still waiting.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Installation.h"
#include "fixtures/WindowManager.h"
#include "customers/FrmURec.h"
#include "customer_panel/FrmKK.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "order/FrmTen.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "startup/FrmStart.h"
#include "statistics/FrmTotal.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

void settle(QWidget* w)
{
    (void)QTest::qWaitForWindowExposed(w, 5000); // where it went, the stacking tells
    QTest::qWait(300);
}

quint64 idOf(QWidget* w)
{
    return w->windowHandle() ? quint64(w->windowHandle()->winId()) : 0;
}

// Prints the moment, then "name place above active" for each window: its
// place in the window manager's stacking from the bottom (-1 when it is
// not stacked), 1 when it is kept above the others, 1 when it is the
// active window.
void printWindows(const char* moment, const std::map<QString, QWidget*>& windows)
{
    const QList<quint64> order = fixture::stacking();
    const quint64 active = fixture::activeWindow();
    std::printf("%s\n", moment);
    for (const auto& [name, w] : windows) {
        const quint64 id = idOf(w);
        std::printf("%s %lld %d %d\n", qPrintable(name), static_cast<long long>(order.indexOf(id)),
                    fixture::windowStates(id).contains("_NET_WM_STATE_ABOVE") ? 1 : 0, id && id == active ? 1 : 0);
    }
    std::fflush(stdout);
}

void startScreens()
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
}

FrmCall* ring(int n)
{
    customerpanel::Caller caller;
    caller.number = QString("022211123%1").arg(n);
    FrmCall* call = FrmCall::OpenCall(caller, {}, &FrmMain::callTaker);
    settle(call);
    return call;
}

using fixture::typeKeys;

// Waits (at most 5 s) until the box shows the text; the text it shows.
QString waitForText(QLineEdit* box, const QString& text)
{
    const QDeadlineTimer deadline(5000);
    while (box->text() != text && !deadline.hasExpired())
        QTest::qWait(50);
    return box->text();
}

QImage onScreen(QWidget* w)
{
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    return w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

void clickButton(QPushButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

FrmStart* showMenu()
{
    FrmStart* menu = FrmStart::instance();
    menu->show();
    settle(menu);
    return menu;
}

FrmMain* showOrderScreen()
{
    FrmMain* order = FrmMain::instance();
    order->show();
    settle(order);
    return order;
}

FrmURec* openRegistration(FrmMain* order)
{
    ordertest::control<QPushButton>(order, "Command12")->click(); // 顧客登録
    settle(FrmURec::instance());
    return FrmURec::instance();
}

// Opens 売上統計 from the main menu.
QWidget* openStatistics(FrmStart* menu)
{
    clickButton(menu->findChild<QPushButton*>("Command1(9)"));
    settle(FrmTotal::instance());
    return FrmTotal::instance();
}

// The main menu, three calls, then メイン画面; the order screen's clock is
// read off the screen until it changes ("painted 1", at most 5 s). Then the
// calls are closed and 売上統計 and registration open.
TARVONI_CHILD(OrderScreenFromTheMenuUnderCalls)
{
    startScreens();
    FrmStart* menu = showMenu();
    std::map<QString, QWidget*> windows{{"menu", menu}};
    for (int i = 0; i < 3; ++i)
        windows[QString("call%1").arg(i)] = ring(i);
    clickButton(menu->findChild<QPushButton*>("Command1(0)"));
    FrmMain* order = FrmMain::instance();
    settle(order);
    windows["order"] = order;
    printWindows("calls", windows);
    std::printf("frame %d %d\n", order->frameGeometry().x(), order->frameGeometry().y());

    // The clock runs from here, a second a tick.
    QWidget* clock = ordertest::control<QLabel>(order, "Label1");
    const QImage first = onScreen(clock);
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { clock_::set(clock_::now().addSecs(1)); });
    ticks.start(500);
    bool painted = false;
    for (const QDeadlineTimer deadline(5000); !painted && !deadline.hasExpired();) {
        QTest::qWait(100);
        painted = onScreen(clock) != first;
    }
    std::printf("painted %d\n", painted ? 1 : 0);

    for (int i = 0; i < 3; ++i) {
        clickButton(static_cast<FrmCall*>(windows[QString("call%1").arg(i)])->Command1);
        windows.erase(QString("call%1").arg(i));
    }
    QTest::qWait(300);
    windows["statistics"] = openStatistics(menu);
    windows["registration"] = openRegistration(order);
    printWindows("after", windows);
    return 0;
}

// The order screen and a call; registration and the touch pad open over
// it; the call is closed ("after"), then 売上統計 opens from the menu
// ("next").
TARVONI_CHILD(WindowsOrdinaryOnceTheCallsGo)
{
    startScreens();
    FrmStart* menu = showMenu();
    FrmMain* order = showOrderScreen();
    FrmCall* call = ring(0);
    std::map<QString, QWidget*> windows{{"order", order}, {"call", call}};
    windows["registration"] = openRegistration(order);
    ordertest::tap(ordertest::control<QPushButton>(order, "Command43(0)"));
    settle(FrmKK::instance());
    windows["touchpad"] = FrmKK::instance();
    printWindows("calls", windows);

    clickButton(call->Command1);
    windows.erase("call");
    QTest::qWait(300);
    printWindows("after", windows);
    windows["statistics"] = openStatistics(menu);
    printWindows("next", windows);
    return 0;
}

// Registration with "ab" typed in its name, then a call, then "cd"
// ("typed <text>"); the same with the ten-key pad, "4", a call, "2"
// ("pad <text>").
TARVONI_CHILD(ACallLeavesTheKeyboardWhereStaffType)
{
    startScreens();
    FrmMain* order = showOrderScreen();
    FrmURec* registration = openRegistration(order);
    registration->activateWindow();
    registration->Text17->setFocus();
    QTest::qWait(300);
    typeKeys("ab");
    waitForText(registration->Text17, "ab");
    std::map<QString, QWidget*> windows{{"registration", registration}, {"call0", ring(0)}};
    typeKeys("cd");
    std::printf("typed %s\n", qPrintable(waitForText(registration->Text17, "abcd")));
    printWindows("registration", windows);
    registration->close();

    FrmTen* pad = FrmTen::instance();
    pad->open(order, FrmTen::Purpose::ItemPrice, [](std::optional<int>) {});
    settle(pad);
    pad->activateWindow();
    QTest::qWait(300);
    typeKeys("4");
    waitForText(pad->Text1, "4");
    windows = {{"pad", pad}, {"call1", ring(1)}};
    typeKeys("2");
    std::printf("pad %s\n", qPrintable(waitForText(pad->Text1, "42")));
    printWindows("tenkey", windows);
    return 0;
}

// Registration, opened while a call shows, shows a message box; a second
// call arrives while it does ("box"), and the box is answered ("answered").
TARVONI_CHILD(ACallArrivingOverAMessageBox)
{
    startScreens();
    FrmMain* order = showOrderScreen();
    FrmCall* first = ring(0);
    FrmURec* registration = openRegistration(order);
    msgbox::scriptStop();
    std::map<QString, QWidget*> windows{{"registration", registration}, {"first", first}};
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        settle(box);
        windows["box"] = box;
        windows["call"] = ring(1);
        printWindows("box", windows);
        windows.erase("box");
        box->accept();
    });
    msgbox::show("顧客名を入力して下さい。", msgbox::Style::Exclamation, msgbox::kAppTitle, registration);
    QTest::qWait(300);
    printWindows("answered", windows);
    return 0;
}

// The main menu and a call waiting; 終了 is pressed and the program runs
// until it ends (the parent gives it 30 s).
TARVONI_CHILD(EndWithACallWaiting)
{
    startScreens();
    FrmStart* menu = showMenu();
    ring(7);
    QTimer::singleShot(0, [menu] { clickButton(menu->findChild<QPushButton*>("Command1(8)")); });
    return QApplication::exec();
}

struct Seen {
    int place = -1;
    bool above = false;
    bool active = false;
};
using Moments = std::map<QString, std::map<QString, Seen>>;

// The moments the child printed with each window's place and states, and
// the other lines ("typed abcd") by their first word.
Moments readWindows(const QString& out, std::map<QString, QString>* words = nullptr)
{
    Moments seen;
    QString moment;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ');
        if (parts.size() == 1)
            moment = parts[0];
        else if (parts.size() == 4)
            seen[moment][parts[0]] = {parts[1].toInt(), parts[2] == "1", parts[3] == "1"};
        else if (words)
            (*words)[parts[0]] = parts.mid(1).join(' ');
    }
    return seen;
}

using CallsAndWindowsTest = fixture::WindowManagerTest;

int lowestCall(std::map<QString, Seen>& windows)
{
    int lowest = INT_MAX;
    for (auto& [name, seen] : windows)
        if (name.startsWith("call"))
            lowest = std::min(lowest, seen.place);
    return lowest;
}

TEST_F(CallsAndWindowsTest, TheOrderScreenFromTheMenuStaysUnderTheCallsAndPaints)
{
    std::map<QString, QString> words;
    const QString out = runOnDisplay("OrderScreenFromTheMenuUnderCalls");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    Moments seen = readWindows(out, &words);

    std::map<QString, Seen>& calls = seen["calls"];
    EXPECT_GE(calls["order"].place, 0);
    EXPECT_LT(calls["order"].place, lowestCall(calls));
    EXPECT_FALSE(calls["order"].above);
    EXPECT_EQ(words["painted"].toStdString(), "1") << "the order screen's clock did not change on the screen";
    // Its title bar is on the screen.
    const QStringList frame = words["frame"].split(' ');
    ASSERT_EQ(frame.size(), 2);
    EXPECT_GE(frame[0].toInt(), 0);
    EXPECT_GE(frame[1].toInt(), 0);

    std::map<QString, Seen>& after = seen["after"];
    EXPECT_FALSE(after["order"].above);
    EXPECT_GT(after["statistics"].place, after["order"].place);
    EXPECT_GT(after["registration"].place, after["order"].place);
}

TEST_F(CallsAndWindowsTest, WindowsKeptAboveForACallAreOrdinaryOnceItGoes)
{
    const QString out = runOnDisplay("WindowsOrdinaryOnceTheCallsGo");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    Moments seen = readWindows(out);
    for (const char* form : {"registration", "touchpad"}) {
        EXPECT_GT(seen["calls"][form].place, seen["calls"]["call"].place) << form;
        EXPECT_FALSE(seen["after"][form].above) << form;
        EXPECT_GT(seen["next"]["statistics"].place, seen["next"][form].place) << form;
    }
    EXPECT_FALSE(seen["next"]["statistics"].above);
}

TEST_F(CallsAndWindowsTest, ACallShowsOnTopAndLeavesTheKeysWhereStaffType)
{
    std::map<QString, QString> words;
    const QString out = runOnDisplay("ACallLeavesTheKeyboardWhereStaffType");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    Moments seen = readWindows(out, &words);
    EXPECT_EQ(words["typed"].toStdString(), "abcd");
    EXPECT_EQ(words["pad"].toStdString(), "42");
    for (const auto& [moment, form, call] :
         {std::tuple{"registration", "registration", "call0"}, std::tuple{"tenkey", "pad", "call1"}}) {
        SCOPED_TRACE(moment);
        EXPECT_TRUE(seen[moment][form].active);
        EXPECT_FALSE(seen[moment][call].active);
        EXPECT_GT(seen[moment][call].place, seen[moment][form].place);
    }
}

// The box holds the call off, so it stays above it; the call is not hidden
// under the form the box was opened over.
TEST_F(CallsAndWindowsTest, ACallArrivingWhileAMessageBoxIsOpenShowsUnderTheBoxAndOverTheForm)
{
    const QString out = runOnDisplay("ACallArrivingOverAMessageBox");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    Moments seen = readWindows(out);
    EXPECT_GT(seen["box"]["call"].place, seen["box"]["registration"].place);
    EXPECT_GT(seen["box"]["call"].place, seen["box"]["first"].place);
    EXPECT_GT(seen["box"]["box"].place, seen["box"]["call"].place);
    EXPECT_GT(seen["answered"]["call"].place, seen["answered"]["registration"].place);
}

TEST_F(CallsAndWindowsTest, EndingWithACallWaitingEndsTheProgramAndLogsTheCall)
{
    const QString out = runOnDisplay("EndWithACallWaiting", {}, 30);
    ASSERT_FALSE(out.isEmpty()) << "終了 did not end the program";
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = '0222111237' AND USEJUB = 3").toInt(), 1);
}

} // namespace
