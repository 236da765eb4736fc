// The day history's flows without the screen: what a double click on a row
// asks of the order screen, the deletion of an order with its questions, and
// the guests edit of a row, each answered by a scripted member of staff.
#include "fixtures/Installation.h"
#include "order/DayHistoryFlow.h"
#include "order/Questions.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace order;

namespace {

// Records every question and notice; answers Yes unless told otherwise.
struct ScriptedStaff : Questions {
    QStringList shown;
    std::function<bool(const QString&)> reply = [](const QString&) { return true; };
    bool answer(const QString& text, msgbox::Style, const QString&) override
    {
        shown << text;
        return reply(text);
    }
};

// Today (2026/12/11), oldest first: order 1 of customer 8 (earned 30 points,
// shared 10 with customer 9 on row 2), a call of customer 8, a call of no
// customer, a delivery call of customer 8, an order of no customer, order 3
// of customer 9 (spent 8 points).
const char* const kRows =
    "INSERT INTO CUSTOMER (CUSID, CUSNAM) VALUES (8, '川上　実'), (9, '森　花');";
const char* const kUse =
    "INSERT INTO USE (USEID, USEDAY, USETI, DID, USENO, USENAM, USETEL, USETAX, USECLA, USEJUB, USEPOI, USEPOI2, USEC2,"
    " USEPEP) VALUES"
    " (1, '2026/12/11', '10:00:00', 1, 8, '川上　実', '0821110000', 600, '店頭', 0, 30, 0, 1, 2),"
    " (2, '2026/12/11', '10:00:00', 1, 9, '森　花', '', 0, '', NULL, 10, 0, 2, NULL),"
    " (3, '2026/12/11', '10:10:00', NULL, 8, '川上　実', '0821110000', 0, '', 3, 0, 0, 1, NULL),"
    " (4, '2026/12/11', '10:20:00', NULL, 0, '', '0829990000', 0, '', 3, 0, 0, 1, NULL),"
    " (5, '2026/12/11', '10:30:00', NULL, 8, '川上　実', '0821110000', 0, '出前', 3, 0, 0, 1, NULL),"
    " (6, '2026/12/11', '10:40:00', 2, 0, '', '', 900, '店頭', 0, 0, 0, 1, 1),"
    " (7, '2026/12/11', '10:50:00', 3, 9, '森　花', '', 100, '店頭', 0, 0, 8, 1, 1),"
    " (20, '2026/12/11', '11:00:00', 4, 10, '', '', 0, '店頭', 0, 0, 30, 1, 1)";

class DayHistoryFlowTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", kRows);
        exec("USE.dat", kUse);
        flow.listDaysBefore(0);
        flow.readDay();
    }
    // The list row (newest first) of order-log row key.
    int rowOf(qint64 key) const
    {
        for (int r = 1; flow.entry(r); ++r)
            if (flow.entry(r)->key == key)
                return r;
        ADD_FAILURE() << "no row " << key;
        return 0;
    }
    QVariant use(const QString& sql) const { return q("USE.dat", sql); }

    ScriptedStaff staff;
    DayHistoryFlow flow{staff};
};

} // namespace

// The steps of a double click: a logged call is taken over (staff asked
// first) for a new order that serves its row, on the order panel or, for a
// caller to register, kept for the registration; a call starts from its own
// customer and drops the guests, another row shows its customer and keeps
// them; an unregistered caller's order touches the order on screen not at all.
TEST_F(DayHistoryFlowTest, ADoubleClickTakesOverALoggedCallAndRegistersAnUnregisteredCaller)
{
    // A delivery point-share row of customer 9: no call, a caller to register.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENO, USENAM, USETEL, USETAX, USECLA, USEJUB, USEC2)"
                    " VALUES (8, '2026/12/11', '11:00:00', 9, '森　花', '0825550000', 0, '出前', NULL, 2)");
    flow.readDay();
    using Serve = RowOpening::Serve;
    struct Case {
        qint64 key;
        bool takeOver, clearCustomer, keepGuests;
        int customer;
        Serve serve;
        bool registerCaller;
    } cases[] = {
        {1, false, true, true, 8, Serve::None, false},           // an order: its customer shown
        {2, false, true, true, 9, Serve::None, false},           // a point-share row is no call
        {3, true, true, false, 8, Serve::OnOrderPanel, false},   // a call of a customer: taken over for them
        {4, true, true, false, 0, Serve::ForRegistration, true}, // a call of no customer: the caller registered
        {5, true, true, false, 8, Serve::ForRegistration, true}, // a delivery call: its caller registered
        {6, false, false, true, 0, Serve::None, true},           // an order of no customer: registered, not served
        {8, false, false, true, 0, Serve::None, true},           // a caller to register, no call: nothing shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        flow.chooseRow(rowOf(c.key));
        const std::optional<RowOpening> o = flow.openChosenRow();
        ASSERT_TRUE(o);
        EXPECT_EQ(o->key, c.key);
        EXPECT_EQ(o->takeOver, c.takeOver);
        EXPECT_EQ(o->clearCustomer, c.clearCustomer);
        if (c.clearCustomer)
            EXPECT_EQ(o->keepGuests, c.keepGuests);
        EXPECT_EQ(o->customer, c.customer);
        EXPECT_EQ(o->serve, c.serve);
        EXPECT_EQ(o->registerCaller, c.registerCaller);
    }
    flow.chooseRow(0);
    EXPECT_FALSE(flow.openChosenRow());
}

