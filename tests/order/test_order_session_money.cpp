// The order's money after every change of its lines, without widgets: the
// point discount never takes off more than the items cost (and goes with the
// last item line), the points earned follow the lines, a sharing stands only
// while it shares the points the order earns, and every change the operator
// must know of is told once. Committed on a small installation, whatever
// another counter deleted meanwhile, the points each customer is shown, the
// points stored for them and the points the receipt prints agree.
#include "order/OrderLineFixture.h"
#include "customer_panel/Points.h"
#include "fixtures/Installation.h"
#include "order/CommitFlow.h"
#include "order/OrderSession.h"
#include "order/OrderStore.h"
#include "shared/Numbers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <map>

namespace {

using order::OrderSession;
using Shares = OrderSession::SharesResult;
constexpr qint64 kUnit = numbers::kDecimalScale;

using ordertest::line;

// Customer 1 with 500 points and a birthday due; 10 yen earn a point, the
// bonus is 100 points. The lines: ライス 100 x 10 (row 1) and 餃子 350
// (row 2), 1,350 yen of items; then the points state of the case.
enum class PointsState { None, Used, Shared, UsedAndShared, Bonus, SharedWithTwo };
const char* const kStateNames[] = {"no points", "400 points used", "shared", "used and shared", "bonus given",
                                   "shared with two"};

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
    if (state == PointsState::SharedWithTwo) {
        const qint64 earned = s->points().earned;
        EXPECT_EQ(s->setShares({{1, "客1", (earned - 30) * kUnit}, {2, "客2", 20 * kUnit}, {3, "客3", 10 * kUnit}},
                               earned),
                  Shares::Taken);
    }
    if (state == PointsState::Bonus) {
        EXPECT_TRUE(s->grantBirthdayBonus());
    }
    return s;
}

