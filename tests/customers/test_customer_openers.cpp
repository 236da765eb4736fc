// The main menu and the order screen's menu open the address and memo
// registration screens; no menu opens the history clean-up.
#include "customers/FrmADD2.h"
#include "customers/FrmN3REC.h"
#include "customers/frmRireki.h"

#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "startup/FrmStart.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the installation fixture; the test needs only the forms and settings it sets up.
class CustomerOpenersTest : public fixture::InstallationTest {};

TEST_F(CustomerOpenersTest, MainMenuAndOrderScreenOpenTheRegistrationScreens)
{
    FrmStart* start = FrmStart::instance();
    FrmMain* order = FrmMain::instance();
    struct Case {
        QPushButton* button;
        QAction* entry;
        QWidget* (*open)();
        bool (*loaded)();
        void (*unload)();
    };
    // Each case pairs a start-screen button (Command1 1 or 14) and an order-screen action ("t5" or
    // "t6") with the form both should open: FrmADD2, then FrmN3REC.
    const Case cases[] = {
        {start->Command1[1], ordertest::control<QAction>(order, "t5"),
         [] { return static_cast<QWidget*>(FrmADD2::instance()); }, &FrmADD2::loaded, &FrmADD2::unload},
        {start->Command1[14], ordertest::control<QAction>(order, "t6"),
         [] { return static_cast<QWidget*>(FrmN3REC::instance()); }, &FrmN3REC::loaded, &FrmN3REC::unload},
    };
    for (const Case& c : cases) {
        c.button->click();
        ASSERT_TRUE(c.loaded());
        EXPECT_TRUE(c.open()->isVisible());
        // The button parents the form to the start screen; the menu action at 46 parents it to the
        // order screen instead.
        EXPECT_EQ(c.open()->parentWidget(), start);
        c.unload();
        // Flushing after unload means the action below opens the form anew, so the parent check at
        // 46 sees that opening.
        forms::flushUnloaded();

        c.entry->trigger();
        ASSERT_TRUE(c.loaded());
        EXPECT_EQ(c.open()->parentWidget(), order);
        c.unload();
        forms::flushUnloaded();
    }
    // Neither path opened the history clean-up form.
    EXPECT_FALSE(frmRireki::loaded());
}

} // namespace
