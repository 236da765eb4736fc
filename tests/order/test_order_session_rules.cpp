// The order session's money rules without widgets: whatever way the order's
// customer changes and whatever the points stood at, the points used, the
// discount line, the shares and the birthday bonus belong to the customer
// they were entered for; points are used only within that customer's
// balance; staff and type answer only the session that asked.
#include "order/OrderLineFixture.h"
#include "order/OrderSession.h"
#include "shared/Numbers.h"

#include <gtest/gtest.h>

namespace {

using order::OrderSession;
using Shares = OrderSession::SharesResult;
// Points go into usePoints and setShares in these scaled units, so 50 * kUnit is 50 points;
// record(), points().earned and addPointDiscount answer in whole points, as the checks compare
// them with 50, 100 and 350.
constexpr qint64 kUnit = numbers::kDecimalScale;

using ordertest::line;

// Names each customer 客 and the number, so customer(1, 110) is 客1 with 110 points, the name the
// share lists below give for customer 1.
order::OrderCustomer customer(qint64 number, qint64 balance, bool birthdayDue = false)
{
    order::OrderCustomer c;
    c.number = number;
    c.name = "客" + QString::number(number);
    c.balance = balance;
    c.birthdayDue = birthdayDue;
    return c;
}

// 10 yen earn a point; the birthday bonus is 100 points.
void shopRules(OrderSession& s)
{
    order::PointRules r;
    r.rate = numbers::Decimal::fromText("0.1");
    r.taxRate = numbers::Decimal::fromText("10");
    r.birthdayOn = true;
    r.birthdayPoints = 100;
    s.setRules(r);
}

// Customer 1 (110 points, birthday due) with a line of 1,000 yen, then the
// points state of the case.
enum class PointsState { None, Used, Shared, BonusPending, BonusGiven };

// Hands back an owning raw pointer that each caller puts into a std::unique_ptr; the checks inside
// use EXPECT because gtest's ASSERT only works in a function returning void.
OrderSession* sessionIn(PointsState state)
{
    auto* s = new OrderSession;
    shopRules(*s);
    s->start(1);
    // The birthday is due only in the two bonus states, since the grant in BonusGiven needs a due
    // customer, as a customer not due is refused in the bonus test.
    s->changeCustomer(customer(1, 110, state == PointsState::BonusPending || state == PointsState::BonusGiven));
    s->addLine(line("味噌ラーメン", 1000));
    switch (state) {
    case PointsState::Used:
        // 50 of the 110 points; the discount line then takes 50 yen off, so the order holds two
        // lines.
        EXPECT_EQ(s->usePoints(50 * kUnit), OrderSession::PointsUse::Used);
        EXPECT_EQ(s->addPointDiscount(), 50);
        break;
    case PointsState::Shared:
        // The order's customer comes first, and 60 and 40 add up to the 100 points the line
        // earned.
        EXPECT_EQ(s->setShares({{1, "客1", 60 * kUnit}, {2, "客2", 40 * kUnit}}, 100), Shares::Taken);
        break;
    case PointsState::BonusGiven:
        EXPECT_TRUE(s->grantBirthdayBonus());
        break;
    default:
        break;
    }
    return s;
}

struct Change {
    const char* name;
    std::optional<order::OrderCustomer> to; // empty: no customer (cleared, deleted)
    bool birthdayDue;
};

TEST(OrderSessionRules, EveryChangeOfCustomerLeavesOnlyTheNewCustomersPoints)
{
    // Three ways to change the customer against five points states make fifteen fresh sessions,
    // each labelled by the trace below with the state's enum number.
    const Change changes[] = {
        {"another customer", customer(4, 0), false},
        {"another customer whose birthday is due", customer(4, 0), true},
        {"no customer", std::nullopt, false},
    };
    const PointsState states[] = {PointsState::None, PointsState::Used, PointsState::Shared,
                                  PointsState::BonusPending, PointsState::BonusGiven};
    for (const Change& c : changes) {
        for (PointsState state : states) {
            SCOPED_TRACE(std::string(c.name) + " from state " + std::to_string(int(state)));
            std::unique_ptr<OrderSession> s(sessionIn(state));
            // No customer is passed as a default OrderCustomer, whose number the recipient check
            // expects to be 0.
            order::OrderCustomer to = c.to.value_or(order::OrderCustomer{});
            to.birthdayDue = c.birthdayDue;
            s->changeCustomer(to);

            const order::OrderPoints& p = s->points();
            EXPECT_FALSE(p.usedUnits);
            EXPECT_FALSE(s->hasPointDiscount());
            // Still one line: the 50-yen discount line of the Used state went with the points,
            // which also brings the total back to 1,000.
            EXPECT_EQ(s->lines().size(), 1);
            EXPECT_FALSE(p.birthdayGiven);
            // Only a real customer can carry a due birthday into the order; the bonus given to
            // customer 1 is gone in every case.
            EXPECT_EQ(p.birthdayPending, c.to.has_value() && c.birthdayDue);
            EXPECT_EQ(s->record().birthdayBonus, 0);
            // The lines' 100 points, to the new customer alone.
            EXPECT_EQ(p.earned, 100);
            // The shares of the Shared state are dropped, leaving one recipient who takes all 100
            // points.
            ASSERT_EQ(p.recipients.size(), 1);
            EXPECT_EQ(p.recipients[0].customerNo, c.to ? c.to->number : 0);
            EXPECT_EQ(p.recipients[0].units, 100 * kUnit);
            const order::OrderRecord r = s->record();
            EXPECT_EQ(r.pointsUsed, 0);
            EXPECT_TRUE(r.shares.isEmpty());
            EXPECT_EQ(r.birthdayBonus, 0);
            EXPECT_EQ(r.total, 1000);
        }
    }
}

TEST(OrderSessionRules, TheSameCustomerShownAgainKeepsTheOrdersPoints)
{
    std::unique_ptr<OrderSession> s(sessionIn(PointsState::Used));
    order::OrderCustomer again = customer(1, 110);
    again.balance.reset(); // as the panel has it, before the balance is read
    again.birthdayDue = true;
    s->changeCustomer(again);
    EXPECT_EQ(s->record().pointsUsed, 50);
    EXPECT_TRUE(s->hasPointDiscount());
    // The unread balance of the customer shown again does not wipe the 110 already known.
    EXPECT_EQ(s->customer().balance, 110);
}

TEST(OrderSessionRules, PointsAreUsedOnlyForACustomerAndWithinTheirBalance)
{
    struct Case {
        const char* name;
        std::optional<order::OrderCustomer> who;
        qint64 points;
        OrderSession::PointsUse result;
        bool offered; // points are offered from a balance of 20 on
    } cases[] = {
        {"no customer", std::nullopt, 10, OrderSession::PointsUse::NoCustomer, false},
        {"balance not read", [] { auto c = customer(1, 0); c.balance.reset(); return c; }(), 10,
         OrderSession::PointsUse::AboveBalance, false},
        {"above the balance", customer(1, 110), 111, OrderSession::PointsUse::AboveBalance, true},
        {"the whole balance", customer(1, 110), 110, OrderSession::PointsUse::Used, true},
        {"a balance below 20", customer(1, 19), 19, OrderSession::PointsUse::Used, false},
        {"a balance of 20", customer(1, 20), 20, OrderSession::PointsUse::Used, true},
    };
    // Each case starts a fresh session with one 350-yen line; the no-customer case skips
    // changeCustomer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        shopRules(s);
        s.start(1);
        if (c.who)
            s.changeCustomer(*c.who);
        s.addLine(line("餃子", 350));
        // Offered only from a known balance of 20 on, though 19 points can still be used when
        // asked for.
        EXPECT_EQ(s.pointsOffered(), c.offered);
        // An unread balance refuses even 10 points with AboveBalance.
        EXPECT_EQ(s.usePoints(c.points * kUnit), c.result);
        EXPECT_EQ(s.points().usedUnits.has_value(), c.result == OrderSession::PointsUse::Used);
    }
}

