// A call survives a copy that is killed while its window shows, and one
// whose row cannot be written survives a copy killed while it waits: a call
// window's and a fourth call's alike, killed at every step
// of the call's record, the next start (the next day too) writes the call's
// one row on its own day, or names the call while the order log is still
// held and writes it at the start after. A record that cannot be written is
// told with the row's failure, and the call window stays.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "order/CallFlow.h"
#include "order/FrmCall.h"
#include "order/FrmMain.h"
#include "order/KeptCalls.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/DataFiles.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr const char* kNumber = "0222111230";

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

// Rows of the order log fail, as while another counter holds it.
void failCallRows(bool fail)
{
    if (!fail)
        return db::setWriteHook({});
    db::setWriteHook([](const QString& sql) {
        if (sql.startsWith("INSERT INTO USE"))
            throw db::Error("database is locked");
    });
}

// The call of kNumber as the way (the file "way": "window", its window's
// 閉じる, or "fourth", a call that comes with three windows open) logs it:
// its row fails once (staff told), then is written (for a window's call by
// the retry, for a fourth call as the next call comes). The copy ends itself, as a kill would, at the step
// of the call's record that the file "kill-at" numbers (from 1); the step's
// name goes to "killed-at". Ends normally when there are fewer steps.
TARVONI_CHILD(LogACallThatFailsOnceAndDieAtAStep)
{
    const QString folder = fixture::adoptParentInstallation();
    const int killAt = readFile(folder + "/kill-at").toInt();
    int steps = 0;
    // Steps of kNumber's call only (the three windows before a fourth call
    // are kept as they show, too).
    bool counting = false;
    keptcalls::SetStepHook([&](const QString& name) {
        if (!counting || ++steps != killAt)
            return;
        writeFile(folder + "/killed-at", name);
        fixture::writerStarts();
        QThread::sleep(60);
    });
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    if (readFile(folder + "/way") == "window") {
        counting = true;
        f->incomingCall(kNumber, kNumber);
        FrmCall* call = FrmCall::inSlot(0);
        failCallRows(true);
        call->Command1->click();
        failCallRows(false);
        if (!QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, 20000))
            return 2;
    } else {
        for (const char* other : {"0222000001", "0222000002", "0222000003"})
            f->incomingCall(other, other);
        counting = true;
        failCallRows(true);
        f->incomingCall(kNumber, kNumber);
        failCallRows(false);
        f->incomingCall("0222000005", "0222000005");
    }
    return 0;
}

// The child: a call comes and its window shows; the copy dies before staff
// answer it.
TARVONI_CHILD(ShowACallAndWait)
{
    fixture::adoptParentInstallation();
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    f->incomingCall(kNumber, kNumber);
    if (!FrmCall::inSlot(0) || !FrmCall::inSlot(0)->isVisible())
        return 2;
    fixture::writerStarts();
    QThread::sleep(60);
    return 3;
}

// The child: closes a call's window, or takes it over (the file "way":
// "close" or "order"), while the parent holds the order log, and waits,
// once the window has gone and staff were told, for the kill.
TARVONI_CHILD(CloseACallWhileTheLogIsHeldAndWait)
{
    const QString folder = fixture::adoptParentInstallation();
    FrmStart::instance();
    FrmMain* f = FrmMain::instance();
    f->show();
    f->incomingCall(kNumber, kNumber);
    FrmCall* call = FrmCall::inSlot(0);
    if (readFile(folder + "/way") == "order")
        call->Command2->click();
    else
        call->Command1->click();
    if (msgbox::shownTexts().value(0).section('\n', 0, 0) != "着信の登録エラー" || call->isVisible())
        return 2;
    fixture::writerStarts();
    QThread::sleep(60);
    return 3;
}

class CallKeptAcrossACrashTest : public fixture::InstallationTest {
protected:
    // The calls' rows of kNumber: day and time.
    QStringList callRows() const
    {
        return fixture::rowTexts(file("USE.dat"),
                                 {"SELECT USEDAY || ' ' || USETI FROM USE WHERE USETEL = '" + QString(kNumber) + "'"});
    }
    static QStringList records()
    {
        return QDir(keptcalls::Folder()).entryList(QDir::Files | QDir::Hidden);
    }
};

// Killed at every step of its record, a call that staff were told of gets
// its one row at the next start, and no record is left; killed before its
// record was whole, staff had not been told yet, and nothing is named.
TEST_F(CallKeptAcrossACrashTest, KilledAtAnyStepOfItsRecordACallGetsItsOneRowAtTheNextStart)
{
    for (const char* way : {"window", "fourth"}) {
        QStringList steps;
        for (int killAt = 1;; ++killAt) {
            exec("USE.dat", "DELETE FROM USE");
            QDir(keptcalls::Folder()).removeRecursively();
            QFile::remove(folder() + "/killed-at");
            writeFile(folder() + "/way", way);
            writeFile(folder() + "/kill-at", QString::number(killAt));
            try {
                ASSERT_TRUE(fixture::killChildDuringWriter("LogACallThatFailsOnceAndDieAtAStep", folder(), 0));
            } catch (const std::runtime_error&) {
                break; // no step killAt: the call was logged whole
            }
            const QString step = readFile(folder() + "/killed-at");
            steps << step;
            const QStringList before = callRows();

            msgbox::clearShown();
            fixture::startAgain();
            const bool told = steps.size() > 1;
            EXPECT_EQ(callRows(), told ? QStringList{"2026/12/11 12:00:00"} : QStringList())
                << way << " killed " << step.toStdString() << " (step " << killAt << ")";
            EXPECT_EQ(before.isEmpty(), step != "before end" && step != "after end") << way << " " << killAt;
            EXPECT_EQ(msgbox::shownTexts(), QStringList()) << way << " " << killAt;
            EXPECT_EQ(records(), QStringList()) << way << " " << killAt;
        }
        // The record is written whole before staff are told, and ends once
        // the row is written: the loop met every step.
        const QStringList written{"before end", "after end"};
        // A call window's call is kept as its window shows, and again as its
        // row fails.
        const QStringList kept{"before keep", "after keep"};
        // A fourth call is kept once, as it comes (its row failing keeps the
        // record as it is), and the next call's as it comes, before both
        // rows are written.
        EXPECT_EQ(steps, QString(way) == "fourth" ? kept + kept + written + written : kept + kept + written)
            << way;
    }
}

