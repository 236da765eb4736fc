/*
 * Tests the checkout form and its slip-number keypad against a USE.dat seeded with today's and
 * yesterday's order rows. Each test opens the checkout as the order screen does, types slips into
 * up to two slots through the keypad, enters the received amount with digit and bill keys, and
 * checks the total, received and change labels, the messages shown and the pulses recorded for the
 * drawer. Tests that loop over cases close all forms between cases so that each opening starts
 * fresh.
 */
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "order/FrmCash.h"
#include "order/FrmDE.h"
#include "platform/cashdrawer.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"

#include <QStringList>

using namespace Module1;

namespace {

// Cash keys by caption.
enum Key { k00 = 10, k10000 = 11, kSettle = 12, k1000 = 13, k2000 = 14, k3000 = 15, k4000 = 16, k5000 = 17,
           // Command1 indices 0 to 9 are the digit keys themselves, so press takes plain digits
           // and these names alike: 2, 0, 0, 0 enters 2000.
           kClear = 18, kClose = 19 };

class CheckoutTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Today is 2026/12/11. Slip 14 was deleted, slip 15 is yesterday's,
        // slip 17's point share (USEC2 2) was stored before its order.
        exec("USE.dat",
             "INSERT INTO USE (USEID, USEDAY, DID, USETAX, USEC2, USEJUB) VALUES"
             " (1, '2026/12/10', 12, 5000, 1, 0),"
             " (2, '2026/12/11', 12, 1800, 1, 0),"
             " (3, '2026/12/11', 13, 950, 0, 0),"
             " (4, '2026/12/11', 12, 0, 2, NULL),"
             " (5, '2026/12/11', 14, 1200, 1, 1),"
             " (6, '2026/12/10', 15, 700, 1, 0),"
             " (7, '2026/12/11', 17, 0, 2, 0),"
             " (8, '2026/12/11', 17, 640, NULL, 0),"
             " (9, '2026/12/11', NULL, 0, NULL, 3);");
        // Pulses are appended to drawer instead of going to the drawer, so a test counts drawer
        // openings by its size.
        cashdrawer::setRecorder([this](QByteArray b) { drawer << b; });
    }
    void TearDown() override
    {
        // Cleared before the base teardown so the lambda holding this is not called after the
        // fixture is gone.
        cashdrawer::setRecorder({});
        InstallationTest::TearDown();
    }

    // What the order screen's 清算 button does.
    FrmCash* openCheckout()
    {
        return FrmCash::openCheckout(nullptr);
    }
    // Types a slip number on the open slip-number keypad and confirms it.
    void enterSlip(const QString& digits)
    {
        ASSERT_TRUE(FrmDE::loaded());
        FrmDE* de = FrmDE::instance();
        // Each character's digit value picks the keypad key of that index, so only digits may be
        // passed; key 10 confirms, and an empty string just confirms.
        for (QChar c : digits)
            de->Command1[c.digitValue()]->click();
        de->Command1[10]->click();
        // Flushed so that a keypad closed on confirmation is really unloaded before a caller
        // checks FrmDE::loaded.
        forms::flushUnloaded();
    }
    void lookUp(int slot, const QString& digits)
    {
        // Command3 is indexed from zero, so slot 2 clicks Command3[1]; the click opens the keypad
        // that enterSlip then fills.
        FrmCash::instance()->Command3[slot - 1]->click();
        enterSlip(digits);
    }
    void press(std::initializer_list<int> keys)
    {
        for (int k : keys)
            FrmCash::instance()->Command1[k]->click();
    }
    QStringList slotTexts() const
    {
        // Label3 holds each slot's slip number and amount in turn, for example {"12", "1800",
        // "13", "950"}.
        QStringList s;
        for (QLabel* l : FrmCash::instance()->Label3)
            s << l->text();
        return s;
    }
    // Label1 holds the amounts at fixed indices, 2 for the total, 0 for received and 4 for change,
    // compared as their shown text.
    QString total() const { return FrmCash::instance()->Label1[2]->text(); }
    QString received() const { return FrmCash::instance()->Label1[0]->text(); }
    QString change() const { return FrmCash::instance()->Label1[4]->text(); }

    QList<QByteArray> drawer;
};

TEST_F(CheckoutTest, OpeningAsksForTheFirstSlipWithEverythingAtZero)
{
    FrmCash* f = openCheckout();
    EXPECT_EQ(f->windowTitle(), "会計");
    EXPECT_FALSE(f->Command2->isVisible());
    ASSERT_TRUE(FrmDE::loaded());
    EXPECT_TRUE(FrmDE::instance()->isVisible());
    EXPECT_EQ(FrmDE::instance()->Text1->text(), "");
    // slipSlot names the slot the open keypad fills: 1 on opening, 0 after the clear key.
    EXPECT_EQ(gSettings.slipSlot, 1);
    EXPECT_EQ(total(), "0");
    EXPECT_EQ(received(), "0");
    EXPECT_EQ(change(), "0");
    EXPECT_EQ(slotTexts(), QStringList({"", "", "", ""}));
}

