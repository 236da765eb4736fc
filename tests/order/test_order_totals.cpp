// The order screen's line names and the toggling of toppings and modifiers.
#include "order/OrderTotals.h"

#include <gtest/gtest.h>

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
