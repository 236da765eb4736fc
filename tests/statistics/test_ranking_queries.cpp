// The ranking and hour queries on their own: the hour of a stored time in
// either form, times that are no time, empty sums and the period's ends.
#include "statistics/RankingQueries.h"

#include "fixtures/Installation.h"

#include <gtest/gtest.h>

namespace {

using namespace statistics;

// The fixture's USE.dat path is reached through use(), and kDay serves as both ends of a one-day
// period.
class RankingQueriesTest : public fixture::InstallationTest {
protected:
    QString use() const { return file("USE.dat"); }
    static inline const QDate kDay{2026, 12, 1};
};

TEST_F(RankingQueriesTest, TheHourOfATimeInEitherFormAndNoneForOtherTexts)
{
    // Rows 1 and 2 both fall in hour 9, one padded and one not. Rows 3 and 4 are the last and
    // first hours. Rows 5 to 9 hold an empty, NULL, non-numeric or out-of-range time, and each is
    // expected to land in no hour at all.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USEC2, USEPEP) VALUES"
                    " (1, '2026/12/01', '09:00:00', 1, 2), (2, '2026/12/01', '9:59:59', 1, 3),"
                    " (3, '2026/12/01', '23:59:59', 0, 1), (4, '2026/12/01', '00:00:00', 0, 4),"
                    " (5, '2026/12/01', '', 0, 5), (6, '2026/12/01', NULL, 0, 6), (7, '2026/12/01', 'x:10', 0, 7),"
                    " (8, '2026/12/01', '25:00:00', 0, 8), (9, '2026/12/01', '123:00:00', 0, 9)");
    const ByHour hours = GuestsByHour(use(), kDay, kDay);
    // Hour 9 holds a single figure keyed by USEC2 "1" with 2 + 3 = 5 guests, so "9:59:59" joins
    // "09:00:00" in the same group.
    EXPECT_EQ(hours[9], QVector<HourFigure>({{"1", 5}}));
    EXPECT_EQ(hours[23], QVector<HourFigure>({{"0", 1}}));
    EXPECT_EQ(hours[0], QVector<HourFigure>({{"0", 4}}));
    // Counting the groups across every hour proves that rows 5 to 9, including "25:00:00" and
    // "123:00:00", were dropped rather than filed under some hour.
    int groups = 0;
    for (const auto& h : hours)
        groups += int(h.size());
    EXPECT_EQ(groups, 3);
}

TEST_F(RankingQueriesTest, EmptySumsAreZeroAndThePeriodHoldsBothEnds)
{
    // The 11/30 rows have every summed column NULL. Row 3 repeats row 2 on 12/03, which lies
    // outside the period ending 12/02.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENO, USENAM, USEC1, USEC2, USETAX, USEC3) VALUES"
                    " (1, '2026/11/30', '10:00:00', NULL, NULL, NULL, NULL, NULL, NULL),"
                    " (2, '2026/12/02', '10:00:00', 5, '林', '本町', 1, 500, 1),"
                    " (3, '2026/12/03', '10:00:00', 5, '林', '本町', 1, 500, 1);"
                    "INSERT INTO ORD (ORDID, ORDDAY, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB) VALUES"
                    " (1, '2026/11/30', NULL, NULL, NULL, '10:00:00', 0),"
                    " (2, '2026/12/02', '炒飯', 2, 700, '10:00:00', 1)");
    const QDate from(2026, 11, 30), to(2026, 12, 2);
    // Both ends of the period count, but row 3 (12/03) does not, so 林 has 500 rather than 1000.
    // The all-NULL row is still listed, as empty texts and zeros, after the real customer.
    EXPECT_EQ(CustomerRanking(use(), from, to),
              QVector<CustomerFigures>({{"5", "林", 1, 500, 0, 0, 0}, {"", "", 0, 0, 0, 0, 0}}));
    EXPECT_EQ(AreaTotals(use(), from, to), QVector<AreaFigures>({{"", 0, 0, 0}, {"本町", 0, 1, 500}}));
    // 2 × 700 = 1400 for 炒飯. The NULL order line appears as {"", 0, 0} instead of being dropped.
    EXPECT_EQ(MenuRanking(use(), from, to), QVector<MenuFigures>({{"炒飯", 2, 1400}, {"", 0, 0}}));
    // Only the ORDJUB 0 line (the NULL one) shows here, while MenuRanking above also listed the
    // ORDJUB 1 line.
    EXPECT_EQ(PeriodMenuTotals(use(), from, to), QVector<MenuFigures>({{"", 0, 0}}));
    EXPECT_EQ(PeriodMenus(use(), from, to), QVector<QString>({"", "炒飯"}));
    // COUNT(ORDMEN) leaves out lines without a menu.
    EXPECT_EQ(MenuLinesByHour(use(), from, to)[10], QVector<HourFigure>({{"", 0}, {"炒飯", 1}}));
    // With from and to swapped, the result is empty and no error is raised.
    EXPECT_TRUE(AreaTotals(use(), to, from).isEmpty());
    // Opening a file that does not exist surfaces as db::Error, not as an empty result.
    EXPECT_THROW(MenuRanking(file("missing.dat"), from, to), db::Error);
}

} // namespace