// Killed while a call's window shows, before staff closed it: the next
// start writes the call's one row, on the day and at the time it came.
TEST_F(CallKeptAcrossACrashTest, ACallWhoseWindowShowsWhenTheCopyDiesGetsItsRowAtTheNextStart)
{
    ASSERT_TRUE(fixture::killChildDuringWriter("ShowACallAndWait", folder(), 0));
    ASSERT_EQ(records().size(), 1);
    ASSERT_EQ(callRows(), QStringList());

    msgbox::clearShown();
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
    EXPECT_EQ(callRows(), QStringList{"2026/12/11 12:00:00"});
    EXPECT_EQ(records(), QStringList());
}

// Killed while another counter holds the order log, once the call's
// window went by 閉じる or オーダー入力 and its row waits for the log: the
// next start, the next morning, names the call while the log is still held
// and keeps it; the start after writes its one row, on the day of the call.
TEST_F(CallKeptAcrossACrashTest, ACallWaitingForItsRowWhenTheCopyIsKilledIsNamedThenWritten)
{
    for (const char* way : {"close", "order"}) {
    SCOPED_TRACE(way);
    exec("USE.dat", "DELETE FROM USE");
    clock_::set(QDateTime(QDate(2026, 12, 11), QTime(12, 0)));
    writeFile(folder() + "/way", way);
    std::optional<db::Database> holder;
    holder.emplace(file("USE.dat"), db::Mode::Shared);
    holder->exec("BEGIN IMMEDIATE");
    ASSERT_TRUE(fixture::killChildDuringWriter("CloseACallWhileTheLogIsHeldAndWait", folder(), 0));
    ASSERT_EQ(records().size(), 1);

    msgbox::clearShown();
    clock_::set(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    fixture::startAgain();
    ASSERT_EQ(msgbox::shownTexts().size(), 1);
    const QString told = msgbox::shownTexts()[0];
    EXPECT_TRUE(told.startsWith("前回、履歴に登録出来ないままプログラムが終了した着信を、今も登録出来ませんでした。"
                                "次の起動時に、もう一度登録します。\n着信：2026/12/11 12:00:00　0222111230\n\n"
                                "他の端末がファイルを使用中の為、書き込めませんでした。"))
        << told.toStdString();
    EXPECT_EQ(records().size(), 1);
    holder.reset();

    msgbox::clearShown();
    fixture::startAgain();
    EXPECT_EQ(msgbox::shownTexts(), QStringList());
    EXPECT_EQ(callRows(), QStringList{"2026/12/11 12:00:00"});
    EXPECT_EQ(records(), QStringList());
    }
}

// A call that can be kept neither in the order log nor beside it is told
// so with the row's failure, by its window's 閉じる and by a fourth call,
// in the notice of the calls waiting for their row; the window goes as if
// its call were logged, and the call is written once it can.
TEST_F(CallKeptAcrossACrashTest, ACallThatCannotBeKeptIsToldAndItsWindowStays)
{
    const QString cannotKeep = "\n\nこの着信を、着信の記録のフォルダ " + keptcalls::Folder()
                               + " にも書き込めません（フォルダではありません）。\n"
                                 "履歴に登録される前にプログラムが終了すると、この着信は失われます。";
    QFile blocker(keptcalls::Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FrmMain* f = FrmMain::instance();
    f->incomingCall(kNumber, kNumber);
    FrmCall* call = FrmCall::inSlot(0);
    for (const char* other : {"0222000002", "0222000003"})
        f->incomingCall(other, other);
    msgbox::clearShown();
    failCallRows(true);
    call->Command1->click();
    // A third window again, then a fourth call.
    f->incomingCall("0222000004", "0222000004");
    f->incomingCall("0222000005", "0222000005");
    failCallRows(false);
    const auto kept = [&cannotKeep](int calls) {
        return "着信の登録エラー\n\n着信（" + QString::number(calls)
               + "件）を履歴に登録出来ませんでした（他のレジが履歴を使用中か、"
                 "データフォルダに接続出来ません）。\n着信は記録してあり、履歴に書き込める様になり次第、登録します。"
               + cannotKeep;
    };
    EXPECT_EQ(msgbox::shownTexts(), (QStringList{kept(1), kept(2)}));
    EXPECT_EQ(order::CallFlow::UnloggedCalls(), 2);

    EXPECT_TRUE(QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, 20000));
    EXPECT_EQ(callRows(), QStringList{"2026/12/11 12:00:00"});
}

} // namespace
