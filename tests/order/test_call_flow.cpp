// Incoming calls without the screen: which call gets a window and which is
// logged at once, and the row a call logged at once leaves.
#include "fixtures/Installation.h"
#include "order/CallFlow.h"
#include "order/Questions.h"
#include "platform/db.h"
#include "shared/Module1.h"

#include <QStringList>
#include <gtest/gtest.h>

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
    RecordingStaff staff;
    CallFlow flow{staff};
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
