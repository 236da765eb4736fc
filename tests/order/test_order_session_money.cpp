// The order's money after every change of its lines, without widgets: the
// point discount never takes off more than the items cost (and goes with the
// last item line), the points earned follow the lines, a sharing stands only
// while it shares the points the order earns, and every change the operator
// must know of is told once.
#include "order/OrderSession.h"
#include "shared/Numbers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using order::OrderSession;
using Shares = OrderSession::SharesResult;
constexpr qint64 kUnit = numbers::kDecimalScale;

order::OrderLine line(const QString& name, qint64 price, qint64 quantity = 1)
{
    order::OrderLine l;
    l.name = name;
    l.unitPrice = price;
    l.quantity = quantity;
    l.menuNumber = 1;
    return l;
}

// Customer 1 with 500 points and a birthday due; 10 yen earn a point, the
// bonus is 100 points. The lines: ライス 100 x 10 (row 1) and 餃子 350
// (row 2), 1,350 yen of items; then the points state of the case.
enum class PointsState { None, Used, Shared, UsedAndShared, Bonus };
const char* const kStateNames[] = {"no points", "400 points used", "shared", "used and shared", "bonus given"};

std::unique_ptr<OrderSession> sessionIn(PointsState state)
{
    auto s = std::make_unique<OrderSession>();
    order::PointRules r;
    r.rate = numbers::Decimal::fromText("0.1");
    r.taxRate = numbers::Decimal::fromText("10");
    r.birthdayOn = true;
    r.birthdayPoints = 100;
    s->setRules(r);
    s->start(1);
    order::OrderCustomer c;
    c.number = 1;
    c.name = "客1";
    c.balance = 500;
    c.birthdayDue = true;
    s->changeCustomer(c);
    s->addLine(line("ライス", 100, 10));
    s->addLine(line("餃子", 350));
    if (state == PointsState::Used || state == PointsState::UsedAndShared) {
        EXPECT_EQ(s->usePoints(400 * kUnit), OrderSession::PointsUse::Used);
        EXPECT_EQ(s->addPointDiscount(), 400);
    }
    if (state == PointsState::Shared || state == PointsState::UsedAndShared) {
        const qint64 earned = s->points().earned;
        EXPECT_EQ(s->setShares({{1, "客1", (earned - 20) * kUnit}, {2, "客2", 20 * kUnit}}, earned), Shares::Taken);
    }
    if (state == PointsState::Bonus) {
        EXPECT_TRUE(s->grantBirthdayBonus());
    }
    return s;
}

qint64 sharedUnits(const order::OrderPoints& p)
{
    qint64 sum = 0;
    for (const order::PointRecipient& r : p.recipients)
        sum += r.units;
    return sum;
}

