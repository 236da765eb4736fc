// The ten-key pad.
#include "order/FrmTen.h"
#include "order/OrderScreen.h"

#include <QTest>

using namespace ordertest;

using TenKeyPad = OrderScreenTest;

namespace {
// Feeds each character to the pad as a button press: '-' is Command1[1], 'C' is Command1[2], '0'
// is Command1[0], and any other digit d is Command1[d + 2], so '1' presses Command1[3] and '9'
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
    // The expected texts show the rules: '-' flips the sign of what has been typed ("5-3" shows
    // -53), the sign of 0 stays unshown ("-7" shows 7), and a digit that would pass 2,147,483,647
    // is dropped ("21474836479" stops at the tenth digit).
    const Case cases[] = {
        {"", "0"},           {"1200", "1,200"}, {"5-", "-5"},          {"5-3", "-53"},      {"-", "0"},
        {"-7", "7"},        {"12C", "0"},      {"007", "7"},          {"1234567", "1,234,567"},
        {"2147483647", "2,147,483,647"},        {"21474836479", "2,147,483,647"},
        {"2-147483647", "-2,147,483,647"},
    };
    // Each case gets a new pad. Unloading it and flushing before the next instance() makes every
    // case start from 0.
    for (const Case& c : cases) {
        FrmTen* pad = FrmTen::instance();
        press(pad, c.keys);
        EXPECT_EQ(pad->Text1->text(), c.shown) << c.keys;
        FrmTen::unload();
        forms::flushUnloaded();
    }
}

// The callback checks that the pad is still loaded while it runs. Only after flushUnloaded is the
// pad expected to be gone, with exactly one value of -3 handed over.
TEST_F(TenKeyPad, ConfirmHandsTheNumberToTheOpenerAndCloses)
{
    QList<std::optional<int>> given;
    FrmTen* pad = FrmTen::instance();
    pad->open(f, FrmTen::Purpose::ItemPrice, [&](std::optional<int> n) {
        given << n;
        EXPECT_TRUE(FrmTen::loaded()); // the opener takes it while the pad is still up
    });
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->parentWidget(), f);
    press(pad, "3-");
    pad->Command2->click();
    forms::flushUnloaded();
    EXPECT_EQ(given, QList<std::optional<int>>{-3});
    EXPECT_FALSE(FrmTen::loaded());
}

// A pad shown with showOwned has no opener waiting. 確定 (Command2) then hands nothing over and
// leaves the pad loaded.
TEST_F(TenKeyPad, ConfirmWithNoOneWaitingKeepsThePadOpen)
{
    forms::showOwned(FrmTen::instance(), f);
    press(FrmTen::instance(), "4");
    FrmTen::instance()->Command2->click();
    forms::flushUnloaded();
    EXPECT_TRUE(FrmTen::loaded());
    EXPECT_FALSE(FrmTen::instance()->awaited());
}

// Closing without 確定 still calls the opener once, with nullopt instead of the typed 12.
TEST_F(TenKeyPad, ClosedWithoutConfirmingEndsTheRequestWithoutANumber)
{
    QList<std::optional<int>> given;
    FrmTen* pad = FrmTen::instance();
    pad->open(f, FrmTen::Purpose::ItemPrice, [&](std::optional<int> n) { given << n; });
    press(pad, "12");
    pad->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_EQ(given, QList<std::optional<int>>{std::nullopt});
    // The next pad starts from 0 and waits for no one.
    EXPECT_EQ(FrmTen::instance()->Text1->text(), "0");
    EXPECT_FALSE(FrmTen::instance()->awaited());
}