TEST(OrderSessionRules, TheDiscountNeverTakesTheOrderBelowNothingAndGoesWithItsLine)
{
    OrderSession s;
    shopRules(s);
    s.start(1);
    s.changeCustomer(customer(1, 500));
    s.addLine(line("餃子", 350));
    // 400 points fit the balance of 500 but exceed the 350-yen order.
    ASSERT_EQ(s.usePoints(400 * kUnit), OrderSession::PointsUse::Used);
    // The discount stops at the lines' 350 yen and the points used shrink to the same 350, so only
    // 350 of the 400 count as used.
    EXPECT_EQ(s.addPointDiscount(), 350);
    EXPECT_EQ(s.record().pointsUsed, 350);
    EXPECT_EQ(s.lines().amount(), 0);
    EXPECT_FALSE(s.incrementLine(s.lines().pointDiscountRow())); // a second discount of the same points

    ASSERT_TRUE(s.removeLine(s.lines().pointDiscountRow()));
    // usedUnits becomes 0 rather than empty; value_or(-1) tells the two apart.
    EXPECT_EQ(s.points().usedUnits.value_or(-1), 0);
    EXPECT_EQ(s.record().pointsUsed, 0);
}

TEST(OrderSessionRules, ABonusIsGrantedOnceAndOnlyToTheCustomerWhoseBirthdayIsDue)
{
    OrderSession s;
    shopRules(s);
    s.start(1);
    s.changeCustomer(customer(1, 0));
    s.addLine(line("餃子", 350));
    EXPECT_FALSE(s.grantBirthdayBonus()); // not due
    s.changeCustomer(customer(2, 0, true));
    EXPECT_TRUE(s.grantBirthdayBonus());
    EXPECT_FALSE(s.grantBirthdayBonus());
    // 35 points from the 350-yen line plus the 100 bonus points; the record repeats the bonus and
    // the 135 in all.
    EXPECT_EQ(s.points().earned, 35 + 100);
    EXPECT_EQ(s.record().birthdayBonus, 100);
    EXPECT_EQ(s.record().pointsEarned, 135);

    s.setFromCallWindow(); // a call window's order gets no bonus
    s.changeCustomer(customer(3, 0, true));
    // The birthday still shows as pending for customer 3, but the call window's order refuses the
    // grant.
    EXPECT_TRUE(s.points().birthdayPending);
    EXPECT_FALSE(s.grantBirthdayBonus());
    EXPECT_EQ(s.record().birthdayBonus, 0);
}