TEST_F(CheckoutTest, OneSlipSettlesWithChangeAndOpensTheDrawer)
{
    openCheckout();
    enterSlip("12");
    EXPECT_FALSE(FrmDE::loaded());
    EXPECT_EQ(slotTexts(), QStringList({"12", "1800", "", ""}));
    EXPECT_EQ(total(), "1800");

    // 2000 received against 1800 gives 200 change, and settling records exactly one pulse.
    press({2, 0, 0, 0, kSettle});
    EXPECT_EQ(change(), "200");
    EXPECT_EQ(drawer, QList<QByteArray>{cashdrawer::pulse()});
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(CheckoutTest, TwoSlipsAddUpToTheSettleTotal)
{
    openCheckout();
    enterSlip("12");
    lookUp(2, "13");
    EXPECT_EQ(slotTexts(), QStringList({"12", "1800", "13", "950"}));
    EXPECT_EQ(total(), "2750");

    // A slot looked up again is replaced; the total follows both slots.
    lookUp(2, "17");
    EXPECT_EQ(slotTexts(), QStringList({"12", "1800", "17", "640"}));
    // 1800 plus 640 is 2440: slip 17 is read from its order row, not from the point-share row with
    // 0 that was stored first.
    EXPECT_EQ(total(), "2440");

    press({k3000});
    EXPECT_EQ(received(), "3000");
    press({kSettle});
    // 3000 received minus 2440 is 560.
    EXPECT_EQ(change(), "560");
    EXPECT_EQ(drawer.size(), 1);
}

TEST_F(CheckoutTest, ASlipAlreadyInTheOtherSlotIsRefused)
{
    struct Case {
        const char* name;
        int slot;           // the slot looked up again
        const char* digits; // the slip typed there
        const char* shown;  // the slip the message names
    } cases[] = {
        {"second slot given the first slot's slip", 2, "12", "12"},
        {"first slot given the second slot's slip", 1, "13", "13"},
        {"the same slip written with a leading zero", 2, "012", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openCheckout();
        enterSlip("12");
        lookUp(2, "13");
        msgbox::clearShown();
        // A refused lookup leaves both slots and the total unchanged; the message names the slip
        // as a number, so 012 is shown as 12.
        lookUp(c.slot, c.digits);
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, QString("伝票No.%1 は既に入力されています。").arg(c.shown));
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        EXPECT_EQ(slotTexts(), QStringList({"12", "1800", "13", "950"}));
        EXPECT_EQ(total(), "2750");
        // Closed so that the next case opens the checkout afresh with empty slots.
        fixture::closeAllForms();
    }

    // With only the first slot filled, the second cannot take its slip
    // either, and stays empty.
    openCheckout();
    enterSlip("12");
    msgbox::clearShown();
    lookUp(2, "12");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"伝票No.12 は既に入力されています。"});
    EXPECT_EQ(slotTexts(), QStringList({"12", "1800", "", ""}));
    EXPECT_EQ(total(), "1800");
    // A slot given its own slip again simply keeps it.
    msgbox::clearShown();
    lookUp(1, "12");
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(total(), "1800");
}

TEST_F(CheckoutTest, ASlipDeletedAfterItWasEnteredIsNamedAndNotSettled)
{
    openCheckout();
    enterSlip("12");
    lookUp(2, "13");
    ASSERT_EQ(total(), "2750");
    // Another counter deletes slip 13 while the checkout is open.
    exec("USE.dat", "UPDATE USE SET USEJUB = 1, USETAX = 0 WHERE USEID = 3");

    press({k3000, kSettle});
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"伝票No.13 は削除されている為、会計出来ません。\r\n伝票を確かめてから、もう一度会計して下さい。"});
    EXPECT_TRUE(drawer.isEmpty());
    // The refused settle clears the deleted slip's slot and drops its 950 from the total but keeps
    // the 3000 received.
    EXPECT_EQ(change(), "0");
    EXPECT_EQ(slotTexts(), QStringList({"12", "1800", "", ""}));
    EXPECT_EQ(total(), "1800");

    // The slip still stored settles.
    msgbox::clearShown();
    press({kSettle});
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // The 3000 kept from the refused settle, minus 1800, gives 1200.
    EXPECT_EQ(change(), "1200");
    EXPECT_EQ(drawer.size(), 1);
}

TEST_F(CheckoutTest, ReceivedAmountFromDigitAndBillKeys)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* received;
    } cases[] = {
        {"digits", {1, 5, 0, 0}, "1500"},
        {"second bill key replaces the first", {k10000, k5000}, "5000"},
        {"same bill key twice", {k1000, k1000}, "1000"},
        {"bill then digits", {k5000, 3, 0, 0}, "5300"},
        {"digits then bill", {3, 0, 0, k2000}, "2300"},
        {"double zero on nothing", {k00}, "0"},
        {"one and double zero", {1, k00}, "100"},
        {"each bill key", {k4000}, "4000"},
        {"a digit beyond 32 bits is ignored", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, "999999999"},
        {"a bill beyond 32 bits is ignored", {2, 1, 4, 7, 4, 8, 3, 6, 4, 7, k1000}, "2147483647"},
    };
    // A bill key adds its value to the typed digits but replaces an earlier bill, so 5000 then 3,
    // 0, 0 gives 5300, and 3, 0, 0 then 2000 gives 2300. A key whose result would pass 2147483647
    // leaves the amount as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openCheckout();
        for (int k : c.keys)
            press({k});
        EXPECT_EQ(received(), c.received);
        fixture::closeAllForms();
    }
}

