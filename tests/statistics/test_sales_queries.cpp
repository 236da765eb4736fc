// The statistics queries: which rows each view counts, period ends, empty
// and reversed periods, exact sums and the start-up index check.
#include "statistics/SalesQueries.h"
#include "statistics/StatisticsFixture.h"

#include <gtest/gtest.h>

using namespace statistics;

namespace {

// Every test starts from the few days of rows prepared by stattest::FewDaysTest. The expected ids
// and sums below refer to those rows.
class SalesQueriesTest : public stattest::FewDaysTest {
protected:
    QString use() const { return file("USE.dat"); }
};

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST_F(SalesQueriesTest, SalesListHoldsOrdersDeletedOrdersAndPointSharesButNoCalls)
{
    const SalesList list = salesList(use(), d(2026, 11, 28), d(2026, 12, 5));
    const FlexRows& rows = list.rows;
    QStringList ids;
    for (int r = 0; r < rows.rows(); ++r)
        ids << rows.text(r, kSaleId);
    // Key 4 is the only one between 1 and 7 missing from the list.
    EXPECT_EQ(ids, QStringList({"1", "2", "3", "5", "6", "7"}));
    // The hour is shown without a leading zero: "0:15", "9:05".
    EXPECT_EQ(rows.text(1, kSaleTime), "0:15");
    EXPECT_EQ(rows.text(1, kSaleWeekday), "日");
    // The deleted row stays in the list, but its order text is replaced by the deletion notice and
    // its amount is shown as 0.
    EXPECT_EQ(rows.text(2, kSaleOrder), "このデータは削除されています。");
    EXPECT_EQ(rows.text(2, kSaleAmount), "0");
    EXPECT_EQ(rows.text(3, kSaleKind), "新規"); // point share
    EXPECT_EQ(rows.text(4, kSaleKind), "RP");
    EXPECT_EQ(rows.text(4, kSaleDay), "2026/12/01");
    EXPECT_EQ(rows.text(4, kSaleTime), "12:30");
    EXPECT_EQ(rows.text(5, kSaleTime), "9:05");
    // The deleted order (its guest too) counts in nothing.
    EXPECT_EQ(list.counted, 5);
    // deleted holds list row 2, which is id 3, the row checked above with the deletion notice. It
    // is a list position, not an id.
    EXPECT_EQ(list.deleted, QList<int>{2});
    EXPECT_EQ(list.amount, 1239067);
    EXPECT_EQ(list.pointsAdded, 61);
    EXPECT_EQ(list.pointsUsed, 60);
    EXPECT_EQ(list.guests, 8);
}

// A deleted row keeps what the deletion left on it (the points earned, the
// guests) and stays listed, but counts in nothing, as in every other view;
// a row of any other status counts.
TEST_F(SalesQueriesTest, ADeletedRowIsListedAndCountsInNothing)
{
    // status is bound to USEJUB and kind to USEC2. Every case inserts the same single row, with 18
    // points added, 5 used and 2 guests.
    struct Case {
        const char* what;
        QVariant status, kind;
        bool counts;
    } cases[] = {
        {"order", 0, 1, true},
        {"order deleted by F1", 1, 1, false},
        {"point share", QVariant(), 2, true},
        {"point share of a deleted order", 1, 2, false},
        {"order of an unknown status", 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is emptied for each case, so the list's sums come from that case's one row
        // alone.
        exec("USE.dat", "DELETE FROM USE");
        // A second connection in Shared mode lets the two placeholders be bound to QVariant
        // values, including a NULL status.
        db::Database orders(use(), db::Mode::Shared);
        orders.exec("INSERT INTO USE (USEID, USEDAY, USETI, USEJUB, USEC2, USEC3, USETAX, USEPOI, USEPOI2, USEPEP, USEORD)"
                    " VALUES (1, '2026/12/01', '12:00:00', ?, ?, 1, 0, 18, 5, 2, 'このデータは削除されています。')",
                    {c.status, c.kind});
        const SalesList list = salesList(use(), d(2026, 12, 1), d(2026, 12, 1));
        ASSERT_EQ(list.rows.rows(), 1);
        // Points and guests are shown on the row whether or not it counts, so only the sums below
        // tell the cases apart.
        EXPECT_EQ(list.rows.text(0, kSalePointsAdded), "18");
        EXPECT_EQ(list.rows.text(0, kSaleGuests), "2");
        // A status of 1 alone stops a row from counting. NULL, 0 and the unknown 5 all count.
        EXPECT_EQ(list.counted, c.counts ? 1 : 0);
        EXPECT_EQ(list.pointsAdded, c.counts ? 18 : 0);
        EXPECT_EQ(list.pointsUsed, c.counts ? 5 : 0);
        EXPECT_EQ(list.guests, c.counts ? 2 : 0);
    }
}

// Keys mostly grow with the days, not always: a row of the period under a
// later key is listed in key order, one outside it between the period's
// keys is not.
TEST_F(SalesQueriesTest, SalesListGoesByKeysAndDaysWhereTheyDisagree)
{
    // Key 40 is dated inside the period (11/28) yet is the highest key. Key 41 is dated 10/01,
    // outside the period.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USEC3, USETAX) VALUES"
                    " (40, '2026/11/28', '10:00:00', 1, 100), (41, '2026/10/01', '10:00:00', 1, 100)");
    // Row 2 keeps its key between the period's keys but is moved to a day outside the period.
    exec("USE.dat", "UPDATE USE SET USEDAY = '2026/10/02' WHERE USEID = 2");
    const SalesList list = salesList(use(), d(2026, 11, 28), d(2026, 12, 5));
    QStringList ids;
    for (int r = 0; r < list.rows.rows(); ++r)
        ids << list.rows.text(r, kSaleId);
    // 40 comes last, in key order rather than day order. Rows 2 and 41 are gone because their days
    // are outside the period.
    EXPECT_EQ(ids, QStringList({"1", "3", "5", "6", "7", "40"}));
}

// Figures stored as texts or fractions are summed as the list shows them:
// each text's leading number, each addition rounded half to even.
TEST_F(SalesQueriesTest, SalesListSumsFiguresStoredAsTextsAndFractions)
{
    // The amount and guests are stored as texts with a unit or grouping comma, and the points as
    // fractions. Each NULL adds nothing.
    exec("USE.dat", "DELETE FROM USE;"
                    "INSERT INTO USE (USEID, USEDAY, USETI, USETAX, USEPOI, USEPEP, USEC3) VALUES"
                    " (1, '2026/12/01', '12:00:00', '1,500円', 2.5, '3人', 1),"
                    " (2, '2026/12/01', '12:10:00', 700, 0.5, NULL, 1),"
                    " (3, '2026/12/01', '12:20:00', NULL, '1', 2, 1)");
    const SalesList list = salesList(use(), d(2026, 12, 1), d(2026, 12, 1));
    ASSERT_EQ(list.rows.rows(), 3);
    // The amount is shown as stored, comma and unit included, while the sum reads 1500 from it. A
    // NULL amount is shown empty.
    EXPECT_EQ(list.rows.text(0, kSaleAmount), "1,500円");
    EXPECT_EQ(list.rows.text(2, kSaleAmount), "");
    // 1500 + 700 + 0; 2.5 → 2, 2 + 0.5 → 2, 2 + 1 → 3; 3 + 0 + 2.
    EXPECT_EQ(list.amount, 2200);
    EXPECT_EQ(list.pointsAdded, 3);
    EXPECT_EQ(list.guests, 5);
}

// Each case gives the number of rows listed and the number of day totals. The two differ where a
// listed row counts in no total.
TEST_F(SalesQueriesTest, PeriodsIncludeBothEndsAndAReversedPeriodIsEmpty)
{
    struct Case {
        QDate from, to;
        int listed, days;
    } cases[] = {
        {d(2026, 11, 29), d(2026, 11, 29), 2, 1},
        {d(2026, 11, 28), d(2026, 11, 29), 3, 2},
        {d(2026, 12, 1), d(2026, 12, 5), 2, 2},
        {d(2026, 11, 30), d(2026, 11, 30), 1, 0},
        {d(2026, 12, 6), d(2026, 12, 31), 0, 0},
        {d(2026, 12, 5), d(2026, 11, 28), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.from.toString("yyyy/MM/dd") + " - " + c.to.toString("yyyy/MM/dd")).toStdString());
        EXPECT_EQ(salesList(use(), c.from, c.to).rows.rows(), c.listed);
        EXPECT_EQ(TotalsByDay(use(), c.from, c.to).size(), c.days);
        // The month view is empty exactly when there is no day total.
        EXPECT_EQ(TotalsByMonth(use(), c.from, c.to).isEmpty(), c.days == 0);
    }
}

