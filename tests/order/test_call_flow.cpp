// Incoming calls without the screen: which call gets a window and which is
// logged at once, and the row a call logged at once leaves.
#include "fixtures/Installation.h"
#include "order/CallFlow.h"
#include "order/KeptCalls.h"
#include "order/Questions.h"
#include "platform/db.h"
#include "shared/Module1.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

using namespace order;

namespace {

struct RecordingStaff : Questions {
    QStringList shown;
    bool answer(const QString& text, msgbox::Style, const QString&) override
    {
        shown << text;
        return true;
    }
};

class CallFlowTest : public fixture::InstallationTest {
protected:
    void TearDown() override
    {
        keptcalls::SetStepHook({});
        fixture::InstallationTest::TearDown();
    }
    // Another counter holds the order log until release.
    void holdTheLog()
    {
        holder.emplace(file("USE.dat"), db::Mode::Shared);
        holder->exec("BEGIN EXCLUSIVE");
    }
    void release() { holder.reset(); }
    void logCall(const QString& number)
    {
        flow.callCameIn(number, number);
        flow.logCall();
    }
    static int records() { return int(QDir(keptcalls::Folder()).entryList(QDir::Files).size()); }
    int rows() const { return q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(); }

    RecordingStaff staff;
    CallFlow flow{staff};
    std::optional<db::Database> holder;
};

} // namespace

TEST(CallRouting, ThreeWindowsAtMostThenTheCallIsLoggedAndTheNoticeShowsOnce)
{
    struct Case {
        int open;
        bool noticeShown, window, logged, notice;
    } cases[] = {
        {0, false, true, false, false}, {2, true, true, false, false},   {3, false, false, true, true},
        {3, true, false, true, false},  {4, false, false, false, false},
    };
    for (const Case& c : cases) {
        const CallFlow::Routing r = CallFlow::Route(c.open, c.noticeShown);
        EXPECT_EQ(r.window, c.window) << c.open << c.noticeShown;
        EXPECT_EQ(r.logged, c.logged) << c.open << c.noticeShown;
        EXPECT_EQ(r.notice, c.notice) << c.open << c.noticeShown;
    }
}

TEST(CallRouting, TheNoteOfCallsWaitingCountsTheWindowsAndTheNoticeAndIsEmptyWithNone)
{
    struct Case {
        int windows;
        bool notice;
        const char* note;
    } cases[] = {
        {0, false, ""}, {1, false, "着信あり（1件）"}, {3, false, "着信あり（3件）"}, {3, true, "着信あり（4件）"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallFlow::WaitingNote(c.windows, c.notice).toStdString(), c.note) << c.windows << c.notice;
}

TEST_F(CallFlowTest, ACallLoggedAtOnceKeepsTheCallersCustomerOrTheWordOfAWithheldNumber)
{
    customerpanel::Caller known;
    known.customer = customerpanel::Customer{};
    known.customer->id = "8";
    known.customer->name = "川上　実";
    known.customer->address = "中区1-1";
    known.customer->building = "コーポ";
    known.customer->room = "101";
    flow.callCameIn("0821110000", "0821110000");
    flow.callerFound(known);
    flow.logCall();
    flow.callCameIn("O", "非通知");
    flow.logCall();
    EXPECT_TRUE(staff.shown.isEmpty());
    EXPECT_EQ(fixture::rowTexts(file("USE.dat"), {"SELECT USENAM, USEDAY, USETI, USETEL, USEADD, IFNULL(USENO, '-')"
                                                  " FROM USE ORDER BY USEID"}),
              (QStringList{"川上　実|2026/12/11|12:00:00|0821110000|中区1-1コーポ101|8",
                           "|2026/12/11|12:00:00|非通知||-"}));
}

// A call logged at once whose row cannot be written is kept, told by a
// notice that holds nothing up, and written before the next call's row, in
// the order the calls came.
TEST_F(CallFlowTest, ACallWhoseRowFailsIsKeptAndWrittenBeforeTheNext)
{
    db::setWriteHook([](const QString&) { throw db::Error("database is locked"); });
    for (const char* number : {"0821110001", "0821110002"}) {
        flow.callCameIn(number, number);
        flow.logCall();
    }
    db::setWriteHook({});
    const auto kept = [](int calls) {
        return "着信の登録エラー\n\n着信（" + QString::number(calls)
               + "件）を履歴に登録出来ませんでした（他のレジが履歴を使用中か、データフォルダに接続出来ません）。\n"
                 "着信は記録してあり、履歴に書き込める様になり次第、登録します。";
    };
    EXPECT_EQ(staff.shown, (QStringList{kept(1), kept(2)}));
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(), 0);

    flow.callCameIn("0821110003", "0821110003");
    flow.logCall();
    EXPECT_EQ(staff.shown.size(), 2);
    EXPECT_EQ(fixture::rowTexts(file("USE.dat"), {"SELECT USETEL FROM USE ORDER BY USEID"}),
              (QStringList{"0821110001", "0821110002", "0821110003"}));
    EXPECT_TRUE(CallFlow::LogUnloggedCalls(staff));
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(), 3);
}

