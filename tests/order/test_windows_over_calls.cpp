// The call windows stay above the order screen, and what staff must answer
// opens above them: the staff dialog, the busy notice, a posted notice, a
// message box and every form the order screen opens meanwhile (registration,
// the pads, keyboard, sharing, checkout and its slip entry, the usage
// history), which is an ordinary window again when it opens with no call
// shown. Run on a real X server (Xvfb) under a window manager (openbox); the
// stacking is the window manager's own list, bottom to top.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Installation.h"
#include "fixtures/WindowManager.h"
#include "order/FrmACCT.h"
#include "order/FrmCall.h"
#include "order/FrmCash.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "order/OrderScreenForms.h"
#include "platform/msgbox.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "shared/Dialog1.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

using fixture::stacking;
using ordertest::kOpenings;
using ordertest::Opening;
using ordertest::openingNamed;

void settle(QWidget* w)
{
    (void)QTest::qWaitForWindowExposed(w, 5000); // where it went, the stacking tells
    QTest::qWait(300);
}

// Whether the window manager keeps the window above the others.
bool keptAbove(QWidget* w)
{
    return fixture::windowStates(w->windowHandle()->winId()).contains("_NET_WM_STATE_ABOVE");
}

// Prints "name position above" for each window named: its position in the
// stacking from the bottom (-1 when it is not stacked) and 1 when the window
// manager keeps it above the others.
void printStacking(const std::map<QString, QWidget*>& windows)
{
    const QList<quint64> order = stacking();
    std::printf("#");
    for (quint64 id : order)
        std::printf(" %llx", static_cast<unsigned long long>(id));
    std::printf("\n");
    for (const auto& [name, w] : windows)
        std::printf("%s %lld %d # %llx\n", qPrintable(name),
                    static_cast<long long>(order.indexOf(quint64(w->windowHandle()->winId()))), keptAbove(w) ? 1 : 0,
                    static_cast<unsigned long long>(w->windowHandle()->winId()));
    std::fflush(stdout);
}

// The order screen with three call windows over it, named "order" and
// "call0" to "call2" in windows.
FrmMain* openOrderAndCalls(std::map<QString, QWidget*>& windows)
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
    FrmStart::instance();
    FrmMain* order = FrmMain::instance();
    order->show();
    settle(order);
    windows["order"] = order;
    customerpanel::Caller caller;
    for (int i = 0; i < 3; ++i) {
        caller.number = QString("022211123%1").arg(i);
        FrmCall* call = FrmCall::OpenCall(caller, {}, &FrmMain::callTaker);
        windows[QString("call%1").arg(i)] = call;
        settle(call);
    }
    return order;
}

// The child, on the X server of DISPLAY: the order screen, three call
// windows over it, then the staff dialog, the busy notice, a notice and a
// message box; the stacking is printed twice, while the staff dialog and the
// notice are open ("dialogs") and while the message box is ("box").
TARVONI_CHILD(OpenDialogsOverCallWindows)
{
    std::map<QString, QWidget*> windows;
    FrmMain* order = openOrderAndCalls(windows);
    FrmACCT* staff = FrmACCT::openFor(order);
    windows["staff"] = staff;
    settle(staff);
    Dialog1::showNotice(order, "レシートと伝票を発行しています。");
    windows["busy"] = Dialog1::instance();
    settle(Dialog1::instance());
    msgbox::scriptStop();
    msgbox::post("印刷されていません。");
    QMessageBox* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            notice = box;
    if (!notice)
        return 2;
    windows["notice"] = notice;
    settle(notice);
    std::printf("dialogs\n");
    printStacking(windows);

    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        windows["box"] = box;
        settle(box);
        std::printf("box\n");
        printStacking(windows);
        box->accept();
    });
    msgbox::show("データベースにエラーが発生しました。", msgbox::Style::Critical);
    return 0;
}

