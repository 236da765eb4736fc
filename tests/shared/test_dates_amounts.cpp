// Weekdays, long dates, stored dates and times, and amounts as the program
// writes them, whatever the machine's locale.
#include "shared/Amounts.h"
#include "shared/Dates.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Dates, WeekdaysFollowTheCalendarFromOneFixedTable)
{
    // 2026/12/13 is a Sunday.
    const char* const expected[] = {"日", "月", "火", "水", "木", "金", "土"};
    // Fourteen days walk two full weeks from that Sunday, so i % 7 picks each expected day twice;
    // i = 7 is Sunday 2026/12/20 again.
    for (int i = 0; i < 14; ++i) {
        const QDate d = QDate(2026, 12, 13).addDays(i);
        EXPECT_EQ(dates::WeekdayChar(d), QString::fromUtf8(expected[i % 7])) << i;
        EXPECT_EQ(dates::WeekdayName(d), QString::fromUtf8(expected[i % 7]) + "曜日") << i;
    }
    // An invalid date and the value 0 both give an empty text rather than a weekday.
    EXPECT_EQ(dates::WeekdayChar(QDate()), "");
    EXPECT_EQ(dates::WeekdayName(0), "");
    EXPECT_EQ(dates::LongDate(QDate(2026, 1, 5)), "2026年1月5日");
    EXPECT_EQ(dates::LongDateWithWeekday(QDate(2026, 12, 11)), "2026年12月11日(金曜日)");
}

TEST(Dates, StoredDatesAndTimesAreReadByTheirCharacters)
{
    struct DateCase {
        const char* text;
        QDate date; // invalid: refused
    };
    // Padding spaces and a time part after the date are accepted; an impossible day such as
    // February 30, trailing characters, a two-digit year, mixed separators, an empty text and
    // full-width digits are refused.
    const DateCase dateCases[] = {
        {"2026/12/01", QDate(2026, 12, 1)}, {"2026/1/5", QDate(2026, 1, 5)},  {" 2026/12/01 ", QDate(2026, 12, 1)},
        {"2026-12-01", QDate(2026, 12, 1)}, {"2026-12-01T10:00:00", QDate(2026, 12, 1)},
        {"2026/02/30", QDate()},            {"2026/12/01x", QDate()},         {"26/12/01", QDate()},
        {"2026/12-01", QDate()},            {"", QDate()},                    {"２０２６/12/01", QDate()},
    };
    // A refused text yields no value, which value_or turns into the invalid QDate the table
    // expects.
    for (const DateCase& c : dateCases)
        EXPECT_EQ(dates::ParseDate(QString::fromUtf8(c.text)).value_or(QDate()), c.date) << c.text;

    struct TimeCase {
        const char* text;
        const char* shown; // "" refused
    };
    // The hour may drop its leading zero and is shown without it; minutes and seconds need two
    // digits each, and hour 24 or fractional seconds are refused.
    const TimeCase timeCases[] = {
        {"09:05:07", "9:05:07"}, {"9:05:07", "9:05:07"}, {"23:59:59", "23:59:59"}, {" 0:00:00 ", "0:00:00"},
        {"24:00:00", ""},        {"9:5:07", ""},         {"9:05", ""},             {"9:05:07.5", ""},
        {"", ""},                {"ab:cd:ef", ""},
    };
    for (const TimeCase& c : timeCases) {
        const auto t = dates::ParseTime(QString::fromUtf8(c.text));
        EXPECT_EQ(t ? dates::TimeText(*t) : QString(), QString::fromUtf8(c.shown)) << c.text;
    }
    EXPECT_EQ(dates::DateText(QDate(2026, 1, 5)), "2026/01/05");
}

TEST(Amounts, GroupedByThreesWithAndWithoutTheYenSign)
{
    EXPECT_EQ(amounts::Grouped(0), "0");
    EXPECT_EQ(amounts::Grouped(999), "999");
    EXPECT_EQ(amounts::Grouped(1000), "1,000");
    EXPECT_EQ(amounts::Grouped(1234567), "1,234,567");
    EXPECT_EQ(amounts::Grouped(-1200), "-1,200");
    // The most negative qint64 has no positive counterpart in qint64, so this case checks grouping
    // at that bound.
    EXPECT_EQ(amounts::Grouped(std::numeric_limits<qint64>::min()), "-9,223,372,036,854,775,808");
    EXPECT_EQ(amounts::Yen(1580), "¥1,580");
    EXPECT_EQ(amounts::Yen(0), "¥0");
    EXPECT_EQ(amounts::Yen(-300), "-¥300");
}

// The consumption tax included in a total, exact for every rate.
TEST(Amounts, IncludedTaxIsExactForEachRate)
{
    struct Case {
        const char* total;
        const char* rate;
        qint64 tax;
    };
    // Every expected tax equals total × rate / (100 + rate) with the fraction dropped: 1,079 at 8
    // gives 8,632 / 108 = 79.9, so 79, and "8.5" gives 8,500 / 108.5 = 78.3, so 78; a negative,
    // empty or missing input gives 0.
    const Case cases[] = {
        {"1,080", "8", 80},     {"1,079", "8", 79},    {"108", "8", 8},       {"1", "8", 0},
        {"1,000", "5", 47},     {"1,050", "5", 50},    {"2,100", "5", 100},   {"104", "5", 4},
        {"1,100", "10", 100},   {"1,099", "10", 99},   {"110", "10", 10},     {"11", "10", 1},
        {"1,234,567", "10", 112233}, {"3,300", "10", 300}, {"99,999", "8", 7407},
        {"0", "10", 0},         {"-100", "10", 0},     {"", "10", 0},         {"1,000", "", 0},
        {"1000", "8.5", 78},    {"1,100", " 10", 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amounts::IncludedTax(c.total, c.rate), c.tax) << c.total << " at " << c.rate;
}

} // namespace