// While another counter holds the order log, each call is kept on the disk
// once: the tries that follow (every few seconds, and at each new call)
// try only its row. Once the log is free each row is written once, and each
// record ends only after its row.
TEST_F(CallFlowTest, AKeptCallIsKeptOnceAndItsRecordEndsAfterItsRow)
{
    QStringList steps;
    QList<int> rowsAtEnd;
    keptcalls::SetStepHook([&](const QString& step) {
        steps << step;
        if (step == "before end")
            rowsAtEnd << rows();
    });
    holdTheLog();
    logCall("0821110001");
    logCall("0821110002");
    for (int retry = 0; retry < 3; ++retry)
        EXPECT_FALSE(CallFlow::WriteUnloggedCalls(db::Wait::No).all);
    EXPECT_EQ(steps.join(", ").toStdString(), "before keep, after keep, before keep, after keep");
    EXPECT_EQ(records(), 2);

    steps.clear();
    release();
    EXPECT_TRUE(CallFlow::WriteUnloggedCalls(db::Wait::No).all);
    EXPECT_EQ(steps.join(", ").toStdString(), "before end, after end, before end, after end");
    EXPECT_EQ(rowsAtEnd, (QList<int>{1, 2}));
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(fixture::rowTexts(file("USE.dat"), {"SELECT USETEL FROM USE ORDER BY USEID"}),
              (QStringList{"0821110001", "0821110002"}));
    EXPECT_TRUE(CallFlow::WriteUnloggedCalls(db::Wait::No).all);
    EXPECT_EQ(rows(), 2);
}

// A call that could not be kept on the disk when it came (a file stands
// where the records' folder goes) is kept at the next try that can, and
// only then.
TEST_F(CallFlowTest, ACallThatCouldNotBeKeptIsKeptAtTheNextTry)
{
    holdTheLog();
    {
        QFile blocker(keptcalls::Folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    logCall("0821110001");
    ASSERT_EQ(staff.shown.size(), 1);
    EXPECT_TRUE(staff.shown[0].contains("にも書き込めません")) << staff.shown[0].toStdString();
    ASSERT_TRUE(QFile::remove(keptcalls::Folder()));

    int keeps = 0;
    keptcalls::SetStepHook([&](const QString& step) { keeps += step == "after keep"; });
    for (int retry = 0; retry < 3; ++retry)
        EXPECT_FALSE(CallFlow::WriteUnloggedCalls(db::Wait::No).all);
    EXPECT_EQ(keeps, 1);
    EXPECT_EQ(records(), 1);
    release();
    EXPECT_TRUE(CallFlow::WriteUnloggedCalls(db::Wait::No).all);
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(rows(), 1);
}

// The call keeps the line's number and its caller until it is routed; the
// number shown stays for the order screen until the next call, which comes
// with no caller of the last.
TEST_F(CallFlowTest, ACallKeepsItsNumberAndCallerUntilItIsRouted)
{
    customerpanel::Caller known;
    known.customer = customerpanel::Customer{};
    known.customer->id = "8";
    flow.callCameIn("0821110000", " 082-111-0000");
    flow.callerFound(known);
    EXPECT_EQ(flow.callNumber(), "0821110000");
    EXPECT_EQ(flow.shownNumber(), " 082-111-0000");
    ASSERT_TRUE(flow.caller().customer);

    flow.forgetCaller();
    EXPECT_TRUE(flow.callNumber().isEmpty());
    EXPECT_FALSE(flow.caller().customer);
    EXPECT_EQ(flow.shownNumber(), " 082-111-0000");

    flow.callerFound(known);
    flow.callCameIn("O", "非通知");
    EXPECT_FALSE(flow.caller().customer);
    EXPECT_EQ(flow.callNumber(), "O");
    EXPECT_EQ(flow.shownNumber(), "非通知");
}
