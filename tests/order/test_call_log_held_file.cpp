// A call whose row cannot be written because another counter holds the
// order log, on a real X server (Xvfb, 1024×768) under a window manager
// (openbox), with real clicks and keys: a call window's 閉じる or オーダー入力
// holds nothing up, its window goes, staff are told by a notice that takes
// no keyboard, and its one row is written once the file is free; a call
// that gets no window while the log is held holds nothing up: the keys staff type meanwhile all land where they type, and
// its row is written by itself once the log is free. The stacking and the
// active window are the window manager's own.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DisplayedWindows.h"
#include "fixtures/WindowManager.h"
#include "order/CallFlow.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "order/FrmUp.h"
#include "order/OrderScreen.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "shared/Module1.h"

#include <QLineEdit>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <optional>

namespace {

using fixture::activeWindow;
using fixture::placeOf;
using fixture::waitUntil;

constexpr const char* kNumber = "0222111230";

using fixture::idOf;
using fixture::centreOnScreen;

void print(const QString& key, const QString& value)
{
    std::printf("%s %s\n", qPrintable(key), qPrintable(value));
    std::fflush(stdout);
}

// The order screen on the parent's installation, with real message boxes,
// once the window manager holds it active (or after 20 s).
FrmMain* startOrderScreen()
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
    msgbox::scriptStop();
    FrmMain* order = FrmMain::instance();
    order->show();
    order->activateWindow();
    waitUntil([order] { return fixture::isActive(order); });
    return order;
}

// Another counter: holds the order log (BEGIN EXCLUSIVE on USE.dat) for
// TARVONI_HOLD_MS, then lets it go. Prints "held" once it holds it.
TARVONI_CHILD(HoldTheOrderLog)
{
    fixture::adoptParentInstallation();
    db::Database other(Module1::DataFile("USE.dat"), db::Mode::Shared);
    other.exec("BEGIN EXCLUSIVE");
    print("held", "1");
    QThread::msleep(qEnvironmentVariableIntValue("TARVONI_HOLD_MS"));
    other.exec("COMMIT");
    return 0;
}

// The keys staff type while another counter holds the order log.
constexpr const char* kTypedDuringTheHold = "cdefghijklmnopqrstuv";
constexpr const char* kFourthNumber = "0222111239";

// Closes every modal box a second after it shows, having printed its text
// ("modal <text>", line breaks as "|"): a box that holds the screens up
// ends, so that what it did to the keys can be seen.
class ModalBoxes : public QObject {
public:
    ModalBoxes() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show && box->windowModality() != Qt::NonModal) {
            ++shown;
            print("modal", box->text().replace('\n', '|'));
            QTimer::singleShot(1000, box, [box] { box->done(0); });
        }
        return false;
    }
};

// The longest the screens' thread went without running its events, from
// start() on.
class Stalls : public QObject {
public:
    void start()
    {
        mSince.start();
        mTicks.setInterval(50);
        QObject::connect(&mTicks, &QTimer::timeout, this, [this] {
            longest = std::max(longest, mSince.restart());
        });
        mTicks.start();
    }
    void stop() { mTicks.stop(); }
    qint64 longest = 0;

private:
    QTimer mTicks;
    QElapsedTimer mSince;
};

// The notice posted without waiting that is shown, or nullptr.
QMessageBox* postedNotice()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !box->isModal())
            return box;
    return nullptr;
}

