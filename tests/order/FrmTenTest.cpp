// The ten-key pad.
#include "order/FrmTen.h"
#include "order/OrderScreen.h"
#include "shared/Module1.h"

using namespace ordertest;
using namespace Module1;

using TenKeyPad = OrderScreenTest;

namespace {
// Maps each character of keys to a pad button: '0' to Command1[0], '-' to Command1[1], 'C' to
// Command1[2], and digits 1 to 9 to Command1[digit + 2], so '1' presses Command1[3] and '9'
// presses Command1[11].
void press(FrmTen* pad, const QString& keys)
{
    for (QChar k : keys) {
        if (k == '-')
            pad->Command1[1]->click();
        else if (k == 'C')
            pad->Command1[2]->click();
        else if (k == '0')
            pad->Command1[0]->click();
        else
            pad->Command1[k.digitValue() + 2]->click();
    }
}
} // namespace

TEST_F(TenKeyPad, KeysBuildTheShownNumber)
{
    struct Case {
        const char* keys;
        const char* shown;
    };
    // Each case pairs keys with the text the pad must show. A '-' pressed on 0 shows no sign, so
    // "-7" shows "7". The value stops at 2,147,483,647, so the eleventh digit of "21474836479" is
    // dropped.
    const Case cases[] = {
        {"", "0"},           {"1200", "1,200"}, {"5-", "-5"},          {"5-3", "-53"},      {"-", "0"},
        {"-7", "7"},        {"12C", "0"},      {"007", "7"},          {"1234567", "1,234,567"},
        {"2147483647", "2,147,483,647"},        {"21474836479", "2,147,483,647"},
        {"2-147483647", "-2,147,483,647"},
    };
    for (const Case& c : cases) {
        FrmTen* pad = FrmTen::instance();
        press(pad, c.keys);
        EXPECT_EQ(pad->Text1->text(), c.shown) << c.keys;
        // Unloading and flushing before the next case makes the next instance() a fresh pad that
        // starts from "0".
        FrmTen::unload();
        forms::flushUnloaded();
    }
}

TEST_F(TenKeyPad, ConfirmInModeTwoStoresGuestsThroughTheDoor)
{
    int doorPresses = 0;
    // The check runs inside the order screen's Command32 handler, so it sees the stored value and
    // the mode at the moment the door is pressed.
    QObject::connect(f->Command32, &QPushButton::clicked, [&] {
        ++doorPresses;
        EXPECT_EQ(gDoors.tenKeyValue, 3);
        EXPECT_EQ(gDoors.tenKeyMode, 2); // the door runs while the pad is still in its mode
    });
    gDoors.tenKeyMode = 2;
    forms::showOwned(FrmTen::instance(), f);
    press(FrmTen::instance(), "3");
    FrmTen::instance()->Command2->click();
    // Flushing carries out the pending unload, so loaded() reports the pad's state after confirm.
    forms::flushUnloaded();
    EXPECT_EQ(doorPresses, 1);
    EXPECT_EQ(gDoors.tenKeyMode, 0);
    EXPECT_FALSE(FrmTen::loaded());
}

TEST_F(TenKeyPad, ConfirmWithoutModeKeepsThePadOpen)
{
    gDoors.tenKeyMode = 0;
    forms::showOwned(FrmTen::instance(), f);
    press(FrmTen::instance(), "4");
    FrmTen::instance()->Command2->click();
    forms::flushUnloaded();
    EXPECT_TRUE(FrmTen::loaded());
    EXPECT_EQ(gDoors.tenKeyValue, 0);
}

TEST_F(TenKeyPad, BadTargetClosesThePadQuietly)
{
    gDoors.tenKeyMode = 1;
    // The target "x" is the one the test expects the pad to close on quietly; the value 12 is
    // still stored.
    gDoors.tenKeyTarget = "x";
    forms::showOwned(FrmTen::instance(), f);
    press(FrmTen::instance(), "12");
    FrmTen::instance()->Command2->click();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_EQ(gDoors.tenKeyMode, 0);
    EXPECT_EQ(gDoors.tenKeyValue, 12);
}

TEST_F(TenKeyPad, ClosingKeepsTheModeOnlyWhenAValueWasHandedBack)
{
    gDoors.tenKeyMode = 1;
    gDoors.tenKeyValue = 0;
    forms::showOwned(FrmTen::instance(), f);
    FrmTen::instance()->close();
    forms::flushUnloaded();
    EXPECT_EQ(gDoors.tenKeyMode, 0);

    // A number handed back by an earlier pad is not this pad's.
    gDoors.tenKeyMode = 1;
    // A value of 300 is left as if handed back by an earlier pad; closing must reset both the mode
    // and the value.
    gDoors.tenKeyValue = 300;
    forms::showOwned(FrmTen::instance(), f);
    FrmTen::instance()->close();
    forms::flushUnloaded();
    EXPECT_EQ(gDoors.tenKeyMode, 0);
    EXPECT_EQ(gDoors.tenKeyValue, 0);
}
