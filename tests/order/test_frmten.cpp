// The ten-key pad.
#include "order/FrmTen.h"
#include "order/OrderScreen.h"

using namespace ordertest;

using TenKeyPad = OrderScreenTest;

namespace {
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
        FrmTen::unload();
        forms::flushUnloaded();
    }
}

TEST_F(TenKeyPad, ConfirmHandsTheNumberToTheOpenerAndCloses)
{
    QList<int> given;
    FrmTen* pad = FrmTen::instance();
    QObject::connect(pad, &FrmTen::numberConfirmed, f, [&](int n) {
        given << n;
        EXPECT_TRUE(FrmTen::loaded()); // the opener takes it while the pad is still up
    });
    forms::showOwned(pad, f);
    press(pad, "3-");
    pad->Command2->click();
    forms::flushUnloaded();
    EXPECT_EQ(given, QList<int>{-3});
    EXPECT_FALSE(FrmTen::loaded());
}

TEST_F(TenKeyPad, ConfirmWithNoOneWaitingKeepsThePadOpen)
{
    forms::showOwned(FrmTen::instance(), f);
    press(FrmTen::instance(), "4");
    FrmTen::instance()->Command2->click();
    forms::flushUnloaded();
    EXPECT_TRUE(FrmTen::loaded());
    EXPECT_FALSE(FrmTen::instance()->awaited());
}

TEST_F(TenKeyPad, ClosedWithoutConfirmingHandsBackNothing)
{
    QList<int> given;
    FrmTen* pad = FrmTen::instance();
    QObject::connect(pad, &FrmTen::numberConfirmed, f, [&](int n) { given << n; });
    forms::showOwned(pad, f);
    press(pad, "12");
    pad->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_TRUE(given.isEmpty());
    // The next pad starts from 0 and waits for no one.
    EXPECT_EQ(FrmTen::instance()->Text1->text(), "0");
    EXPECT_FALSE(FrmTen::instance()->awaited());
}
