// The hours of the business day that the statistics' and the daily report's
// hour columns list.
#include "statistics/BusinessHours.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(BusinessHours, HourColumnsRunFromTheOpeningHour)
{
    using statistics::HourTexts;
    EXPECT_EQ(HourTexts(9).mid(0, 3), (QStringList{"9", "10", "11"}));
    EXPECT_EQ(HourTexts(9).mid(14), (QStringList{"23", "0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(HourTexts(0).first(), "0");
    EXPECT_EQ(HourTexts(0).last(), "23");
    EXPECT_EQ(HourTexts(23).mid(0, 2), (QStringList{"23", "0"}));
    for (const std::optional<int> bad : {std::optional<int>(), std::optional<int>(24), std::optional<int>(-1)})
        EXPECT_THROW(HourTexts(bad), std::invalid_argument) << bad.value_or(99);
}

} // namespace
