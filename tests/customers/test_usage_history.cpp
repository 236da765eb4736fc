// A customer's usage history read from the order log without widgets: the
// customer's rows only, newest day first, each figure as text and number,
// deleted orders marked and left out of the point totals.
#include "customers/UsageHistory.h"
#include "fixtures/Installation.h"
#include "platform/db.h"
#include "shared/Numbers.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class UsageHistoryTest : public fixture::InstallationTest {
protected:
    // Totals worked out directly by points::ReadPointTotals on a read-only handle; the tests check
    // the history's totals against this figure.
    points::PointTotals totalsQuery(qint64 customer)
    {
        db::Database d(file("USE.dat"), db::Mode::ReadOnly);
        return points::ReadPointTotals(d, customer);
    }
    // Appends one order row with a fixed time, slip 4, two guests, visit flag 1 and order text;
    // status goes into USEJUB, where 1 marks the row deleted. Amount, earned and used are QVariant
    // so a row can hold a fraction or text.
    void add(qint64 customer, const QString& day, const QVariant& amount, int status, const QVariant& earned,
             const QVariant& used, const QString& name)
    {
        db::Database d(file("USE.dat"), db::Mode::Shared);
        d.exec("INSERT INTO USE (USENO, USEDAY, USETI, DID, USEPEP, USETAX, USEJUB, USEPOI, USEPOI2, USEC3, USEORD,"
               " USENAM) VALUES (?, ?, '12:05:00', 4, 2, ?, ?, ?, ?, 1, 'もり×2', ?)",
               {customer, day, amount, status, earned, used, name});
    }
};

TEST_F(UsageHistoryTest, ListsTheCustomersRowsNewestFirstWithTheirFiguresAndTotals)
{
    add(7, "2026/11/02", 1200, 0, 12, 0, "山田");
    // Inserted second but the newest day, so the expected order comes from the day, not from
    // insertion.
    add(7, "2026/12/05", 800, 1, 8, 0, "山田");     // deleted
    add(8, "2026/12/06", 999, 0, 9, 0, "ほかの客"); // another customer
    add(7, "2026/12/01", 1500, 0, 15, 10, "山田　太郎");

    // Customer 8's row is left out, so three rows remain, not four.
    const customers::UsageHistory h = customers::ReadUsageHistory(file("USE.dat"), 7);
    ASSERT_EQ(h.rows.size(), 3);
    EXPECT_EQ(h.rows[0].day, "2026/12/05");
    EXPECT_EQ(h.rows[1].day, "2026/12/01");
    EXPECT_EQ(h.rows[2].day, "2026/11/02");
    EXPECT_TRUE(h.rows[0].deleted);
    EXPECT_FALSE(h.rows[1].deleted);
    const customers::UsageEntry& r = h.rows[1];
    EXPECT_EQ(r.time, "12:05:00");
    EXPECT_EQ(r.amountText, "1500");
    EXPECT_EQ(r.amount, 1500);
    EXPECT_EQ(r.slipText, "4");
    EXPECT_EQ(r.guests, 2);
    EXPECT_EQ(r.usedText, "10");
    EXPECT_EQ(r.visit, 1);
    EXPECT_EQ(r.order, "もり×2");
    EXPECT_EQ(h.name, "山田"); // the last row read
    // The deleted order counts for neither the points nor the visits.
    EXPECT_EQ(h.totals.visits, 2);
    EXPECT_EQ(h.totals.earned, totalsQuery(7).earned);
    // Earned and used are kept scaled by kDecimalScale while balance is in whole points: 12 + 15
    // earned minus 10 used, with the deleted 8 excluded, gives a balance of 17.
    EXPECT_EQ(h.totals.earned - h.totals.used, h.totals.balance * numbers::kDecimalScale);
}

TEST_F(UsageHistoryTest, PointsThatAreNoWholeNumbersAreSummedAsTheTotalsQueryDoes)
{
    add(7, "2026/12/01", 1000, 0, 2.5, 0, "山田");
    // Earned stored as text "7pt" and used as 0.5; the history has to sum these exactly as the
    // totals query does.
    add(7, "2026/12/02", 1000, 0, "7pt", 0.5, "山田");
    const customers::UsageHistory h = customers::ReadUsageHistory(file("USE.dat"), 7);
    const points::PointTotals expected = totalsQuery(7);
    EXPECT_EQ(h.totals.earned, expected.earned);
    EXPECT_EQ(h.totals.used, expected.used);
    EXPECT_EQ(h.totals.visits, expected.visits);
    // Newest first, so rows[1] is 2026/12/01, and its text keeps 2.5 as stored.
    EXPECT_EQ(h.rows[1].earnedText, "2.5");
}

TEST_F(UsageHistoryTest, ACustomerWithoutRowsHasAnEmptyHistoryAndAMissingFileThrows)
{
    const customers::UsageHistory h = customers::ReadUsageHistory(file("USE.dat"), 42);
    EXPECT_TRUE(h.rows.isEmpty());
    EXPECT_EQ(h.totals.visits, 0);
    EXPECT_FALSE(h.totals.found);
    ASSERT_TRUE(QFile::remove(file("USE.dat")));
    // With the file removed, reading throws db::Error instead of returning an empty history.
    EXPECT_THROW(customers::ReadUsageHistory(file("USE.dat"), 7), db::Error);
}

} // namespace