TEST(OrderSessionRules, SharesAreTakenOnlyForTheOrdersCustomerAsShownAndGoWithNewLines)
{
    std::unique_ptr<OrderSession> s(sessionIn(PointsState::None));
    EXPECT_EQ(s->setShares({{2, "客2", 100 * kUnit}}, 100), Shares::NotForThisCustomer); // not the order's customer first
    EXPECT_EQ(s->setShares({{1, "客1", 70 * kUnit}, {2, "客2", 30 * kUnit}}, 100), Shares::Taken);
    // A single share of all 100 points to the order's customer is taken and empties the record's
    // shares, which list only other customers.
    EXPECT_EQ(s->setShares({{1, "客1", 100 * kUnit}}, 100), Shares::Taken); // the share removed again
    const order::OrderRecord r = s->record();
    EXPECT_EQ(r.pointsEarned, 100);
    EXPECT_TRUE(r.shares.isEmpty());

    EXPECT_EQ(s->setShares({{1, "客1", 70 * kUnit}, {2, "客2", 30 * kUnit}}, 100), Shares::Taken);
    s->addLine(line("餃子", 350)); // new lines: the points are made again for the customer
    // The 70/30 split is gone: one recipient, and 100 + 35 = 135 points.
    EXPECT_EQ(s->points().recipients.size(), 1);
    EXPECT_EQ(s->record().pointsEarned, 135);
}

TEST(OrderSessionRules, AStaffChoiceOrOrderTypeReachesOnlyTheSessionThatAskedWhileItWaits)
{
    OrderSession s;
    s.start(1);
    s.addLine(line("餃子", 350));
    // The ticket names this session's wait for a staff choice; while it waits the session is not
    // replaceable.
    const quint64 ticket = s.askStaff();
    EXPECT_FALSE(s.isReplaceable());
    const quint64 old = s.serial();
    s.start(2); // 全てクリア, or a call taken over
    EXPECT_EQ(s.guests(), 2);
    // The ticket and serial from before start(2) belong to the old order, so both answers are
    // refused and staff and type keep their defaults.
    EXPECT_FALSE(s.chooseStaff(ticket, "高橋"));
    EXPECT_FALSE(s.chooseOrderType(old, 2));
    EXPECT_TRUE(s.staff().isEmpty());
    EXPECT_EQ(s.orderType(), 5);

    const quint64 mine = s.askStaff();
    EXPECT_FALSE(s.staffDialogClosed(mine)); // no lines yet: 確定 stays disabled
    EXPECT_FALSE(s.chooseStaff(mine, "高橋")); // the dialog closed: nobody waits
    EXPECT_TRUE(s.chooseStaff(s.askStaff(), "佐藤"));
    EXPECT_EQ(s.staff(), "佐藤");
}

TEST(OrderSessionRules, AStoredOrdersLinesAndPointsDoNotChange)
{
    std::unique_ptr<OrderSession> s(sessionIn(PointsState::Used));
    // Commit, then mark stored; from here lines, points and customer stay as they are.
    ASSERT_TRUE(s->beginCommit());
    s->markStored();
    // addLine answers 0 and adds nothing once stored.
    EXPECT_EQ(s->addLine(line("餃子", 350)), 0);
    EXPECT_FALSE(s->incrementLine(1));
    EXPECT_FALSE(s->removeLine(1));
    // While composing, another customer would drop the points, but the stored order keeps its 50
    // points and both lines.
    s->changeCustomer(customer(4, 0));
    EXPECT_EQ(s->record().pointsUsed, 50);
    EXPECT_EQ(s->lines().size(), 2);
}

// ---------------------------------------------------------------- the customer's details