TEST_F(SalesQueriesTest, ThreeViewsCountValidOrdersOnlyAndAgree)
{
    // The four days are Sat 11/28, Sun 11/29, Tue 12/01 and Sat 12/05, which decide the weekday
    // indexes below: Monday 0 through Sunday 6.
    const QVector<DayTotal> days = TotalsByDay(use(), d(2026, 11, 1), d(2026, 12, 31));
    ASSERT_EQ(days.size(), 4);
    EXPECT_EQ(days[0].day, d(2026, 11, 28));
    EXPECT_EQ(days[0].totals, (Totals{1000, 1, 2}));
    EXPECT_EQ(days[1].totals, (Totals{2000, 1, 1})); // the deleted order and the call count nothing
    EXPECT_EQ(days[2].totals, (Totals{1234567, 1, 3}));
    EXPECT_EQ(days[3].totals, (Totals{1500, 1, 2}));

    const auto week = TotalsByWeekday(use(), d(2026, 11, 1), d(2026, 12, 31));
    EXPECT_EQ(week[0], Totals{}); // Monday: only the point share
    EXPECT_EQ(week[1], (Totals{1234567, 1, 3}));
    // Saturday is 11/28 plus 12/05: 1000 + 1500 = 2500, 1 + 1 = 2, 2 + 2 = 4.
    EXPECT_EQ(week[5], (Totals{2500, 2, 4}));
    EXPECT_EQ(week[6], (Totals{2000, 1, 1}));

    const QVector<MonthTotal> months = TotalsByMonth(use(), d(2026, 11, 1), d(2026, 12, 31));
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].month, "2026/11");
    // November is 11/28 plus 11/29: 1000 + 2000 = 3000, 1 + 1 = 2, 2 + 1 = 3.
    EXPECT_EQ(months[0].totals, (Totals{3000, 2, 3}));
    EXPECT_EQ(months[1].month, "2026/12");
    // December is 1234567 + 1500 = 1236067 from 12/01 and 12/05.
    EXPECT_EQ(months[1].totals, (Totals{1236067, 2, 5}));

    // Adding up each view's entries member by member must give one and the same whole for the
    // period.
    Totals all, allWeek, allMonths;
    for (const DayTotal& t : days)
        all += t.totals;
    for (const Totals& t : week)
        allWeek += t;
    for (const MonthTotal& t : months)
        allMonths += t.totals;
    EXPECT_EQ(all, allWeek);
    EXPECT_EQ(all, allMonths);
}