// The order screen with a call on top; another counter holds USE.dat
// (BEGIN EXCLUSIVE) while staff click the call's button TARVONI_BUTTON
// (Command1 閉じる, Command2 オーダー入力). Prints "stall <ms>" (the longest
// the screens went without running their events from the click until the
// window went, or 20 s), "gone 1" once the window is off the screen, each
// modal box ("modal <text>"), "notice <text of the posted notice>", "order
// 1" when the order screen has the caller (オーダー入力), then, the file
// freed, "rows <the call's rows>" once the retry wrote it (or after 20 s).
TARVONI_CHILD(AnswerACallWhileTheOrderLogIsHeld)
{
    FrmMain* order = startOrderScreen();
    order->incomingCall(kNumber, kNumber);
    const QPointer<FrmCall> call = FrmCall::inSlot(0);
    if (!call)
        return 2;
    waitUntil([call] { return fixture::stacking().value(fixture::stacking().size() - 1) == idOf(call); });
    QPushButton* button = qEnvironmentVariable("TARVONI_BUTTON") == "Command2" ? call->Command2 : call->Command1;

    std::optional<db::Database> holder;
    holder.emplace(Module1::DataFile("USE.dat"), db::Mode::Shared);
    holder->exec("BEGIN EXCLUSIVE");
    ModalBoxes boxes;
    Stalls stalls;
    stalls.start();
    fixture::clickAt(centreOnScreen(button));
    const bool gone = waitUntil([call] { return !(call && call->isVisible()) && placeOf(idOf(call)) < 0; }, 20);
    stalls.stop();
    print("stall", QString::number(stalls.longest));
    print("gone", gone ? "1" : "0");
    waitUntil([] { return postedNotice() != nullptr; }, 10);
    QMessageBox* notice = postedNotice();
    print("notice", notice ? notice->text().replace('\n', '|') : QString("none"));
    print("order", order->customerPanel()->findChild<QLineEdit*>("Text15")->text() == kNumber ? "1" : "0");

    holder.reset();
    const auto rows = [] {
        return fixture::query(Module1::DataFile("USE.dat"), "SELECT COUNT(*) FROM USE WHERE USETEL = ?",
                              {QString(kNumber)})
            .toInt();
    };
    waitUntil([&] { return order::CallFlow::UnloggedCalls() == 0 && rows() > 0; }, 20);
    print("rows", QString::number(rows()));
    print("withdrawn", waitUntil([] { return postedNotice() == nullptr; }, 10) ? "1" : "0");
    return 0;
}

// The registration opened from the order screen with "ab" typed in its name
// box, under three call windows. Another counter (HoldTheOrderLog) holds
// the order log for 30 s; while it does, staff type kTypedDuringTheHold
// (real keys, a quarter of a second apart) and a fourth call rings after
// the first of them. Prints "heldthrough 1" when the log was still held
// once the keys had all been typed, "typed <the name box>", "stall <ms>" (the longest the screens went without running
// their events since the hold began), "active <name>" of the active window,
// "notice <text of the notice posted, | for line breaks>" (none when none),
// "up 1" while the notice of calls not shown is up, each modal box shown
// ("modal <text>"), then "written <ms>" once the fourth call's row is in
// the order log, counted from the end of the hold (never when not within
// 20 s), and "withdrawn 1" once the posted notice has gone.
TARVONI_CHILD(TypeWhileACallWaitsForTheHeldOrderLog)
{
    FrmMain* order = startOrderScreen();
    if (!fixture::isActive(order))
        return 2;
    ordertest::control<QPushButton>(order, "Command12")->click(); // 顧客登録
    FrmURec* registration = FrmURec::instance();
    if (!waitUntil([registration] { return fixture::isActive(registration); }))
        return 3;
    registration->Text17->setFocus();
    for (int i = 0; i < FrmCall::kSlots; ++i) {
        const QString number = QString("022211123%1").arg(i);
        order->incomingCall(number, number);
        FrmCall* call = FrmCall::inSlot(i);
        if (!call || !waitUntil([call] { return fixture::onTop(call); }))
            return 4;
    }
    fixture::typeKeys("ab");
    if (!waitUntil([registration] { return registration->Text17->text() == "ab"; }))
        return 5;

    ModalBoxes boxes;
    QProcess holder;
    fixture::startChild(holder, "HoldTheOrderLog", {"QT_QPA_PLATFORM=offscreen", "TARVONI_HOLD_MS=30000"});
    if (!waitUntil([&holder] { return holder.canReadLine(); }, 30))
        return 6;
    Stalls stalls;
    stalls.start();
    // Typed by a process of its own, as staff type, whatever the screens do.
    QProcess typist;
    typist.start("xdotool", {"type", "--delay", "250", kTypedDuringTheHold});
    waitUntil([registration] { return registration->Text17->text().size() > 2; }, 10);
    QTimer::singleShot(0, order, [order] { order->incomingCall(kFourthNumber, kFourthNumber); });
    waitUntil([&typist] { return typist.state() == QProcess::NotRunning; }, 60);
    const QString all = QString("ab") + kTypedDuringTheHold;
    waitUntil([&] { return registration->Text17->text() == all && !QApplication::activeModalWidget(); }, 5);
    stalls.stop();
    print("heldthrough", holder.state() == QProcess::NotRunning ? "0" : "1");
    print("typed", registration->Text17->text());
    print("stall", QString::number(stalls.longest));
    print("active", fixture::isActive(registration) ? "registration" : "other");
    QMessageBox* notice = postedNotice();
    print("notice", notice ? notice->text().replace('\n', '|') : QString("none"));
    print("up", FrmUp::loaded() && FrmUp::instance()->isVisible() ? "1" : "0");

    if (!waitUntil([&holder] { return holder.state() == QProcess::NotRunning; }, 60))
        return 8;
    QElapsedTimer sinceFreed;
    sinceFreed.start();
    const auto written = [] {
        return order::CallFlow::UnloggedCalls() == 0
               && fixture::query(Module1::DataFile("USE.dat"), "SELECT COUNT(*) FROM USE WHERE USETEL = ?",
                                 {QString(kFourthNumber)})
                          .toInt()
                      == 1;
    };
    print("written", waitUntil(written, 20) ? QString::number(sinceFreed.elapsed()) : QString("never"));
    print("withdrawn", waitUntil([] { return postedNotice() == nullptr; }, 10) ? "1" : "0");
    return 0;
}