// A second open takes over the same instance. The first opener gets nullopt at once, and from then
// on only the second callback receives the confirmed 800.
TEST_F(TenKeyPad, ANewRequestTakesThePadOverAndOnlyItGetsTheNumber)
{
    QWidget other;
    QList<std::optional<int>> first, second;
    FrmTen* pad = FrmTen::instance();
    pad->open(&other, FrmTen::Purpose::HistoryGuests, [&](std::optional<int> n) { first << n; });
    press(pad, "4");
    pad->open(f, FrmTen::Purpose::ItemPrice, [&](std::optional<int> n) { second << n; });
    // The earlier opener is told at once that its request ended; the number
    // typed for it is gone.
    EXPECT_EQ(first, QList<std::optional<int>>{std::nullopt});
    EXPECT_EQ(pad->Text1->text(), "0");
    EXPECT_FALSE(FrmTen::awaits(&other, FrmTen::Purpose::HistoryGuests));
    EXPECT_TRUE(FrmTen::awaits(f, FrmTen::Purpose::ItemPrice));
    press(pad, "800");
    pad->Command2->click();
    EXPECT_EQ(first, QList<std::optional<int>>{std::nullopt});
    EXPECT_EQ(second, QList<std::optional<int>>{800});
}

// withdraw only acts when both the opener and the purpose match: HistoryGuests leaves the
// ItemPrice request waiting. Deleting the opener also removes the pad, and neither path calls the
// callback.
TEST_F(TenKeyPad, AWithdrawnRequestOrAGoneOpenerGetsNothing)
{
    QList<std::optional<int>> given;
    FrmTen* pad = FrmTen::instance();
    pad->open(f, FrmTen::Purpose::ItemPrice, [&](std::optional<int> n) { given << n; });
    FrmTen::withdraw(f, FrmTen::Purpose::HistoryGuests); // not the open one
    EXPECT_TRUE(pad->awaited());
    FrmTen::withdraw(f, FrmTen::Purpose::ItemPrice);
    // Nothing waits for it: the pad goes, telling no one.
    EXPECT_FALSE(FrmTen::loaded());
    forms::flushUnloaded();
    EXPECT_TRUE(given.isEmpty());
    pad = FrmTen::instance();

    // The pad goes with an opener that goes, and tells it nothing.
    auto* gone = new QWidget;
    pad->open(gone, FrmTen::Purpose::ItemPrice, [&](std::optional<int> n) { given << n; });
    delete gone;
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_TRUE(given.isEmpty());
}

// The keyboard types on the pad as its keys do: digits (the number pad's
// too), "-" the sign, Backspace the clear key, Enter 確定.
TEST_F(TenKeyPad, TheKeyboardTypesOnThePad)
{
    struct Case {
        QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        const char* shown;
        int value;
    };
    // The fourth case sends a letter and a Control-modified digit. Neither changes the 0 shown, so
    // confirming hands over 0.
    const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier;
    const Case cases[] = {
        {{{Qt::Key_1, none}, {Qt::Key_2, none}, {Qt::Key_0, none}, {Qt::Key_0, none}}, "1,200", 1200},
        {{{Qt::Key_4, pad}, {Qt::Key_5, pad}, {Qt::Key_Minus, pad}}, "-45", -45},
        {{{Qt::Key_9, none}, {Qt::Key_Backspace, none}, {Qt::Key_3, none}}, "3", 3},
        {{{Qt::Key_A, none}, {Qt::Key_7, Qt::ControlModifier}}, "0", 0},
    };
    for (const Case& c : cases) {
        QList<std::optional<int>> given;
        FrmTen* tenKeys = FrmTen::instance();
        tenKeys->open(f, FrmTen::Purpose::ItemPrice, [&](std::optional<int> n) { given << n; });
        for (const auto& [key, mods] : c.keys)
            QTest::keyClick(tenKeys, key, mods);
        EXPECT_EQ(tenKeys->Text1->text(), c.shown);
        // Return acts as 確定: the pad unloads after the flush and the opener gets exactly the value
        // shown.
        QTest::keyClick(tenKeys, Qt::Key_Return);
        forms::flushUnloaded();
        EXPECT_FALSE(FrmTen::loaded()) << c.shown;
        ASSERT_EQ(given.size(), 1) << c.shown;
        EXPECT_EQ(given[0], c.value) << c.shown;
    }
}