// Every line change against every points state: the discount after it, the
// points earned, and whether a sharing stands; every state keeps the total
// after points at 0 or more and the recipients' points summing to the points
// earned, and the operator hears of every discount or sharing that changed.
TEST(OrderSessionMoney, EveryLineChangeLeavesTheOrdersMoneyWhole)
{
    struct Change {
        const char* name;
        std::function<void(OrderSession&)> apply;
        qint64 items;        // yen of the item lines after the change
        qint64 discountUsed; // the discount after it, from 400 points used
    };
    const Change changes[] = {
        {"a line added", [](OrderSession& s) { s.addLine(line("ウーロン茶", 250)); }, 1600, 400},
        {"+1 on 餃子", [](OrderSession& s) { s.incrementLine(2); }, 1700, 400},
        {"+1 wrapping ライス from 10 to 1", [](OrderSession& s) { s.incrementLine(1); }, 450, 400},
        {"消去 of ライス", [](OrderSession& s) { s.removeLine(1); }, 350, 350},
        {"消去 of every item line",
         [](OrderSession& s) {
             s.removeLine(2);
             s.removeLine(1);
         },
         0, 0},
        {"餃子 re-edited as it was", [](OrderSession& s) { s.replaceLine(2, line("餃子", 350)); }, 1350, 400},
        {"ライス re-edited at 30 yen", [](OrderSession& s) { s.replaceLine(1, line("ライス", 30)); }, 380, 380},
        {"餃子 re-edited at a lower price", [](OrderSession& s) { s.replaceLine(2, line("餃子", 50)); }, 1050, 400},
    };
    for (const Change& c : changes) {
        for (PointsState state : {PointsState::None, PointsState::Used, PointsState::Shared,
                                  PointsState::UsedAndShared, PointsState::Bonus}) {
            SCOPED_TRACE(std::string(c.name) + ", " + kStateNames[int(state)]);
            std::unique_ptr<OrderSession> s = sessionIn(state);
            const order::OrderPoints before = s->points();
            QSignalSpy told(s.get(), &OrderSession::pointsAdjusted);
            c.apply(*s);

            const bool used = state == PointsState::Used || state == PointsState::UsedAndShared;
            const qint64 discount = used ? c.discountUsed : 0;
            const order::OrderRecord r = s->record();
            // The discount: within the items, gone with the last of them.
            EXPECT_EQ(s->hasPointDiscount(), discount > 0);
            EXPECT_EQ(r.pointsUsed, discount);
            EXPECT_EQ(r.total, c.items - discount);
            EXPECT_GE(r.total, 0);
            EXPECT_EQ(s->lines().amount(), r.total);
            // The points earned follow what is paid, the bonus on top.
            const qint64 bonus = state == PointsState::Bonus ? 100 : 0;
            EXPECT_EQ(s->points().earned, (c.items - discount) / 10 + bonus);
            // A sharing stands only for the points it shared.
            const bool shared = state == PointsState::Shared || state == PointsState::UsedAndShared;
            const bool sharingStands = shared && s->points().earned == before.earned && c.items != 0;
            EXPECT_EQ(s->points().shareCount(), sharingStands ? 2 : (c.items != 0 ? 1 : 0));
            if (!s->lines().isEmpty()) {
                EXPECT_EQ(sharedUnits(s->points()), s->points().earned * kUnit);
                EXPECT_EQ(r.pointsEarned + (r.shares.isEmpty() ? 0 : r.shares[0].points), s->points().earned);
            }
            // Told when the discount or a sharing changed, else not.
            const bool discountChanged = used && c.discountUsed != 400;
            const bool sharingUndone = shared && !sharingStands;
            ASSERT_EQ(told.isEmpty(), !discountChanged && !sharingUndone);
            bool toldUndone = false;
            for (const QList<QVariant>& notice : told)
                toldUndone = toldUndone || notice[0].value<order::PointsAdjusted>().sharesUndone;
            EXPECT_EQ(toldUndone, sharingUndone);
            if (discountChanged) {
                const auto last = told.back()[0].value<order::PointsAdjusted>();
                EXPECT_EQ(last.usedAfter, discount);
                EXPECT_LT(last.usedAfter, last.usedBefore);
            }
        }
    }
}

// The sharing screen shares the points the order earned when it opened: its
// 決定 after the lines changed what the order earns stores nothing of it.
TEST(OrderSessionMoney, ASplitOfOtherPointsIsRefused)
{
    std::unique_ptr<OrderSession> s = sessionIn(PointsState::None);
    const qint64 opened = s->points().earned; // 135
    s->addLine(line("ウーロン茶", 250));
    ASSERT_EQ(s->points().earned, 160);
    EXPECT_EQ(s->setShares({{1, "客1", 115 * kUnit}, {2, "客2", 20 * kUnit}}, opened), Shares::PointsChanged);
    EXPECT_EQ(s->points().shareCount(), 1);
    EXPECT_EQ(sharedUnits(s->points()), 160 * kUnit);
    EXPECT_TRUE(s->record().shares.isEmpty());
    EXPECT_EQ(s->record().pointsEarned, 160);
}

} // namespace