// The child, on the X server of DISPLAY: the order screen, three call
// windows over it, then the form TARVONI_OPENING names ("form"); the
// stacking is printed ("calls"). Then the calls go, the form is closed and
// opened again, and the stacking is printed again ("none").
TARVONI_CHILD(OpenFormOverCallWindows)
{
    const Opening* opening = openingNamed(qEnvironmentVariable("TARVONI_OPENING"));
    if (!opening)
        return 2;
    std::map<QString, QWidget*> windows;
    FrmMain* order = openOrderAndCalls(windows);
    QWidget* form = opening->open(order);
    if (!form)
        return 3;
    windows["form"] = form;
    settle(form);
    std::printf("calls\n");
    printStacking(windows);

    for (int i = 0; i < 3; ++i) {
        windows[QString("call%1").arg(i)]->hide();
        windows.erase(QString("call%1").arg(i));
    }
    form->hide();
    QTest::qWait(300);
    form = opening->open(order);
    if (!form)
        return 4;
    windows["form"] = form;
    settle(form);
    std::printf("none\n");
    printStacking(windows);
    return 0;
}

// Each moment the child printed ("dialogs", "calls"), with each window's
// place in the stacking and whether it is kept above the others.
struct Placed {
    int place = -1;
    bool above = false;
};
std::map<QString, std::map<QString, Placed>> readStacking(const QString& out)
{
    std::map<QString, std::map<QString, Placed>> seen;
    QString moment;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ');
        if (line.startsWith('#'))
            continue;
        if (parts.size() == 1)
            moment = parts[0];
        else
            seen[moment][parts[0]] = {parts[1].toInt(), parts.value(2) == "1"};
    }
    return seen;
}

class WindowsOverCallsTest : public fixture::WindowManagerTest {
protected:
    static bool displayToolsInstalled() { return fixture::windowManagerToolsInstalled(); }
};

TEST_F(WindowsOverCallsTest, DialogsAndMessageBoxesOpenAboveTheCallWindows)
{
    if (!displayToolsInstalled())
        GTEST_SKIP() << "no Xvfb, openbox or xprop here";
    // "dialogs" / "box", each followed by its windows' places.
    const QString out = runOnDisplay("OpenDialogsOverCallWindows");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    auto seen = readStacking(out);
    ASSERT_EQ(seen.size(), 2u);
    for (auto& [when, placed] : seen) {
        SCOPED_TRACE(when.toStdString());
        const int highestCall = std::max({placed["call0"].place, placed["call1"].place, placed["call2"].place});
        for (const char* call : {"call0", "call1", "call2"}) {
            EXPECT_GE(placed[call].place, 0) << call;
            EXPECT_GT(placed[call].place, placed["order"].place) << call;
        }
        const QStringList dialogs = when == "box" ? QStringList{"box"} : QStringList{"staff", "busy", "notice"};
        for (const QString& dialog : dialogs)
            EXPECT_GT(placed[dialog].place, highestCall) << dialog.toStdString();
    }
}

class FormsOverCallsTest : public WindowsOverCallsTest, public ::testing::WithParamInterface<Opening> {};

// A form the order screen opens while calls are shown opens above them; the
// same form opened when no call is shown is an ordinary window again.
TEST_P(FormsOverCallsTest, OpensAboveTheCallWindows)
{
    if (!displayToolsInstalled())
        GTEST_SKIP() << "no Xvfb, openbox or xprop here";
    const QString out = runOnDisplay("OpenFormOverCallWindows", {QString("TARVONI_OPENING=") + GetParam().name});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    auto seen = readStacking(out);
    ASSERT_EQ(seen.size(), 2u);

    std::map<QString, Placed>& calls = seen["calls"];
    const int highestCall = std::max({calls["call0"].place, calls["call1"].place, calls["call2"].place});
    EXPECT_GT(calls["call0"].place, calls["order"].place);
    EXPECT_GE(calls["form"].place, 0);
    EXPECT_GT(calls["form"].place, highestCall);
    EXPECT_TRUE(calls["form"].above);

    EXPECT_GE(seen["none"]["form"].place, 0);
    EXPECT_FALSE(seen["none"]["form"].above);
}

INSTANTIATE_TEST_SUITE_P(OrderScreenForms, FormsOverCallsTest, ::testing::ValuesIn(kOpenings),
                         [](const ::testing::TestParamInfo<Opening>& info) { return std::string(info.param.name); });

} // namespace
