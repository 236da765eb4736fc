// The order screen shows the consumption tax of its displayed total.
#include "order/OrderScreen.h"
#include "shared/Module1.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

using namespace ordertest;

// The screen shows the tax of its displayed total at the configured rate.
class OrderScreenTax : public OrderScreenTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(OrderScreenTax, ShownForTheRate)
{
    Module1::gSettings.taxRate = numbers::Decimal::fromText(GetParam().first);
    addItem(Ramen, 5); // チャーシュー麺 1000
    addItem(Sides, 0); // 餃子 350
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "1,350");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text4")->text(), "2");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text3")->text(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Rates, OrderScreenTax,
                         ::testing::Values(std::make_pair("5", "64"), std::make_pair("8", "100"),
                                           std::make_pair("10", "122"), std::make_pair("", "0")),
                         [](const auto& info) {
                             const std::string rate = info.param.first;
                             return rate.empty() ? std::string("NoRate") : "Rate" + rate;
                         });
