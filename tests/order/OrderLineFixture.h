// An order line of menu 1 for the order tests.
#pragma once

#include "order/OrderLines.h"

namespace ordertest {

inline order::OrderLine line(const QString& name, qint64 price, qint64 quantity = 1)
{
    order::OrderLine l;
    l.name = name;
    l.unitPrice = price;
    l.quantity = quantity;
    l.menuNumber = 1;
    return l;
}

} // namespace ordertest