TEST(OrderSessionRules, TypedDetailsChangeOnlyWhatThePanelTypes)
{
    std::unique_ptr<OrderSession> s(sessionIn(PointsState::BonusPending));
    // The shown customer carries kind, sex and age band, which the typed details leave unset.
    order::OrderCustomer shown = customer(1, 110, true);
    shown.kind = 1;
    shown.sex = "2";
    shown.ageBand = "5";
    s->changeCustomer(shown);

    order::OrderCustomer typed; // as the panel's boxes have it
    typed.number = 1;
    typed.name = "客1様";
    typed.phone2 = "0901234567";
    // The birthday is kept as typed, partial text included.
    typed.birthday = "1980//";
    s->editCustomerDetails(typed);
    const order::OrderCustomer& c = s->customer();
    EXPECT_EQ(c.name, "客1様");
    EXPECT_EQ(c.phone2, "0901234567");
    EXPECT_EQ(c.birthday, "1980//");
    // Who the customer is, and what the panel only shows, stay.
    EXPECT_EQ(c.kind, 1);
    EXPECT_TRUE(c.birthdayDue);
    EXPECT_EQ(c.sex, "2");
    EXPECT_EQ(c.ageBand, "5");
    EXPECT_EQ(c.balance, 110);
    EXPECT_TRUE(s->points().birthdayPending);
    // The points recipient takes the new name.
    EXPECT_EQ(s->points().recipients[0].name, "客1様");

    typed.number = 2; // typed for a customer the order is no longer for
    typed.name = "別人";
    s->editCustomerDetails(typed);
    // Details typed for customer 2 are ignored.
    EXPECT_EQ(s->customer().name, "客1様");
}

TEST(OrderSessionRules, TheBirthdayFlagGoesDownOnceTheBonusIsStoredOrGivenElsewhere)
{
    std::unique_ptr<OrderSession> stored(sessionIn(PointsState::BonusGiven));
    ASSERT_TRUE(stored->beginCommit());
    stored->markStored();
    // Stored with the bonus granted, the session's customer is no longer due.
    EXPECT_FALSE(stored->customer().birthdayDue);

    std::unique_ptr<OrderSession> withdrawn(sessionIn(PointsState::BonusGiven));
    withdrawn->withdrawBirthdayBonus();
    EXPECT_FALSE(withdrawn->customer().birthdayDue);

    // Stored without the bonus (not granted): still due for the next order.
    std::unique_ptr<OrderSession> notGiven(sessionIn(PointsState::BonusPending));
    ASSERT_TRUE(notGiven->beginCommit());
    notGiven->markStored();
    EXPECT_TRUE(notGiven->customer().birthdayDue);
}

TEST(OrderSessionRules, ACustomerHandedOverComesBackWhole)
{
    customerpanel::Customer c;
    c.id = "12";
    c.name = "山田";
    c.kana = "ﾔﾏﾀﾞ";
    c.postalCode = "1000001";
    c.building = "ﾋﾞﾙ";
    c.room = "203";
    c.tel1 = "0311112222";
    c.tel2 = "0903333444";
    c.memo = "メモ";
    c.mail = "y@example.jp";
    c.map = "A-1";
    c.address = "北区1";
    c.area = "北区";
    c.deliveryMemo = "裏口へ";
    c.referrer = "7";
    c.sex = "1";
    c.ageBand = "4";
    c.birthday = "1980/4/1";
    c.birthdayFlag = "1";
    // The second argument becomes the kind; id "12" becomes number 12 and birthdayFlag "1" marks
    // the birthday due.
    const order::OrderCustomer o = order::OrderCustomer::fromCustomer(c, 1);
    EXPECT_EQ(o.number, 12);
    EXPECT_EQ(o.kind, 1);
    EXPECT_TRUE(o.birthdayDue);
    EXPECT_EQ(o.toCustomer(), c);

    customerpanel::Customer none; // no number, a flag nobody knows
    const order::OrderCustomer n = order::OrderCustomer::fromCustomer(none, 0);
    EXPECT_EQ(n.number, 0);
    EXPECT_FALSE(n.birthdayDue);
    // Number 0 from an empty id goes back out as an empty id.
    EXPECT_EQ(n.toCustomer().id, QString());
    none.id = "0"; // a caller found in no customer row
    // An id of "0" also reads as number 0 but comes back as "0", so the round trip keeps the two
    // apart.
    EXPECT_EQ(order::OrderCustomer::fromCustomer(none, 0).number, 0);
    EXPECT_EQ(order::OrderCustomer::fromCustomer(none, 0).toCustomer().id, "0");

    // unregistered keeps details such as the name but drops the number, kind and birthday.
    const order::OrderCustomer gone = o.unregistered();
    EXPECT_EQ(gone.number, 0);
    EXPECT_EQ(gone.toCustomer().id, QString());
    EXPECT_EQ(gone.kind, 0);
    EXPECT_FALSE(gone.birthdayDue);
    EXPECT_EQ(gone.name, "山田");
}

} // namespace