using CallLogHeldFileTest = fixture::WindowManagerTest;

// 閉じる and オーダー入力 on a call while another counter holds the order
// log: the screens never wait for the log, no box takes the keyboard, the
// window goes at once (オーダー入力 hands the caller to the order screen),
// a notice that takes no keyboard tells staff, and the call's one row is
// written by itself once the log is free.
TEST_F(CallLogHeldFileTest, ACallAnsweredWhileAnotherCounterHoldsTheLogGoesAtOnceAndIsWrittenOnceFree)
{
    if (!fixture::windowManagerToolsInstalled())
        GTEST_SKIP() << "no Xvfb, openbox or xprop here";
    for (const char* button : {"Command1", "Command2"}) {
        SCOPED_TRACE(button);
        exec("USE.dat", "DELETE FROM USE");
        const QString out = runOnDisplay("AnswerACallWhileTheOrderLogIsHeld", {QString("TARVONI_BUTTON=") + button});
        ASSERT_FALSE(out.isEmpty());
        SCOPED_TRACE(out.toStdString());
        std::map<QString, QString> seen = fixture::printedWords(out);

        EXPECT_EQ(seen.count("modal"), 0u);
        // The log's busy wait is 5 s; a second is a generous bound for a click.
        EXPECT_LT(seen["stall"].toInt(), 1500) << "the screens waited for the order log";
        EXPECT_EQ(seen["gone"].toStdString(), "1");
        EXPECT_TRUE(seen["notice"].startsWith("着信の登録エラー||着信（1件）を履歴に登録出来ませんでした"))
            << seen["notice"].toStdString();
        if (std::string(button) == "Command2") {
            EXPECT_EQ(seen["order"].toStdString(), "1");
        }
        EXPECT_EQ(seen["rows"].toStdString(), "1");
        EXPECT_EQ(seen["withdrawn"].toStdString(), "1");
        EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = ? AND USEJUB = 3", {QString(kNumber)}).toInt(),
                  1);
    }
}

// Staff type while a fourth call rings and another counter holds the order
// log for 30 s: the screens never wait for the log, no box takes the keys,
// a notice that takes no keyboard tells staff, and the call's one row is
// written by itself a few seconds after the log is free.
TEST_F(CallLogHeldFileTest, AFourthCallWhileTheLogIsHeldLosesNoKeyStaffTypeAndIsWrittenOnceFree)
{
    if (!fixture::windowManagerToolsInstalled())
        GTEST_SKIP() << "no Xvfb, openbox or xprop here";
    const QString out = runOnDisplay("TypeWhileACallWaitsForTheHeldOrderLog");
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> seen = fixture::printedWords(out);

    EXPECT_EQ(seen["heldthrough"].toStdString(), "1") << "the keys were typed while the log was held";
    EXPECT_EQ(seen["typed"].toStdString(), std::string("ab") + kTypedDuringTheHold);
    EXPECT_EQ(seen.count("modal"), 0u);
    // Below the order log's busy wait (5 s): a wait for the log shows, a loaded machine does not.
    EXPECT_LT(seen["stall"].toInt(), 4500) << "the screens waited for the order log";
    EXPECT_EQ(seen["active"].toStdString(), "registration");
    EXPECT_TRUE(seen["notice"].startsWith("着信の登録エラー||着信（1件）を履歴に登録出来ませんでした"))
        << seen["notice"].toStdString();
    EXPECT_EQ(seen["up"].toStdString(), "1");

    ASSERT_NE(seen["written"].toStdString(), "never");
    EXPECT_LT(seen["written"].toInt(), 8000) << "the row waits for the next retry, every 3 s";
    EXPECT_EQ(seen["withdrawn"].toStdString(), "1");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = ?", {QString(kFourthNumber)}).toInt(), 1);
}

} // namespace