// Customer 1 has 500 points and a birthday due; customers 2 and 3 may get
// shares.
class OrderSessionMoney : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        writer.setFiles(file("SYSTEM.dat"), file("USE.dat"));
    }
    // Every customer back, with no order of today.
    void reset()
    {
        db::Database& d = files();
        d.exec("DELETE FROM main.CUSTOMER");
        d.exec("INSERT INTO main.CUSTOMER (CUSID, CUSNAM, CUSBIRF) VALUES (1, '客1', 1), (2, '客2', 0), (3, '客3', 0)");
        d.exec("DELETE FROM usedb.USE");
        d.exec("DELETE FROM usedb.ORD");
        d.exec("INSERT INTO usedb.USE (USEID, USEDAY, USENO, USEJUB, USEC2, USEC3, USEPOI, USEPOI2)"
               " VALUES (1, '2026/12/01', 1, 0, 1, 1, 500, 0)");
    }
    // The writer's own connection, not waiting for the disk at each of the
    // table's many commits.
    db::Database& files()
    {
        db::Database& d = writer.connection();
        d.exec("PRAGMA main.synchronous=OFF");
        d.exec("PRAGMA usedb.synchronous=OFF");
        return d;
    }
    std::map<qint64, qint64> balances() const
    {
        std::map<qint64, qint64> b;
        db::Database use(file("USE.dat"), db::Mode::ReadOnly);
        for (qint64 c : {1, 2, 3})
            b[c] = points::ReadPointTotals(use, c).balance;
        return b;
    }

    // What another counter deleted before the commit.
    enum class Deleted { Nobody, ShareRecipient, Customer };
    // Staff answering はい to what a deletion asks: the share of a deleted
    // recipient goes to the customer, an order whose customer was deleted
    // goes to no customer. What they are asked is kept.
    struct AgreeingStaff : order::Questions {
        bool answer(const QString& text, msgbox::Style style, const QString&) override
        {
            if (order::asks(style))
                asked << text;
            return true;
        }
        QStringList asked;
    };
    // Commits the order through the commit flow, 確定 pressed again after a
    // notice that stored nothing. Each share named is the one the session
    // shows.
    order::StoredOrder commit(OrderSession& s, Deleted deleted)
    {
        if (deleted == Deleted::ShareRecipient)
            files().exec("DELETE FROM main.CUSTOMER WHERE CUSID = 2");
        if (deleted == Deleted::Customer)
            files().exec("DELETE FROM main.CUSTOMER WHERE CUSID = 1");
        const QVector<order::PointRecipient> shown = s.points().recipients;
        AgreeingStaff staff;
        order::CommitFlow flow(s, writer, staff, {});
        for (int attempt = 0; attempt < 2; ++attempt) {
            files();
            const order::CommitFlow::Result r = flow.store({});
            if (r.outcome == order::CommitFlow::Outcome::Stored) {
                const bool shared = shown.size() > 1;
                if (deleted == Deleted::Nobody || (deleted == Deleted::ShareRecipient && !shared))
                    EXPECT_TRUE(staff.asked.isEmpty());
                else
                    EXPECT_EQ(staff.asked.size(), 1);
                for (const QString& question : staff.asked) {
                    if (deleted == Deleted::Customer) {
                        EXPECT_TRUE(question.startsWith("顧客No.1　客1様は他の端末で削除されています。"));
                    }
                    if (shared) { // recipient 2 is shared with first
                        EXPECT_TRUE(question.contains("顧客No.2　客2様（" + QString::number(shown[1].units / kUnit)
                                                      + "ポイント）"))
                            << question.toStdString();
                    }
                }
                return r.stored;
            }
            EXPECT_EQ(r.outcome, order::CommitFlow::Outcome::NotStored);
        }
        ADD_FAILURE() << "never stored";
        return {};
    }
    // The points stored for each customer by the order: its row and its
    // share rows.
    std::map<qint64, qint64> storedPoints(const order::StoredOrder& stored) const
    {
        std::map<qint64, qint64> p;
        db::Database d(file("USE.dat"), db::Mode::ReadOnly);
        db::Recordset rs(d, "SELECT USENO, USEPOI FROM USE WHERE USEID = ? OR (USEC2 = 2 AND DID = ?)",
                         {stored.useId, stored.slipNumber});
        for (; !rs.EOF_(); rs.MoveNext())
            if (rs.value("USENO").toLongLong() != 0 || rs.value("USEPOI").toLongLong() != 0)
                p[rs.value("USENO").toLongLong()] += rs.value("USEPOI").toLongLong();
        return p;
    }
    // The points each customer is shown (the order's recipients; no
    // customer is shown no points).
    static std::map<qint64, qint64> shownPoints(const OrderSession& s)
    {
        std::map<qint64, qint64> p;
        for (const order::PointRecipient& r : s.points().recipients)
            if (r.customerNo != 0)
                p[r.customerNo] += numbers::ValWhole(numbers::DecimalText(r.units));
        return p;
    }

    const QDate kToday{2026, 12, 11};
    const QTime kNow{12, 0, 0};
    order::OrderWriter writer;
};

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
TEST_F(OrderSessionMoney, EveryLineChangeLeavesTheOrdersMoneyWhole)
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
                                  PointsState::UsedAndShared, PointsState::Bonus, PointsState::SharedWithTwo}) {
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
            const bool shared = state == PointsState::Shared || state == PointsState::UsedAndShared
                                || state == PointsState::SharedWithTwo;
            const bool sharingStands = shared && s->points().earned == before.earned && c.items != 0;
            const int recipients = state == PointsState::SharedWithTwo ? 3 : 2;
            EXPECT_EQ(s->points().shareCount(), sharingStands ? recipients : (c.items != 0 ? 1 : 0));
            if (!s->lines().isEmpty()) {
                EXPECT_EQ(sharedUnits(s->points()), s->points().earned * kUnit);
                qint64 stored = r.pointsEarned;
                for (const order::PointShare& share : r.shares)
                    stored += share.points;
                EXPECT_EQ(stored, s->points().earned);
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
            if (!s->canCommit())
                continue;

            // Committed, whatever another counter deleted meanwhile: each
            // customer is shown, stored and printed the same points, and
            // their balance grows by them alone.
            for (Deleted deleted : {Deleted::Nobody, Deleted::ShareRecipient, Deleted::Customer}) {
                SCOPED_TRACE(deleted == Deleted::Nobody ? "nobody deleted"
                             : deleted == Deleted::ShareRecipient ? "share recipient 2 deleted"
                                                                  : "customer 1 deleted");
                reset();
                std::unique_ptr<OrderSession> o = sessionIn(state);
                c.apply(*o);
                const std::map<qint64, qint64> before = balances();
                const order::StoredOrder stored = commit(*o, deleted);
                ASSERT_TRUE(o->isStored());
                const std::map<qint64, qint64> shown = shownPoints(*o);
                EXPECT_EQ(storedPoints(stored), shown);
                // No point of the order is lost on the way: a customer's
                // order gives all it earns.
                if (o->customer().number != 0)
                    EXPECT_EQ(sharedUnits(o->points()), o->points().earned * kUnit);
                const order::OrderRecord& printed = stored.record; // what the receipt takes
                const qint64 customer = o->customer().number;
                EXPECT_EQ(printed.customerNo, customer);
                EXPECT_EQ(printed.pointsEarned, shown.contains(customer) ? shown.at(customer) : 0);
                EXPECT_EQ(printed.pointsUsed, o->record().pointsUsed);
                const std::map<qint64, qint64> after = balances();
                for (const auto& [no, balance] : after) {
                    SCOPED_TRACE(no);
                    const qint64 got = shown.contains(no) ? shown.at(no) : 0;
                    const qint64 spent = no == customer ? printed.pointsUsed : 0;
                    // A deleted customer keeps the rows they had.
                    EXPECT_EQ(balance, before.at(no) + got - spent);
                }
                if (customer != 0) {
                    ASSERT_TRUE(stored.balanceAfter);
                    EXPECT_EQ(*stored.balanceAfter, after.at(customer));
                } else {
                    EXPECT_FALSE(stored.balanceAfter);
                    EXPECT_EQ(printed.pointsUsed, 0);
                }
            }
        }
    }
}

// The sharing screen shares the points the order earned when it opened: its
// 決定 after the lines changed what the order earns stores nothing of it.
TEST_F(OrderSessionMoney, ASplitOfOtherPointsIsRefused)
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
