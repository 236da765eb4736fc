// The order session without widgets: where an order stands and what a
// commit may do from there, and the record it hands to the order store.
#include "order/OrderLineFixture.h"
#include "order/OrderSession.h"
#include "shared/Numbers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using order::OrderSession;
using State = OrderSession::State;

using ordertest::line;

// From each state a session can be in, whether a commit may begin, and
// where a commit that began leaves it.
TEST(OrderSession, ACommitBeginsOnlyWhileComposingWithLines)
{
    // Each case prepares a fresh session through a captureless lambda, which converts to the
    // function pointer the struct holds.
    struct Case {
        const char* name;
        void (*prepare)(OrderSession&);
        bool begins;
    };
    const Case cases[] = {
        {"empty", [](OrderSession&) {}, false},
        {"composing", [](OrderSession& s) { s.addLine(line("餃子", 350)); }, true},
        {"committing",
         [](OrderSession& s) {
             s.addLine(line("餃子", 350));
             // The commit begun here is left open, so the case's own beginCommit meets a
             // committing session.
             s.beginCommit();
         },
         false},
        {"stored",
         [](OrderSession& s) {
             s.addLine(line("餃子", 350));
             s.beginCommit();
             s.markStored();
         },
         false},
        {"failed and retried",
         [](OrderSession& s) {
             s.addLine(line("餃子", 350));
             s.beginCommit();
             // A failed commit lets the next one begin again.
             s.commitFailed();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        c.prepare(s);
        // A refused commit must leave the state as it found it, so the state is read first.
        const State before = s.state();
        EXPECT_EQ(s.beginCommit(), c.begins);
        EXPECT_EQ(s.state(), c.begins ? State::Committing : before);
    }
}

TEST(OrderSession, AStoredSessionStaysStoredUntilANewOneStarts)
{
    OrderSession s;
    QSignalSpy states(&s, &OrderSession::stateChanged);
    s.addLine(line("餃子", 350));
    s.serveCall({12, "0221"});
    ASSERT_TRUE(s.chooseStaff(s.askStaff(), "高橋"));
    ASSERT_TRUE(s.chooseOrderType(s.serial(), 2));
    ASSERT_TRUE(s.beginCommit());
    s.markStored();
    EXPECT_TRUE(s.isStored());
    EXPECT_FALSE(s.target().servesCall()); // the call is served
    s.commitFailed();                      // too late to fail
    EXPECT_TRUE(s.isStored());
    // Exactly two stateChanged emissions across the run, the late commitFailed included.
    EXPECT_EQ(states.count(), 2);

    const quint64 serial = s.serial();
    // start(2) opens a new order: a larger serial, no lines or staff, type back to 5 and two
    // guests, so nothing can commit.
    s.start(2);
    EXPECT_TRUE(s.isComposing());
    EXPECT_GT(s.serial(), serial);
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_TRUE(s.staff().isEmpty());
    EXPECT_EQ(s.orderType(), 5);
    EXPECT_EQ(s.guests(), 2);
    EXPECT_FALSE(s.canCommit());
}

TEST(OrderSession, TheRecordCarriesTheCustomerThePointsAndTheShares)
{
    OrderSession s;
    order::OrderCustomer c;
    c.number = 7;
    c.name = "佐藤";
    c.address = "一番町";
    c.building = "グランハイツ";
    c.room = "503";
    // The area's surrounding spaces are trimmed in the record, and address, building and room are
    // joined without separators.
    c.area = " 青葉 ";
    c.kind = 1;
    c.balance = 100;
    order::PointRules rules;
    rules.rate = numbers::Decimal::fromText("0.1");
    s.setRules(rules);
    s.changeCustomer(c);
    s.addLine(line("餃子", 350));
    // Row 1 goes to two dishes: 700 yen, earning 70 points at the rate of 0.1.
    s.incrementLine(1);
    const qint64 unit = numbers::kDecimalScale;
    ASSERT_EQ(s.usePoints(20 * unit), OrderSession::PointsUse::Used);
    // 55 for the order's customer and 15 for customer 8 make the 70 earned; the record keeps 55 as
    // pointsEarned and lists only customer 8's share.
    ASSERT_EQ(s.setShares({{7, "佐藤", 55 * unit}, {8, "高田", 15 * unit}}, 70), OrderSession::SharesResult::Taken);
    s.setGuests(3);

    const order::OrderRecord r = s.record();
    EXPECT_EQ(r.customerNo, 7);
    EXPECT_EQ(r.address, "一番町グランハイツ503");
    EXPECT_EQ(r.area, "青葉");
    EXPECT_EQ(r.total, 700);
    EXPECT_EQ(r.guests, 3);
    EXPECT_EQ(r.pointsUsed, 20);
    EXPECT_EQ(r.pointsEarned, 55);
    ASSERT_EQ(r.shares.size(), 1);
    EXPECT_EQ(r.shares[0].customerNo, 8);
    EXPECT_EQ(r.shares[0].points, 15);
}

} // namespace
