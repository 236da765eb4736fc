// Totals and the consumption tax included in them.
#include "order/OrderTotals.h"
#include "shared/Module1.h"

#include <gtest/gtest.h>

TEST(OrderTotals, IncludedTaxIsExactForEachRate)
{
    struct Case {
        const char* total;
        const char* rate;
        qint64 tax;
    };
    const Case cases[] = {
        {"1,080", "8", 80},     {"1,079", "8", 79},    {"108", "8", 8},       {"1", "8", 0},
        {"1,000", "5", 47},     {"1,050", "5", 50},    {"2,100", "5", 100},   {"104", "5", 4},
        {"1,100", "10", 100},   {"1,099", "10", 99},   {"110", "10", 10},     {"11", "10", 1},
        {"1,234,567", "10", 112233}, {"3,300", "10", 300}, {"99,999", "8", 7407},
        {"0", "10", 0},         {"-100", "10", 0},     {"", "10", 0},         {"1,000", "", 0},
        {"1000", "8.5", 78},    {"1,100", " 10", 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(order::includedTax(c.total, c.rate), c.tax) << c.total << " at " << c.rate;
}

// Only the ASCII blank counts when a single topping or modifier is compared
// without blanks; an ideographic space is part of the name.
TEST(OrderTotals, TogglingTrimsTypedBlanksOfBothWidths)
{
    qint64 price = 100;
    EXPECT_EQ(order::toggleTopping("メンマ ", "メンマ", 100, price), "");
    EXPECT_EQ(price, 0);
    price = 100;
    EXPECT_EQ(order::toggleTopping("メンマ　", "メンマ", 100, price), "");
    EXPECT_EQ(price, 0);
    price = 100;
    EXPECT_EQ(order::toggleTopping("メンマ\t", "メンマ", 100, price), "メンマ\t*メンマ");
    EXPECT_EQ(price, 200);
    EXPECT_EQ(order::toggleModifier("大盛", "大盛 "), "");
    EXPECT_EQ(order::toggleModifier("大盛", "大盛　"), "");
    EXPECT_EQ(order::toggleModifier("大盛", "大盛\t"), "大盛,大盛\t");
}
