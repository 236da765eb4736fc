// The work-time rule of the time cards: half-hour steps, the night after the
// shop's day, breaks, and how hours are written.
#include "staff/WorkTime.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The opening hours each card is worked out under.
constexpr int kOpenHours[] = {0, 9, 11, 17};

// One card's stamps as H:MM texts, an empty text meaning no stamp, with the expected hours under
// each opening hour and the reason shown on failure.
struct Card {
    const char* in;
    const char* breakStart;
    const char* breakEnd;
    const char* out;
    // Listed in the order of kOpenHours, so hours[1] is the text expected under opening hour 9.
    const char* hours[4]; // the 勤務 text under each of kOpenHours
    const char* why;
};

// A clock-in or break start rounds up to the next half hour, and a clock-out or break end rounds
// down. So 6:59 to 23:00 counts 7 to 23, 16 hours, and a 12:29 to 13:29 break counts 12.5 to 13,
// taking half an hour off 9.
const Card kCards[] = {
    {"9:00", "", "", "17:00", {"8", "8", "8", "8"}, "a plain day shift"},
    {"9:05", "12:10", "12:50", "18:20", {"8.5", "8.5", "8.5", "8.5"}, "9.5 to 18 less 12.5 to 12.5"},
    {"9:30", "", "", "18:00", {"8", "8", "8", "8"}, "clock-in at minute 30 counts the next hour"},
    {"9:01", "", "", "18:00", {"8.5", "8.5", "8.5", "8.5"}, "minute 1 counts half an hour"},
    {"9:29", "", "", "18:00", {"8.5", "8.5", "8.5", "8.5"}, "minute 29 counts half an hour"},
    {"9:00", "", "", "17:29", {"8", "8", "8", "8"}, "clock-out before minute 30 drops the minutes"},
    {"9:00", "", "", "17:30", {"8.5", "8.5", "8.5", "8.5"}, "clock-out at minute 30 counts half an hour"},
    {"9:00", "12:00", "13:00", "18:00", {"8", "8", "8", "8"}, "a one-hour break"},
    {"9:00", "12:29", "13:29", "18:00", {"8.5", "8.5", "8.5", "8.5"}, "the break start rounds up, its end down"},
    {"8:30", "", "", "17:00", {"8", "8", "8", "8"}, "a clock-in before the opening hour is on the day"},
    {"10:00", "14:00", "15:00", "22:00", {"11", "11", "11", "11"}, "a long day with a break"},
    {"6:59", "", "", "23:00", {"16", "16", "16", "16"}, "an early start"},
    {"7:00", "", "", "8:59", {"1.5", "1.5", "1.5", "1.5"}, "two hours before any opening"},
    {"0:30", "", "", "8:00", {"7", "7", "7", "7"}, "a card that starts after midnight"},
    {"17:00", "", "", "2:10", {"0", "9", "9", "9"}, "the night shift: 17 to 26"},
    {"22:00", "", "", "2:10", {"0", "4", "4", "4"}, "clock-out past midnight counts 24 hours on"},
    {"17:00", "23:00", "0:30", "2:10", {"7.5", "7.5", "7.5", "7.5"}, "a break across midnight"},
    {"15:00", "", "", "1:00", {"0", "10", "10", "10"}, "a clock-out at one in the night"},
    {"20:00", "", "", "8:00", {"0", "12", "12", "12"}, "a night ending before every opening hour"},
    {"20:00", "", "", "10:00", {"0", "0", "14", "14"}, "10:00 is the next shop's day with B 9"},
    {"18:00", "", "", "17:00", {"0", "0", "0", "0"}, "a clock-out before the clock-in on the shop's day"},
    {"9:00", "12:00", "", "18:00", {"9", "9", "9", "9"}, "a lone break start is ignored"},
    {"9:00", "", "13:00", "18:00", {"9", "9", "9", "9"}, "a lone break end is ignored"},
    {"9:00", "13:00", "12:00", "18:00", {"10", "10", "10", "10"}, "a break stamped backwards counts as given"},
};

TEST(WorkTime, HoursOfACardUnderEachOpeningHour)
{
    for (const Card& c : kCards) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(c.why) + ", opening hour " + std::to_string(kOpenHours[i]));
            const auto h = worktime::WorkHours(c.in, c.breakStart, c.breakEnd, c.out, kOpenHours[i]);
            // Every card in the table has both a clock-in and a clock-out, so a result is required
            // before its text is compared.
            ASSERT_TRUE(h.has_value());
            EXPECT_EQ(worktime::HoursText(*h).toStdString(), c.hours[i]);
        }
    }
}

TEST(WorkTime, NoHoursWithoutBothClockInAndClockOut)
{
    // Each call returns an empty optional rather than throwing, even with both break stamps
    // present.
    EXPECT_FALSE(worktime::WorkHours("9:00", "12:00", "13:00", "", 9));
    EXPECT_FALSE(worktime::WorkHours("", "", "", "18:00", 9));
    EXPECT_FALSE(worktime::WorkHours("", "", "", "", 9));
}

TEST(WorkTime, ATimeThatIsNotHoursAndMinutesFails)
{
    // Each bad text is tried both as the clock-in and as the clock-out. A missing colon, a part
    // that is not a number and a negative hour all throw invalid_argument.
    for (const char* bad : {"9", "x:10", "9:y", "-1:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(worktime::WorkHours(bad, "", "", "18:00", 9), std::invalid_argument);
        EXPECT_THROW(worktime::WorkHours("9:00", "", "", bad, 9), std::invalid_argument);
    }
    // HourMinute needs a colon too: three digits without one throw.
    EXPECT_THROW(worktime::HourMinute("905"), std::invalid_argument);
}

TEST(WorkTime, Texts)
{
    EXPECT_EQ(worktime::HoursText(8), "8");
    EXPECT_EQ(worktime::HoursText(7.5), "7.5");
    EXPECT_EQ(worktime::HoursText(0), "0");
    // A negative total is written as 0, as zero is. A whole number has no decimal part, and a half
    // hour shows one place.
    EXPECT_EQ(worktime::HoursText(-3.5), "0");
    // HourMinute drops the seconds and keeps the hour as stored, adding no zero.
    EXPECT_EQ(worktime::HourMinute("9:05:30"), "9:05");
    EXPECT_EQ(worktime::HourMinute("21:40:00"), "21:40");
    EXPECT_EQ(worktime::HourMinute("9:05"), "9:05");
    EXPECT_EQ(worktime::HourMinute(""), "");
    // Without a set hour the business day starts at 9; a given hour is returned unchanged.
    EXPECT_EQ(worktime::BusinessDayHour(std::nullopt), 9);
    EXPECT_EQ(worktime::BusinessDayHour(11), 11);
    EXPECT_EQ(worktime::BusinessDayHour(17), 17);
}

} // namespace