// Staff agreed to the balances the deletion leaves; another counter spent
// more of customer 8's points before it ran: staff are asked again with the
// new figures, and a No then deletes nothing.
TEST_F(DayHistoryFlowTest, PointsSpentAfterTheQuestionAskAgainBeforeTheOrderIsDeleted)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, DID, USENO, USETAX, USEJUB, USEPOI, USEPOI2, USEC2)"
                    " VALUES (8, '2026/12/11', 4, 8, 100, 0, 0, 25, 1)");
    int asked = 0;
    staff.reply = [&](const QString&) {
        if (++asked == 1)
            exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, DID, USENO, USETAX, USEJUB, USEPOI, USEPOI2, USEC2)"
                            " VALUES (9, '2026/12/11', 5, 8, 100, 0, 0, 5, 1)");
        return asked == 1;
    };
    const HistoryDeletion none = flow.deleteOrder(rowOf(1), 8);
    const QString shared = "、顧客（森　花）のポイント残高が -8 ポイントになります。削除しますか？";
    EXPECT_EQ(staff.shown, (QStringList{"この注文を削除すると、顧客（川上　実）のポイント残高が -25 ポイント" + shared,
                                        "この注文を削除すると、顧客（川上　実）のポイント残高が -30 ポイント" + shared}));
    EXPECT_TRUE(none.changedKeys.isEmpty());
    EXPECT_EQ(use("SELECT USEJUB FROM USE WHERE USEID = 1").toInt(), 0);

    staff.shown.clear();
    staff.reply = [](const QString&) { return true; };
    const HistoryDeletion done = flow.deleteOrder(rowOf(1), 9);
    EXPECT_EQ(staff.shown.size(), 1);
    EXPECT_EQ(done.changedKeys, (QList<qint64>{1, 2})); // with its share row
    EXPECT_TRUE(done.customerBalanceChanged);            // customer 9 held a share
    EXPECT_EQ(use("SELECT COUNT(*) FROM USE WHERE USEID IN (1, 2) AND USEJUB = 1").toInt(), 2);
}

TEST_F(DayHistoryFlowTest, ACallIsNotDeletedAndStaffAreTold)
{
    const HistoryDeletion refused = flow.deleteOrder(rowOf(3), 8);
    EXPECT_EQ(staff.shown.size(), 2);
    EXPECT_EQ(staff.shown.value(1), "このデータが削除する事が出来ません。");
    EXPECT_TRUE(refused.changedKeys.isEmpty());
    EXPECT_FALSE(refused.customerBalanceChanged);

    // An order of another customer changes no balance of the one given.
    staff.shown.clear();
    const HistoryDeletion other = flow.deleteOrder(rowOf(6), 8);
    EXPECT_EQ(other.changedKeys, QList<qint64>{6});
    EXPECT_FALSE(other.customerBalanceChanged);
}

// Only the number staff confirmed on the pad opened for a row is stored, on
// that row; a pad closed without one, or a request of another screen while it
// is open, stores nothing.
TEST_F(DayHistoryFlowTest, TheGuestsConfirmedOnThePadAreStoredOnTheRowItWasOpenedFor)
{
    const auto guestsOf = [&](qint64 key) { return use(QString("SELECT USEPEP FROM USE WHERE USEID = %1").arg(key)); };
    EXPECT_EQ(flow.guestEditFor(rowOf(3)), 0); // a call has no guests to edit
    EXPECT_EQ(staff.shown, QStringList{"このデータは編集出来ません。"});
    EXPECT_THROW(flow.guestEditFor(99), std::runtime_error);

    const qint64 edited = flow.guestEditFor(rowOf(6));
    ASSERT_EQ(edited, 6);
    flow.guestEditOpened(edited);
    EXPECT_EQ(flow.storeGuestEdit(), 0); // another request meanwhile
    EXPECT_EQ(flow.guestEditRow(), 6);
    ASSERT_TRUE(flow.guestsGiven(edited, 4));
    EXPECT_EQ(flow.storeGuestEdit(), 6);
    EXPECT_EQ(guestsOf(6).toInt(), 4);
    EXPECT_EQ(flow.guestEditRow(), 0);
    EXPECT_EQ(flow.storeGuestEdit(), 0); // stored once

    // An order paid wholly with points has its guests like any other.
    ASSERT_EQ(flow.guestEditFor(rowOf(20)), 20);
    flow.guestEditOpened(20);
    ASSERT_TRUE(flow.guestsGiven(20, 3));
    EXPECT_EQ(flow.storeGuestEdit(), 20);
    EXPECT_EQ(guestsOf(20).toInt(), 3);

    flow.guestEditOpened(flow.guestEditFor(rowOf(7)));
    EXPECT_FALSE(flow.guestsGiven(7, std::nullopt)); // the pad closed
    EXPECT_EQ(flow.guestEditRow(), 0);
    EXPECT_EQ(flow.storeGuestEdit(), 0);
    EXPECT_EQ(guestsOf(7).toInt(), 1);
}