TEST_F(CheckoutTest, ChangeBelowTheTotalIsNegativeAndTheDrawerStillOpens)
{
    openCheckout();
    enterSlip("12");
    lookUp(2, "13");
    press({k2000, kSettle});
    // 2000 received minus 2750 gives -750, and the drawer opens anyway.
    EXPECT_EQ(change(), "-750");
    EXPECT_EQ(drawer.size(), 1);
}

TEST_F(CheckoutTest, SettlingWithoutASlipGivesBackTheWholeAmount)
{
    openCheckout();
    // Closing the keypad leaves no slip, so the total is 0 and change equals the 1000 received.
    FrmDE::instance()->close();
    press({k1000, kSettle});
    EXPECT_EQ(change(), "1000");
}

TEST_F(CheckoutTest, SettlesOncePerOpening)
{
    FrmCash* f = openCheckout();
    enterSlip("13");
    press({k1000, kSettle});
    // Slip 13's 950 against 1000 received gives 50 change.
    EXPECT_EQ(change(), "50");

    // A second settle in the same opening changes nothing and records no pulse; the clear key does
    // not lift this, so 2000 after clearing still shows 0 change.
    press({k5000, kSettle});
    EXPECT_EQ(change(), "50");
    press({kClear});
    EXPECT_EQ(received(), "0");
    EXPECT_EQ(slotTexts(), QStringList({"", "", "", ""}));
    EXPECT_EQ(gSettings.slipSlot, 0);
    press({k2000, kSettle});
    EXPECT_EQ(change(), "0");
    EXPECT_EQ(drawer.size(), 1);

    // Pressing 清算 again on the order screen resets the checkout.
    openCheckout();
    // Reopening reuses the same form and lets it settle once more.
    EXPECT_EQ(FrmCash::instance(), f);
    enterSlip("13");
    press({k1000, kSettle});
    EXPECT_EQ(change(), "50");
    EXPECT_EQ(drawer.size(), 2);
}

TEST_F(CheckoutTest, SlipsThatAreNotStoredOrdersOfTodayAreUnknown)
{
    struct Case {
        const char* digits;
        const char* why;
    } cases[] = {
        {"99", "no such slip"},
        {"14", "deleted order"},
        {"15", "yesterday's slip"},
        {"", "nothing typed"},
    };
    openCheckout();
    enterSlip("12");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        msgbox::clearShown();
        // An unknown slip in slot 1 leaves slip 12 there, and the keypad still closes.
        lookUp(1, c.digits);
        EXPECT_FALSE(FrmDE::loaded());
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, "本日の伝票に、この伝票番号はありません。");
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        EXPECT_EQ(slotTexts(), QStringList({"12", "1800", "", ""}));
        EXPECT_EQ(total(), "1800");
    }
}

TEST_F(CheckoutTest, ClearWhileTheKeypadIsOpenLeavesNoSlotToFill)
{
    openCheckout();
    // Clearing sets the keypad's slot to 0, so the slip confirmed next fills no slot.
    press({kClear});
    enterSlip("12");
    EXPECT_EQ(slotTexts(), QStringList({"", "", "", ""}));
    EXPECT_EQ(total(), "0");
}

TEST_F(CheckoutTest, SlipNumberKeypadEditsTheNumber)
{
    openCheckout();
    FrmDE* de = FrmDE::instance();
    // Key 11 deletes the last digit: 1, 2, 3, 11 leaves 12, and a delete on an empty number leaves
    // it empty.
    for (int k : {1, 2, 3, 11})
        de->Command1[k]->click();
    EXPECT_EQ(de->Text1->text(), "12");
    for (int k : {11, 11, 11})
        de->Command1[k]->click();
    EXPECT_EQ(de->Text1->text(), "");
}

// Closed by its close box, the checkout takes its slip entry with it: left
// behind, a slip confirmed there would go nowhere.
TEST_F(CheckoutTest, TheCloseBoxClosesTheSlipEntryWithTheCheckout)
{
    FrmCash* f = openCheckout();
    ASSERT_TRUE(FrmDE::instance()->isVisible());
    f->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmDE::loaded());
}

TEST_F(CheckoutTest, CloseKeyUnloadsTheCheckout)
{
    openCheckout();
    // The close key unloads the slip keypad along with the checkout.
    press({kClose});
    forms::flushUnloaded();
    EXPECT_FALSE(FrmCash::loaded());
    EXPECT_FALSE(FrmDE::loaded());
}

} // namespace
