// The forms the order screen opens, each through its own door, for the
// tests of how they stack on a real X server.
#pragma once

#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customers/FrmRH.h"
#include "customers/FrmURec.h"
#include "keyboard/FrmKeyB.h"
#include "order/FrmCash.h"
#include "order/FrmDE.h"
#include "order/FrmMain.h"
#include "order/FrmTen.h"
#include "order/OrderScreen.h"

#include <QString>
#include <ostream>

namespace ordertest {

// A form and its door, which gives the window opened (the slip entry: the
// one the checkout opens over itself), or nullptr when none opened.
struct Opening {
    const char* name;
    QWidget* (*open)(FrmMain* order);
};

inline const Opening kOpenings[] = {
    {"registration",
     [](FrmMain* order) -> QWidget* {
         control<QPushButton>(order, "Command12")->click(); // 顧客登録
         return FrmURec::loaded() ? FrmURec::instance() : nullptr;
     }},
    {"touchpad",
     [](FrmMain* order) -> QWidget* {
         control<QPushButton>(order, "Command43(0)")->click();
         return FrmKK::loaded() ? FrmKK::instance() : nullptr;
     }},
    {"tenkey",
     [](FrmMain* order) -> QWidget* {
         FrmTen::instance()->open(order, FrmTen::Purpose::ItemPrice, [](std::optional<int>) {});
         return FrmTen::instance();
     }},
    {"keyboard",
     [](FrmMain* order) -> QWidget* {
         tap(control<QLabel>(order, "Label30"));
         return FrmKeyB::loaded() ? FrmKeyB::instance() : nullptr;
     }},
    {"sharing",
     [](FrmMain* order) -> QWidget* {
         showCustomerOnPad(order, 2);
         tap(control<QPushButton>(order->menuPad(), "Command1", Sides));
         tap(control<QPushButton>(order->menuPad(), "Command2", 0));
         control<QPushButton>(order->menuPad(), "Command29")->click();
         tap(control<QPushButton>(order->pointsBox(), "Command34"));
         return FrmPointAD::loaded() ? FrmPointAD::instance() : nullptr;
     }},
    {"checkout", [](FrmMain* order) -> QWidget* { return FrmCash::openCheckout(order); }},
    {"slipentry",
     [](FrmMain* order) -> QWidget* {
         FrmCash::openCheckout(order);
         return FrmDE::loaded() ? FrmDE::instance() : nullptr;
     }},
    {"usagehistory",
     [](FrmMain* order) -> QWidget* {
         control<QPushButton>(order->customerPanel(), "Command37")->click();
         return FrmRH::loaded() ? FrmRH::instance() : nullptr;
     }},
};

inline void PrintTo(const Opening& o, std::ostream* os)
{
    *os << o.name;
}

inline const Opening* openingNamed(const QString& name)
{
    for (const Opening& o : kOpenings)
        if (name == o.name)
            return &o;
    return nullptr;
}

} // namespace ordertest
