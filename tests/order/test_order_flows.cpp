// The order screen's flows without widgets: what the commit asks before it
// stores, what it leaves when the store fails for a reason it does not name,
// and what the points flow tells staff when points cannot be used. Staff are
// a script: each question is answered from a queue, and every text is kept.
#include "order/OrderLineFixture.h"
#include "fixtures/Installation.h"
#include "order/CommitFlow.h"
#include "order/PointsFlow.h"
#include "order/SlipNumber.h"
#include "shared/Numbers.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using order::CommitFlow;
using order::OrderSession;

// Staff answering from a queue (はい once it is empty).
class ScriptedStaff : public order::Questions {
public:
    bool answer(const QString& text, msgbox::Style style, const QString&) override
    {
        said << text;
        if (!order::asks(style) || answers.empty())
            return true;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    QStringList said;
    std::deque<bool> answers;
};

using ordertest::line;

const QString kSetCustomer = "顧客情報が表示されていません。顧客情報を設定しますか？";

// Before the store: the customer question until a staff member is chosen,
// the staff member asked once, and the store.
TEST(CommitFlowSteps, TheQuestionsBeforeTheStoreFollowTheOrder)
{
    struct Case {
        const char* name;
        qint64 customerNo;
        const char* staff;
        bool staffAsked;
        bool askCustomer;
        std::deque<bool> answers;
        CommitFlow::Next next;
        QStringList said;
    };
    const Case cases[] = {
        {"no customer, staff want to set one", 0, "", false, true, {true}, CommitFlow::Next::SetCustomer, {kSetCustomer}},
        {"no customer, on purpose", 0, "", false, true, {false}, CommitFlow::Next::AskStaff, {kSetCustomer}},
        {"no customer, the question off", 0, "", false, false, {}, CommitFlow::Next::AskStaff, {}},
        {"a customer", 5, "", false, true, {}, CommitFlow::Next::AskStaff, {}},
        {"no customer, staff chosen", 0, "高橋", true, true, {}, CommitFlow::Next::Store, {}},
        {"the staff dialog closed without a choice", 0, "", true, true, {false}, CommitFlow::Next::Store,
         {kSetCustomer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        s.start(1);
        order::OrderCustomer who;
        who.number = c.customerNo;
        s.changeCustomer(who);
        s.addLine(line("餃子", 350));
        if (c.staffAsked) {
            const quint64 ticket = s.askStaff();
            if (*c.staff)
                s.chooseStaff(ticket, c.staff);
            else
                s.staffDialogClosed(ticket);
        }
        order::OrderWriter writer;
        ScriptedStaff staff;
        staff.answers = c.answers;
        CommitFlow flow(s, writer, staff, {});
        EXPECT_EQ(flow.next(c.askCustomer, true), c.next);
        EXPECT_EQ(staff.said, c.said);
    }
}

// The word the incoming call writes for a number it does not have is no
// phone of an order for no customer; a customer's phone stays as it is.
TEST(CommitFlowSteps, TheWordOfAWithheldNumberIsNoPhone)
{
    struct Case {
        qint64 customerNo;
        const char* phone;
        const char* stored;
    };
    const Case cases[] = {
        {0, "非通知", ""},   {0, "　通知拒否 ", ""}, {0, "公衆電話", ""},
        {0, "0229998888", "0229998888"}, {5, "非通知", "非通知"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        OrderSession s;
        s.start(1);
        order::OrderCustomer who;
        who.number = c.customerNo;
        who.phone = c.phone;
        s.changeCustomer(who);
        s.addLine(line("餃子", 350));
        order::OrderWriter writer;
        ScriptedStaff staff;
        CommitFlow flow(s, writer, staff, {});
        ASSERT_EQ(flow.next(false, false), CommitFlow::Next::Store);
        EXPECT_EQ(s.record().phone, c.stored);
    }
}

class CommitFlowStore : public fixture::InstallationTest {};

// A failure the flow does not name reaches the screen, and the order stays
// to be committed again: pressed again once the fault is gone, it is stored.
TEST_F(CommitFlowStore, AFailureItDoesNotNameLeavesTheOrderToCommitAgain)
{
    OrderSession s;
    s.start(1);
    s.addLine(line("餃子", 350));
    order::OrderWriter writer;
    ScriptedStaff staff;
    CommitFlow flow(s, writer, staff, {});
    exec("USE.dat", "ALTER TABLE ORD RENAME TO ORD_MOVED");
    EXPECT_THROW(flow.store({}), std::exception);
    EXPECT_TRUE(s.canCommit());
    EXPECT_TRUE(staff.said.isEmpty());

    writer.close();
    exec("USE.dat", "ALTER TABLE ORD_MOVED RENAME TO ORD");
    const CommitFlow::Result r = flow.store({});
    EXPECT_EQ(r.outcome, CommitFlow::Outcome::Stored);
    EXPECT_TRUE(s.isStored());
    EXPECT_EQ(flow.store({}).outcome, CommitFlow::Outcome::NotStored); // stored once
}

// What a store leaves behind: the flow keeps the order it stored and the
// day's slip counter follows it; 確定's busy notice takes the slip number
// only while it waits for it. A store that fails leaves both as they were,
// and the notice waits no longer once the commit has ended, failed or not.
TEST_F(CommitFlowStore, AStoredOrderMovesTheSlipCounterAndTheWaitingNotice)
{
    OrderSession s;
    order::OrderWriter writer;
    ScriptedStaff staff;
    CommitFlow flow(s, writer, staff, {});
    auto compose = [&] {
        s.start(1);
        s.addLine(line("餃子", 350));
    };
    SetLastSlipNumber(99);

    // 確定's store, under the notice.
    compose();
    CommitFlow::Result r;
    {
        const auto waits = flow.noticeWaits();
        r = flow.store(flow.rowToWrite().target);
    }
    ASSERT_EQ(r.outcome, CommitFlow::Outcome::Stored);
    EXPECT_EQ(r.stored.slipNumber, 1);
    EXPECT_EQ(r.notice, std::optional<QString>("レシートと伝票を発行しています。　伝票No = 1"));
    EXPECT_EQ(flow.lastStored().useId, r.stored.useId);
    EXPECT_EQ(LastSlipNumber(), 1);

    // A failure under the notice: nothing follows, and the notice's wait
    // ends with the commit.
    compose();
    exec("USE.dat", "ALTER TABLE ORD RENAME TO ORD_MOVED");
    {
        const auto waits = flow.noticeWaits();
        EXPECT_THROW(flow.store(flow.rowToWrite().target), std::exception);
    }
    EXPECT_EQ(flow.lastStored().useId, r.stored.useId);
    EXPECT_EQ(LastSlipNumber(), 1);
    writer.close();
    exec("USE.dat", "ALTER TABLE ORD_MOVED RENAME TO ORD");

    // A row writer called without the notice: the counter follows, no
    // notice text.
    const CommitFlow::Result again = flow.store(CommitFlow::newRow().target);
    ASSERT_EQ(again.outcome, CommitFlow::Outcome::Stored);
    EXPECT_EQ(again.stored.slipNumber, 2);
    EXPECT_FALSE(again.notice.has_value());
    EXPECT_EQ(flow.lastStored().useId, again.stored.useId);
    EXPECT_EQ(LastSlipNumber(), 2);
}

// Which row 確定 writes and what a failure of it is called, and whether
// 確定 takes presses again once a commit has ended.
TEST(CommitFlowSteps, TheRowWriterAndTheNextPressFollowTheSession)
{
    struct Case {
        const char* name;
        qint64 callRow;
        bool lines;
        bool stored;
        qint64 target;
        const char* failure;
        bool commitsAgain;
    };
    const Case cases[] = {
        {"a new order", 0, true, false, 0, "データベースにエラーが発生しました。L-reg", true},
        {"a call served", 40, true, false, 40, "データベースにエラーが発生しました。His_reg", true},
        {"no lines", 40, false, false, 40, "データベースにエラーが発生しました。His_reg", false},
        {"stored", 0, true, true, 0, "データベースにエラーが発生しました。L-reg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        s.start(1);
        if (c.callRow != 0)
            s.serveCall({c.callRow, "0222111234"});
        if (c.lines)
            s.addLine(line("餃子", 350));
        if (c.stored) {
            ASSERT_TRUE(s.beginCommit());
            s.markStored();
        }
        order::OrderWriter writer;
        ScriptedStaff staff;
        CommitFlow flow(s, writer, staff, {});
        const CommitFlow::RowWriter w = flow.rowToWrite();
        EXPECT_EQ(w.target.callRowId, c.target);
        EXPECT_EQ(w.failure, c.failure);
        EXPECT_EQ(flow.mayCommitAgain(), c.commitsAgain);
    }
}

// Points that cannot be used are refused with the reason, and the order
// uses none.
TEST(PointsFlowUse, PointsThatCannotBeUsedAreRefusedWithTheReason)
{
    struct Case {
        const char* name;
        qint64 customerNo;
        qint64 balance;
        qint64 used;
        QStringList said;
    };
    const Case cases[] = {
        {"no customer", 0, 0, 10, {"顧客情報が表示されていない為、ポイントを使用する事が出来ません。"}},
        {"above the balance", 5, 30, 31, {"使用ポイントが現在のポイント（30ポイント）を超えています。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        s.start(1);
        order::OrderCustomer who;
        who.number = c.customerNo;
        who.kind = c.customerNo != 0 ? 1 : 0;
        if (c.customerNo != 0)
            who.balance = c.balance;
        s.changeCustomer(who);
        s.addLine(line("餃子", 350));
        ScriptedStaff staff;
        order::PointsFlow flow(s, staff);
        flow.usePoints(c.used * numbers::kDecimalScale);
        EXPECT_EQ(staff.said, c.said);
        EXPECT_FALSE(s.hasPointDiscount());
        EXPECT_EQ(s.record().pointsUsed, 0);
    }
}

} // namespace