TEST_F(SalesQueriesTest, SumsBeyondThirtyTwoBitsStayExact)
{
    // 12/07 and 12/14 are both Mondays. The day view's first entry holds only the two 12/07 rows,
    // while the weekday and month views gather all three.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETAX, USEPEP, USEJUB, USEC3) VALUES"
                    " (20, '2026/12/07', 2147483647, 1, 0, 1), (21, '2026/12/07', 2147483647, 1, 0, 1),"
                    " (22, '2026/12/14', 3, 1, 0, 1)");
    const QDate from = d(2026, 12, 7), to = d(2026, 12, 14);
    // 2147483647 × 2 = 4294967294, which no 32-bit int holds.
    EXPECT_EQ(TotalsByDay(use(), from, to)[0].totals.sales, 4294967294LL);
    // 4294967294 + 3 = 4294967297, the Monday total and also the December total.
    EXPECT_EQ(TotalsByWeekday(use(), from, to)[0].sales, 4294967297LL);
    EXPECT_EQ(TotalsByMonth(use(), from, to)[0].totals.sales, 4294967297LL);
}

TEST_F(SalesQueriesTest, AMissingFileIsADatabaseError)
{
    EXPECT_THROW(TotalsByDay(file("none.dat"), d(2026, 1, 1), d(2026, 12, 31)), db::Error);
    EXPECT_THROW(salesList(file("none.dat"), d(2026, 1, 1), d(2026, 12, 31)), db::Error);
}

TEST_F(SalesQueriesTest, StartUpAddsTheTotalsIndexesToAnOlderFile)
{
    // Dropping both indexes makes the file look like one that predates them.
    exec("USE.dat", "DROP INDEX USE_DAY_TOTALS; DROP INDEX ORD_DAY;");
    ensureIndexes(use());
    // Both names are present in sqlite_master after a single call.
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('USE_DAY_TOTALS', 'ORD_DAY')").toInt(), 2);
    EXPECT_NO_THROW(ensureIndexes(use())); // already there
}

} // namespace
