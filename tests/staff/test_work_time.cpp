// The work-time rule of the time cards: half-hour steps, the night after the
// shop's day, breaks, and how hours are written.
#include "staff/WorkTime.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct Day {
    const char* in;
    const char* breakStart;
    const char* breakEnd;
    const char* out;
    int openHour;
    double hours;
    const char* why;
};

const Day kDays[] = {
    {"9:00", "", "", "17:00", 9, 8, "a plain day shift"},
    {"9:05", "12:10", "12:50", "18:20", 9, 8.5, "9.5 to 18 less 12.5 to 12.5"},
    {"9:30", "", "", "18:00", 9, 8, "clock-in at minute 30 counts the next hour"},
    {"9:01", "", "", "18:00", 9, 8.5, "minute 1 counts half an hour"},
    {"9:29", "", "", "18:00", 9, 8.5, "minute 29 counts half an hour"},
    {"9:00", "", "", "17:29", 9, 8, "clock-out before minute 30 drops the minutes"},
    {"9:00", "", "", "17:30", 9, 8.5, "clock-out at minute 30 counts half an hour"},
    {"9:00", "12:00", "13:00", "18:00", 9, 8, "a one-hour break"},
    {"9:00", "12:29", "13:29", "18:00", 9, 8.5, "the break start rounds up, its end down"},
    {"22:00", "", "", "2:10", 9, 4, "clock-out past midnight counts 24 hours on"},
    {"7:00", "", "", "8:59", 9, 25.5, "with B 9 a stamp at 8:59 belongs to the night (32.5)"},
    {"6:59", "", "", "23:00", 9, 0, "with B 9 a clock-in at 6:59 belongs to the night (31)"},
    {"17:00", "", "", "2:10", 17, 9, "opening hour 17: 17 to 26"},
    {"17:00", "23:00", "0:30", "2:10", 17, 7.5, "a break across midnight"},
    {"15:00", "", "", "1:00", 17, 10, "with B 17 a clock-in at 15 stays on the day"},
    {"14:00", "", "", "2:00", 17, 0, "with B 17 a clock-in at 14 belongs to the night"},
    {"0:30", "", "", "8:00", 0, 7, "opening hour 0 moves no hour"},
    {"18:00", "", "", "17:00", 9, 0, "clock-out before clock-in"},
    {"9:00", "12:00", "", "18:00", 9, 9, "a lone break start is ignored"},
    {"9:00", "", "13:00", "18:00", 9, 9, "a lone break end is ignored"},
    {"9:00", "13:00", "12:00", "18:00", 9, 10, "a break stamped backwards counts as given"},
};

TEST(WorkTime, HoursOfADay)
{
    for (const Day& d : kDays) {
        SCOPED_TRACE(d.why);
        const auto h = worktime::WorkHours(d.in, d.breakStart, d.breakEnd, d.out, d.openHour);
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(worktime::HoursText(*h).toStdString(), worktime::HoursText(d.hours).toStdString());
        if (d.hours > 0)
            EXPECT_DOUBLE_EQ(*h, d.hours);
        else
            EXPECT_LE(*h, 0);
    }
}

TEST(WorkTime, NoHoursWithoutBothClockInAndClockOut)
{
    EXPECT_FALSE(worktime::WorkHours("9:00", "12:00", "13:00", "", 9));
    EXPECT_FALSE(worktime::WorkHours("", "", "", "18:00", 9));
    EXPECT_FALSE(worktime::WorkHours("", "", "", "", 9));
}

TEST(WorkTime, ATimeThatIsNotHoursAndMinutesFails)
{
    for (const char* bad : {"9", "x:10", "9:y", "-1:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(worktime::WorkHours(bad, "", "", "18:00", 9), std::invalid_argument);
        EXPECT_THROW(worktime::WorkHours("9:00", "", "", bad, 9), std::invalid_argument);
    }
    EXPECT_THROW(worktime::HourMinute("905"), std::invalid_argument);
}

TEST(WorkTime, Texts)
{
    EXPECT_EQ(worktime::HoursText(8), "8");
    EXPECT_EQ(worktime::HoursText(7.5), "7.5");
    EXPECT_EQ(worktime::HoursText(0), "0");
    EXPECT_EQ(worktime::HoursText(-3.5), "0");
    EXPECT_EQ(worktime::HourMinute("9:05:30"), "9:05");
    EXPECT_EQ(worktime::HourMinute("21:40:00"), "21:40");
    EXPECT_EQ(worktime::HourMinute("9:05"), "9:05");
    EXPECT_EQ(worktime::HourMinute(""), "");
    EXPECT_EQ(worktime::BusinessDayHour(""), 9);
    EXPECT_EQ(worktime::BusinessDayHour("11"), 11);
    EXPECT_EQ(worktime::BusinessDayHour("17"), 17);
}

} // namespace
