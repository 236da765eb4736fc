// The touch input pad: keypad, door, customer search and list, and the
// hand-overs to the order screen and the other forms that open it.
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customers/FrmBill.h"
#include "customers/FrmURec.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <string>
#include <vector>

using namespace Module1;

namespace {

// Keys by what they type.
enum Key {
    // Values are the key positions the tests click; position 15 has no key, which the first keypad
    // test checks.
    WA = 0, A = 1, KA = 2, SA = 3, TA = 4, NA = 5, HA = 6, MA = 7, YA = 8, RA = 9, VOICED = 10, PUNCT = 11,
    SMALL = 12, CLR = 13, MODE = 14, NEXT = 16, SPACE = 17, SYM = 18, ABC = 19, ALPHA_STAR = 27, HASH = 28,
    DIGIT_STAR = 39, DIGIT_HASH = 40
};
// Digit keys follow HASH at 29 through 38, so digit(0) is 29 and digit(9) is 38, just below
// DIGIT_STAR at 39.
constexpr int digit(int n)
{
    return 29 + n;
}

// The pad's input modes, which the mode key steps through in a round.
constexpr int kModes = 6;

// Presses the mode key until the pad is in mode: within a round of the
// modes, or it never will be (the points pad keeps its digits).
::testing::AssertionResult pressModeKeyUntil(FrmKK* k, int mode)
{
    // The count bounds the loop at one round, so a pad that never reaches the mode fails rather
    // than looping; from mode 0, mode 5 takes five presses.
    for (int presses = 0; presses < kModes && k->inputMode() != mode; ++presses)
        k->Bt[MODE]->click();
    // The mode is checked again after the loop because the loop also ends when the presses run
    // out.
    if (k->inputMode() == mode)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the mode key did not bring the pad to mode " << mode << " within "
                                         << kModes << " presses; it stays in mode " << k->inputMode();
}

// Customers: readings stored in full-width katakana, half-width katakana and
// hiragana; one number written with four digits.
const char* const kCustomers =
    "INSERT INTO CUSTOMER (CUSID, CUSBIRF, CUSNAM, CUSNAK, CUSMAI, CUSBIL, CUSROO, CUSTEL1, CUSTEL2, CUSMEM,"
    " CUSMAD, CUSMAP, CUSADD, CUSC1, CUSMEM2, CUSTI, CUSTI2, CUSTI3, CUSBIR) VALUES"
    " (1, 0, '佐藤　花子', 'サトウハナコ', '7300011', 'ハイツ大手', '101', '0822111234', '09012340001', '辛め',"
    "  'hanako@example.com', '', '広島市中区大手町1-2', '中区', '裏口から', 5, 2, 3, '1982/4/18'),"
    " (2, 1, '鈴木　一郎', 'ｽｽﾞｷｲﾁﾛｳ', '7300012', '', '', '0822225678', '', '', '', '', '呉市本通2-3', '呉', '',"
    "  0, 1, 19, ''),"
    " (3, 0, '加藤　誠', 'かとうまこと', '', '', '', '09023456789', '', '', '', '', '東区光町3', '東区', '', 0, 0, 0,"
    "  NULL),"
    " (1234, 0, '山本商事', 'ヤマモトショウジ', '', '', '', '0822651000', '', '', '', '', '', '', '', 0, 0, 0, NULL);";

// Points: customer 1 has 35 points from two visits in the counted period
// (2006/05/01 to today, 2026/12/11); customer 3 has 19; customer 2 none.
const char* const kUseRows =
    "INSERT INTO USE (USEID, USEDAY, USENO, USEPOI, USEPOI2, USEC3) VALUES"
    " (1, '2026/12/01', 1, 30, 0, 1),"
    " (2, '2026/12/05', 1, 10, 5, 1),"
    " (3, '2026/12/10', 1, 0, 0, 0),"
    " (4, '2006/04/30', 1, 1000, 0, 1),"
    " (5, '2026/12/12', 1, 500, 0, 1),"
    " (6, '2026/12/01', 3, 19, 0, 1);";

class FrmKKTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Customers go into SYSTEM.dat and visit rows into USE.dat, the two files the pad's search
        // and the point totals read.
        exec("SYSTEM.dat", kCustomers);
        exec("USE.dat", kUseRows);
        ordertest::nameFirstCategory();
    }

    // The pad opened for purpose as its openers open it, with no answer.
    FrmKK* open(FrmKK::Purpose purpose, QWidget* owner = nullptr, int detail = 0)
    {
        // Each purpose calls its own opener with empty answers, so nothing is delivered back;
        // detail reaches only the customer-search and field openers, and None returns the pad
        // unopened.
        FrmKK* k = FrmKK::instance();
        switch (purpose) {
        case FrmKK::Purpose::CustomerSearch: k->openCustomerSearch(owner, detail, {}); break;
        case FrmKK::Purpose::Field: k->openField(owner, detail, {}); break;
        case FrmKK::Purpose::ShareCustomer: k->openShareCustomer(owner, {}); break;
        case FrmKK::Purpose::PointsToUse: k->openPointsToUse(owner, {}, {}); break;
        case FrmKK::Purpose::BuildingName: k->openBuildingName(owner, {}); break;
        case FrmKK::Purpose::None: break;
        }
        return k;
    }
    // The order screen's pad buttons (Command43: number, name, telephone),
    // then a search for typed.
    FrmKK* search(int kind, const QString& typed)
    {
        // Clicking the order screen's button opens the pad itself, so the search runs with the
        // order screen as its caller and a single hit can be handed over.
        ordertest::control<QPushButton>(FrmMain::instance(), controls::indexed("Command43", kind))->click();
        FrmKK* k = FrmKK::instance();
        // The text is set directly instead of typed, then Command1 starts the search.
        k->Label1[1]->setText(typed);
        k->Command1->click();
        return k;
    }
    static FrmKK* pad() { return FrmKK::instance(); }
    static QString composed() { return pad()->Label1[1]->text(); }
    static QStringList listed(int col = 1)
    {
        QStringList out;
        // Row 0 is the header, so names are read from row 1; column 1 holds the name.
        for (int r = 1; r < pad()->List->Rows(); ++r)
            out << pad()->List->TextMatrix(r, col);
        return out;
    }
    // Clicking column 1 of a row is what the hand-over tests use to choose it.
    static void choose(int row) { pad()->List->clickCell(row, 1); }
};

// ---------------------------------------------------------------- keypad

using FrmKKKeypad = FrmKKTest;

TEST_F(FrmKKKeypad, OpensEmptyInHiraganaWithTheKanaKeys)
{
    FrmKK* k = FrmKK::instance();
    k->show();
    // The pad keeps the "Form1" title until an opener sets it up.
    EXPECT_EQ(k->windowTitle(), "Form1");
    EXPECT_EQ(k->Label1[2]->text(), "入力モード");
    EXPECT_EQ(k->Label1[0]->text(), "ひらがな");
    EXPECT_EQ(k->Label1[1]->text(), "");
    EXPECT_TRUE(k->Frame1[0]->isVisible());
    EXPECT_FALSE(k->Frame1[1]->isVisible());
    EXPECT_FALSE(k->Frame1[2]->isVisible());
    EXPECT_FALSE(k->Command2->isVisible());
    EXPECT_EQ(k->Bt[15], nullptr);
    EXPECT_EQ(k->Bt[KA]->text(), ""); // faces are pictures, not captions
    // An unsearched list has only its header row, yet all 20 columns; the hand-over test reads
    // each of them.
    EXPECT_EQ(k->List->Rows(), 1);
    EXPECT_EQ(k->List->Cols(), 20);
    EXPECT_EQ(k->List->TextMatrix(0, 1), "名前");
    EXPECT_EQ(k->List->TextMatrix(0, 2), "電話番号");
    EXPECT_EQ(k->List->TextMatrix(0, 19), "誕生日フラグ");
    EXPECT_FALSE(k->List->isColumnHidden(1));
    // Column 1 (name) is shown and column 4 (reading) hidden, so a row carries more than it
    // displays.
    EXPECT_TRUE(k->List->isColumnHidden(4));
    // Keys are large enough for a finger.
    EXPECT_GE(k->Bt[KA]->width(), 90);
    EXPECT_GE(k->Bt[KA]->height(), 60);
}

struct KeyCase {
    const char* what;
    int mode;
    std::vector<int> keys;
    QStringList after; // the composed text after each key
};

TEST_F(FrmKKKeypad, KeysComposeText)
{
    // Each case starts in the given mode and lists the text after every key: KA six times steps か,
    // き, く, け, こ and a space, and the seventh replaces the space with か again rather than
    // appending. Taps on one key change the last character; another key or NEXT starts a new one.
    // In the long digit case five MODE presses reach digits, digit(1) appends, one more press
    // returns to hiragana, and KA appends a fresh か.
    const std::vector<KeyCase> cases = {
        {"multi-tap cycle with space", 0, {KA, KA, KA, KA, KA, KA, KA}, {"か", "き", "く", "け", "こ", " ", "か"}},
        {"another key starts a character", 0, {KA, SA}, {"か", "かさ"}},
        {"next ends the cycle", 0, {KA, NEXT, KA}, {"か", "か", "かか"}},
        {"voiced mark both ways", 0, {KA, VOICED, VOICED}, {"か", "が", "か"}},
        {"voiced and semi-voiced", 0, {HA, VOICED, VOICED, VOICED}, {"は", "ば", "ぱ", "は"}},
        {"full-width katakana voiced", 1, {TA, TA, TA, VOICED}, {"タ", "チ", "ツ", "ヅ"}},
        {"half-width voiced is two characters", 2, {KA, VOICED, CLR}, {"ｶ", "ｶﾞ", "ｶ"}},
        {"half-width semi-voiced", 2, {HA, VOICED, VOICED, VOICED}, {"ﾊ", "ﾊﾞ", "ﾊﾟ", "ﾊ"}},
        {"hiragana not voiced in katakana mode", 0, {KA, MODE, VOICED}, {"か", "か", "か"}},
        {"small ya by cycle", 0, {YA, YA, YA, YA}, {"や", "ゆ", "よ", "ゃ"}},
        {"small key both ways", 0, {A, SMALL, SMALL}, {"あ", "ぁ", "あ"}},
        {"small key keeps the cycle", 0, {A, SMALL, A}, {"あ", "ぁ", "い"}},
        {"tsu has no small form here", 0, {TA, TA, TA, SMALL}, {"た", "ち", "つ", "つ"}},
        {"cycle goes on in the next script", 0, {KA, MODE, KA}, {"か", "か", "キ"}},
        {"half-width letters", 4, {ABC, ABC, ABC, ABC, ABC, ABC, ABC}, {"A", "B", "C", "a", "b", "c", " "}},
        {"full-width letters", 3, {ABC, ABC, ABC, ABC, ABC, ABC}, {"Ａ", "Ｂ", "Ｃ", "ａ", "ｂ", "ｃ"}},
        {"letter case key", 3, {ABC, SMALL}, {"Ａ", "ａ"}},
        {"symbols", 4, {SYM, SYM, SYM, SYM, SYM}, {".", "/", "_", "@", " "}},
        {"hash symbols", 3, {HASH, HASH, HASH, HASH}, {"-", ",", ".", " "}},
        {"half-width punctuation", 2, {PUNCT, PUNCT, PUNCT}, {"ｰ", "､", "｡"}},
        {"space keeps one", 4, {SPACE, SPACE, SPACE}, {" ", " ", " "}},
        {"space twice with next", 4, {SPACE, NEXT, SPACE}, {" ", " ", "  "}},
        {"keys without action", 4, {ABC, ALPHA_STAR}, {"A", "A"}},
        {"digit layout keys without action", 5, {digit(1), DIGIT_STAR, DIGIT_HASH}, {"1", "1", "1"}},
        {"digits", 5, {digit(1), digit(2), digit(0)}, {"1", "12", "120"}},
        {"digits after a kana and a kana after them", 0,
         {KA, MODE, MODE, MODE, MODE, MODE, digit(1), MODE, KA},
         {"か", "か", "か", "か", "か", "か", "か1", "か1", "か1か"}},
        {"CLR on nothing", 0, {CLR}, {""}},
        {"CLR deletes the last character", 0, {KA, NEXT, KA, KA, CLR}, {"か", "か", "かか", "かき", "か"}},
        {"CLR restarts the cycle", 0, {KA, KA, CLR, KA}, {"か", "き", "", "か"}},
        {"nothing to convert after CLR", 0, {KA, CLR, VOICED, SMALL}, {"か", "", "", ""}},
        {"a key of a hidden layout does nothing", 0, {digit(1), ABC}, {"", ""}},
    };
    // Each case unloads and flushes the pad, so it starts from a fresh instance in the set mode
    // with nothing composed and no open cycle.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        FrmKK::unload();
        forms::flushUnloaded();
        FrmKK* k = FrmKK::instance();
        k->SetInputMode(c.mode);
        // Keys and expected texts must pair one to one, or the loop would index past the
        // expectations.
        ASSERT_EQ(c.keys.size(), size_t(c.after.size()));
        for (size_t i = 0; i < c.keys.size(); ++i) {
            k->Bt[c.keys[i]]->click();
            EXPECT_EQ(k->Label1[1]->text(), c.after[int(i)]) << "after key " << i;
        }
    }
}

// Starting from hiragana, six presses pass through every mode and end at hiragana again; frame 0
// shows for the kana modes, 1 for the letters and 2 for digits.
TEST_F(FrmKKKeypad, ModeKeyStepsThroughTheSixModesExceptForPoints)
{
    FrmKK* k = FrmKK::instance();
    k->show();
    const QStringList captions = {"ア(全角）", "ｱ（半角）", "A（全角）", "A（半角）", "数字", "ひらがな"};
    const int frames[] = {0, 0, 1, 1, 2, 0};
    for (int i = 0; i < 6; ++i) {
        k->Bt[MODE]->click();
        EXPECT_EQ(k->Label1[0]->text(), captions[i]);
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(k->Frame1[f]->isVisible(), f == frames[i]) << i;
    }

    FrmKK::unload();
    forms::flushUnloaded();
    // Opened for points to use, the pad starts in digits, and the mode key leaves it there with
    // the digit frame shown.
    FrmKK* points = open(FrmKK::Purpose::PointsToUse, FrmMain::instance());
    points->Bt[MODE]->click();
    EXPECT_EQ(points->Label1[0]->text(), "数字");
    EXPECT_TRUE(points->Frame1[2]->isVisible());
}

TEST_F(FrmKKKeypad, StartingTextIsKeptByLettersAndReplacedByDigits)
{
    FrmKK* k = FrmKK::instance();
    k->Label1[1]->setText("ﾊｲﾂ");
    // Voiced and small keys change only a character typed on the keys, so text set before typing
    // stays; a kana key then appends.
    k->Bt[VOICED]->click();
    k->Bt[SMALL]->click();
    EXPECT_EQ(composed(), "ﾊｲﾂ");
    k->Bt[KA]->click();
    EXPECT_EQ(composed(), "ﾊｲﾂか");

    FrmKK::unload();
    forms::flushUnloaded();
    k = FrmKK::instance();
    k->Label1[1]->setText("123");
    // CLR takes the last character of preset text too: "123" becomes "12".
    k->Bt[CLR]->click();
    EXPECT_EQ(composed(), "12");

    FrmKK::unload();
    forms::flushUnloaded();
    k = FrmKK::instance();
    k->SetInputMode(5);
    k->Label1[1]->setText("123");
    // In digit mode the first digit replaces the preset text, so 4 and 5 give "45", not "12345".
    k->Bt[digit(4)]->click();
    k->Bt[digit(5)]->click();
    EXPECT_EQ(composed(), "45");

    // A text of blanks is left as it is by CLR.
    k->Label1[1]->setText("   ");
    k->Bt[CLR]->click();
    EXPECT_EQ(composed(), "   ");
}

TEST_F(FrmKKKeypad, ClosingResetsThePadAndTheNextOpeningStartsEmpty)
{
    // "トウ" finds two customers, so the list holds the header and two rows.
    FrmKK* k = search(1, "トウ");
    ASSERT_EQ(k->List->Rows(), 3);
    k->Bt[KA]->click();
    // The close comes after a key, so the reset must clear a composed character, the purpose, the
    // mode and the list.
    k->close();
    EXPECT_FALSE(FrmKK::loaded());
    forms::flushUnloaded();

    k = FrmKK::instance();
    EXPECT_EQ(k->purpose(), FrmKK::Purpose::None);
    EXPECT_EQ(k->Label1[1]->text(), "");
    EXPECT_EQ(k->Label1[0]->text(), "ひらがな");
    EXPECT_EQ(k->List->Rows(), 1);
}

// ---------------------------------------------------------------- door

TEST_F(FrmKKKeypad, DoorPreparesThePadForItsCaller)
{
    struct Case {
        int padMode;
        int searchKind;
        const char* target;
        const char* button;
        int widthTwips;
        const char* mode;
    };
    // Each case gives the purpose as its number, then the search kind or the field target, and
    // what the opening shows: button caption, window width in twips and starting mode. For example
    // a number search (1, 0) opens in digits at 11940 twips wide, a name search (1, 1) in
    // full-width katakana, and field targets 6 and 15 in digits.
    const Case cases[] = {
        {1, 0, "0", "検索開始", 11940, "数字"},    {1, 1, "0", "検索開始", 11940, "ア(全角）"},
        {1, 2, "0", "検索開始", 11940, "数字"},    {2, 0, "5", "決定", 5205, "ア(全角）"},
        {2, 0, "14", "決定", 5205, "ア(全角）"},   {2, 0, "6", "決定", 5205, "数字"},
        {2, 0, "15", "決定", 5205, "数字"},        {2, 0, "11", "決定", 5205, "A（半角）"},
        {2, 0, "7", "決定", 5205, "ひらがな"},     {3, 0, "0", "検索開始", 11940, "数字"},
        {4, 0, "0", "決定", 5265, "数字"},         {5, 0, "0", "決定", 5265, "ひらがな"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("mode %1 kind %2 target %3").arg(c.padMode).arg(c.searchKind).arg(c.target).toStdString());
        // A fresh pad per case, with "あ" set before opening, checks that every opener clears
        // earlier text.
        FrmKK::unload();
        forms::flushUnloaded();
        FrmKK* k = FrmKK::instance();
        k->Label1[1]->setText("あ");
        // The cast assumes purposes 1 to 5 in the order of open()'s switch; search cases pass the
        // kind as detail, the others the target number.
        k = open(FrmKK::Purpose(c.padMode), nullptr, c.padMode == 1 ? c.searchKind : QByteArray(c.target).toInt());
        EXPECT_EQ(k->Command1->text(), c.button);
        EXPECT_EQ(k->Label1[0]->text(), c.mode);
        // The expected width is the twips figure less 90, converted by ui::tw, as the outer frame
        // accounts for it.
        EXPECT_EQ(k->width(), ui::tw(c.widthTwips - 90));
        EXPECT_EQ(k->Label1[1]->text(), ""); // a text from before the opening is gone
        // The list and 決定 are seen only when searching.
        const bool searching = c.padMode == 1 || c.padMode == 3;
        EXPECT_EQ(k->List->isVisible(), searching);
        EXPECT_EQ(k->Command3->isVisible(), searching);
        EXPECT_TRUE(k->Command1->isVisible());
    }
}

// ---------------------------------------------------------------- search

using FrmKKSearch = FrmKKTest;

// Typed full-width, half-width or hiragana text matches readings stored in any of the three forms,
// anywhere in them: "トウ" finds サトウハナコ and かとうまこと, and blanks around " ハナコ " are dropped.
TEST_F(FrmKKSearch, KanaSearchFindsTheReadingAnywhereInAnyWidth)
{
    struct Case {
        const char* typed;
        QStringList names;
    };
    const Case cases[] = {
        {"トウ", {"佐藤　花子", "加藤　誠"}},
        {"ﾄｳ", {"佐藤　花子", "加藤　誠"}},
        {"とう", {"佐藤　花子", "加藤　誠"}},
        {"スズキ", {"鈴木　一郎"}},
        {"ｽｽﾞｷ", {"鈴木　一郎"}},
        {"すずき", {"鈴木　一郎"}},
        {" ハナコ ", {"佐藤　花子"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        msgbox::clearShown();
        search(1, c.typed);
        EXPECT_EQ(listed(), c.names);
        // The hit count matches the listed rows, and a kana search shows no box.
        EXPECT_EQ(pad()->hitCount(), c.names.size());
        EXPECT_TRUE(msgbox::shown().isEmpty());
        EXPECT_TRUE(FrmKK::loaded()); // a kana hit waits for 決定
    }
}

TEST_F(FrmKKSearch, TypedWildcardsAndQuotesAreText)
{
    // "%", "_", a quote and "*" are matched as plain characters, so no customer matches and an
    // information box says nothing was found.
    for (const char* typed : {"%", "_", "サ'ト", "*"}) {
        SCOPED_TRACE(typed);
        msgbox::clearShown();
        search(1, typed);
        EXPECT_EQ(pad()->List->Rows(), 1);
        EXPECT_EQ(msgbox::shownTexts(), QStringList{"該当データが見当たりません。"});
        EXPECT_EQ(msgbox::shown().value(0).title, "Tarvoni!");
        EXPECT_EQ(msgbox::shown().value(0).style, msgbox::Style::Information);
    }
}

TEST_F(FrmKKSearch, EmptyTextListsEveryCustomerByReadingDescending)
{
    // Readings stored in half-width katakana and in hiragana sort among the
    // full-width ones.
    search(2, "  ");
    // Descending by reading after widths and hiragana are evened out: ヤマモト, スズキ, サトウ, カトウ.
    EXPECT_EQ(listed(), (QStringList{"山本商事", "鈴木　一郎", "佐藤　花子", "加藤　誠"}));
}

// Both telephone columns are searched; the typed length counts before any trimming, so "
// 082222567" with its blank counts as ten and must equal a whole number, which none does.
TEST_F(FrmKKSearch, PhoneSearchMatchesPartsOrTheWholeNumber)
{
    struct Case {
        const char* typed;
        QStringList names;
    };
    const Case cases[] = {
        {"0001", {"佐藤　花子"}},          // part of the second number
        {"082222567", {"鈴木　一郎"}},     // nine characters: anywhere
        {"0822225678", {"鈴木　一郎"}},    // ten: the whole number
        {"09012340001", {"佐藤　花子"}},   // the whole second number
        {"082211123", {"佐藤　花子"}},
        {" 082222567", {}},                // ten with the blank: whole number only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        search(2, c.typed);
        EXPECT_EQ(listed(), c.names);
    }
}

TEST_F(FrmKKSearch, NumberSearchAcceptsGroupingCommasAndFailsOnLetters)
{
    // The point-sharing pad reads "1,234" as number 1234, a digit text choosing the number kind.
    FrmKK* k = open(FrmKK::Purpose::ShareCustomer);
    k->Label1[1]->setText("1,234");
    k->Command1->click();
    EXPECT_EQ(listed(), QStringList{"山本商事"});
    EXPECT_EQ(k->searchKind(), 0);

    // Letters in a number search end in the system-error box with no hits, and the pad stays open.
    search(0, "12a");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラーの為、顧客情報の検索を行う事が出来ませんでした。"});
    EXPECT_EQ(pad()->hitCount(), 0);
    EXPECT_TRUE(FrmKK::loaded());
}

TEST_F(FrmKKSearch, ListRowsCarryEveryFieldForTheHandOver)
{
    // "サトウ" matches only customer 1, so row 1 is theirs.
    search(1, "サトウ");
    ASSERT_EQ(pad()->List->Rows(), 2);
    const QStringList row = [] {
        QStringList r;
        for (int c = 0; c < 20; ++c)
            r << pad()->List->TextMatrix(1, c);
        return r;
    }();
    // The columns are id, name, telephone 1, address ending with building and room, reading,
    // postcode, stored address, building, telephone 2, mail, memo, map, district, second memo,
    // room, birthday, then CUSTI 5, CUSTI3 3, CUSTI2 2, and the birthday flag.
    EXPECT_EQ(row, (QStringList{"1", "佐藤　花子", "0822111234", "中区大手町1-2ハイツ大手101", "サトウハナコ",
                                "7300011", "広島市中区大手町1-2", "ハイツ大手", "09012340001", "hanako@example.com",
                                "辛め", "", "中区", "裏口から", "101", "1982/4/18", "5", "3", "2", "0"}));
    search(1, "スズキ");
    // Customer 2 has no building or room, so column 3 is the stored address alone.
    EXPECT_EQ(pad()->List->TextMatrix(1, 3), "呉市本通2-3");
}

TEST_F(FrmKKSearch, PointSharingSearchChoosesTheKindByTheFirstCharacter)
{
    struct Case {
        const char* typed;
        int kind;
        QStringList names;
    };
    // Here "090" is searched as a telephone (customer 1's second number, customer 3's first), "3"
    // as a number, katakana as a reading, and empty text as a reading search that lists everyone.
    const Case cases[] = {
        {"090", 2, {"佐藤　花子", "加藤　誠"}},
        {"3", 0, {"加藤　誠"}},
        {"ｶﾄｳ", 1, {"加藤　誠"}},
        {"", 1, {"山本商事", "鈴木　一郎", "佐藤　花子", "加藤　誠"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FrmKK* k = open(FrmKK::Purpose::ShareCustomer);
        k->Label1[1]->setText(c.typed);
        k->Command1->click();
        EXPECT_EQ(k->searchKind(), c.kind);
        EXPECT_EQ(listed(), c.names);
        // Unlike the order screen's number search, even a single hit stays listed for the
        // operator.
        EXPECT_TRUE(FrmKK::loaded()); // the operator always chooses
    }
}

TEST_F(FrmKKSearch, FailureLeavesThePadOpenWithAMessage)
{
    FrmKK* k = search(1, "トウ");
    // Deleting SYSTEM.dat after a first search makes the second one fail while reading.
    ASSERT_TRUE(QFile::remove(file("SYSTEM.dat")));
    msgbox::clearShown();
    k->Command1->click();
    // The Part's message, then the missing file it could not read.
    ASSERT_EQ(msgbox::shown().size(), 1);
    // The box text is the search-failure message, a blank line, then the read error that names the
    // file.
    EXPECT_EQ(msgbox::shown()[0].text.section("\n\n", 0, 0), "システムエラーの為、顧客情報の検索を行う事が出来ませんでした。");
    EXPECT_TRUE(msgbox::shown()[0].text.contains(file("SYSTEM.dat")));
    EXPECT_EQ(msgbox::shown().value(0).style, msgbox::Style::Exclamation);
    EXPECT_EQ(k->hitCount(), 0);
    EXPECT_TRUE(FrmKK::loaded());
}

// ---------------------------------------------------------------- hand-over to the order screen

class FrmKKHandOver : public FrmKKTest {
protected:
    void SetUp() override
    {
        FrmKKTest::SetUp();
        m = FrmMain::instance();
        msgbox::clearShown();
    }
    // The panel as another customer left it.
    void showPreviousCustomer()
    {
        // Every panel box and label is set to "old", so any field a hand-over does not write stays
        // visible.
        for (const fixture::TextBox& t : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), ordertest::control<QLineEdit>(m->customerPanel(), "Text21"),
                             ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), ordertest::control<QLineEdit>(m->customerPanel(), "Text30"), ordertest::control<QLineEdit>(m->customerPanel(), "Text29"),
                             ordertest::control<QLineEdit>(m->customerPanel(), "Text26"), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2)})
            t->setText("old");
        for (QLabel* l : {ordertest::control<QLabel>(m->customerPanel(), "Label11", 0), ordertest::control<QLabel>(m->customerPanel(), "Label11", 1), ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)})
            l->setText("old");
    }
    QStringList panel() const
    {
        QStringList p;
        // The read order differs from showPreviousCustomer: the three birthday boxes come before
        // the balance box, matching the expected lists below.
        for (const fixture::TextBox& t : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), ordertest::control<QLineEdit>(m->customerPanel(), "Text21"),
                             ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), ordertest::control<QLineEdit>(m->customerPanel(), "Text30"), ordertest::control<QLineEdit>(m->customerPanel(), "Text29"),
                             ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2), ordertest::control<QLineEdit>(m->customerPanel(), "Text26")})
            p << t->text();
        for (QLabel* l : {ordertest::control<QLabel>(m->customerPanel(), "Label11", 0), ordertest::control<QLabel>(m->customerPanel(), "Label11", 1), ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)})
            p << l->text();
        return p;
    }
    // Birthday points on (100 a bonus) unless birthdayOn is false; a new
    // order for customer no (none when empty), handed over by the pad's
    // number search, that earns 50 so far, in the point list's row for them.
    void orderEarningFifty(const QString& no, const QString& name, bool birthdayOn = true)
    {
        // With a rate of 0.1, the 500-yen line earns 50 points; the bonus is 100 when on.
        gSettings.birthdayPointsOn = birthdayOn;
        gSettings.birthdayPoints = 100;
        gSettings.pointRate = numbers::Decimal::fromText("0.1");
        ordertest::control<QPushButton>(m->orderPad(), "Command4")->click(); // 全てクリア: a new order takes the shop's rules
        // An empty number leaves the order without a customer, so the point row shows blanks.
        if (!no.isEmpty()) {
            search(0, no);
            forms::flushUnloaded();
        }
        ordertest::addMenuLine(m, "ラーメン", 500);
        ASSERT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "50");
        ASSERT_EQ(pointRow(), (QStringList{no, name, "50"}));
        msgbox::clearShown();
    }
    QStringList pointRow() const
    {
        // Row 1 of the point list: customer number, name and points.
        return {ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(1, 0), ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(1, 1), ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->TextMatrix(1, 2)};
    }
    FrmMain* m = nullptr;
};

TEST_F(FrmKKHandOver, NumberSearchWithOneHitFillsTheWholePanelAndCloses)
{
    showPreviousCustomer();
    search(0, "1");
    EXPECT_FALSE(FrmKK::loaded());
    // Visits count rows with USEC3 set, so 2 visits; the balance is USEPOI less USEPOI2 over those
    // in the period, 30 + 10 − 5 = 35, while the birthday 1982/4/18 fills three boxes.
    EXPECT_EQ(panel(), (QStringList{"1", "佐藤　花子", "サトウハナコ", "0822111234", "09012340001",
                                    "広島市中区大手町1-2", "ハイツ大手", "101", "辛め", "裏口から",
                                    "hanako@example.com", "中区", "7300011", "5", "1982", "4", "18", "35",
                                    "女性", "20代前半", "2"}));
    EXPECT_EQ(m->session().customer().kind, 1);
    // Customer 1's birthday flag is 0, so no bonus is due and none is pending.
    EXPECT_FALSE(m->session().customer().birthdayDue);
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)), QColor(255, 128, 128));
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayPending), 0);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(FrmKKHandOver, NothingOfThePreviousCustomerStaysAndTheSecondPhoneIsTheCustomersOwn)
{
    showPreviousCustomer();
    // Blue is set first to see whether the hand-over touches the label's colour.
    ui::setBackColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0), QColor(0, 0, 255));
    search(0, "2");
    ASSERT_FALSE(FrmKK::loaded());
    // No second phone, mail, building, room, memo, birthday, age band or points.
    EXPECT_EQ(panel(), (QStringList{"2", "鈴木　一郎", "ｽｽﾞｷｲﾁﾛｳ", "0822225678", "", "呉市本通2-3", "", "", "", "",
                                    "", "呉", "7300012", "0", "", "", "", "0", "男性", "", "0"}));
    EXPECT_EQ(m->session().customer().kind, 1);
    // Customer 2's flag of 1 makes the birthday due even without a stored birthday.
    EXPECT_TRUE(m->session().customer().birthdayDue);
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)), QColor(0, 0, 255));

    search(0, "3");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "");
    // Customer 3's empty label is painted grey (224, 224, 224).
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)), QColor(224, 224, 224));
    // The customer's own record is read, never written.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSTEL2 FROM CUSTOMER WHERE CUSID = 1").toString(), "09012340001");
}

TEST_F(FrmKKHandOver, BalanceColourAndUsePointsButtonFollowTheShownBalance)
{
    search(0, "1"); // 35 points
    // At 35 points the balance box turns pink and the use-points button is enabled; at 19 it takes
    // the scroll-bar colour and the button is disabled.
    EXPECT_EQ(ui::backColor(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")), QColor(255, 192, 192));
    EXPECT_TRUE(ordertest::control<QPushButton>(m->pointsBox(), "Command36")->isEnabled());
    search(0, "3"); // 19 points
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "19");
    EXPECT_EQ(ui::backColor(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")), ui::scrollBars());
    EXPECT_FALSE(ordertest::control<QPushButton>(m->pointsBox(), "Command36")->isEnabled());
}

TEST_F(FrmKKHandOver, KanaHitWaitsForAChosenRowInTheCurrentList)
{
    showPreviousCustomer();
    FrmKK* k = search(1, "トウ");
    // Command3 with no row chosen neither closes the pad nor writes the panel.
    k->Command3->click(); // nothing chosen yet
    EXPECT_TRUE(FrmKK::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "old");

    choose(2);
    EXPECT_EQ(k->selectedCustomerNo(), "3");
    // A new search forgets the row chosen in the list before.
    k->Label1[1]->setText("スズキ");
    k->Command1->click();
    EXPECT_EQ(k->selectedRow(), 0);
    k->Command3->click();
    EXPECT_TRUE(FrmKK::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "old");

    // In the スズキ list row 1 is customer 2, so deciding now closes the pad and hands over 2.
    choose(1);
    k->Command3->click();
    EXPECT_FALSE(FrmKK::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "2");
}

TEST_F(FrmKKHandOver, EveryOpeningForgetsTheChosenRow)
{
    FrmKK* k = search(1, "トウ");
    choose(1);
    // Command2 opens the pad again while it is up and clears the chosen row, so Command3 hands
    // over nothing.
    k->Command2->click(); // opened again while still open
    EXPECT_EQ(k->selectedCustomerNo(), "");
    k->Command3->click();
    EXPECT_TRUE(FrmKK::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "");

    choose(1);
    k->close();
    forms::flushUnloaded();
    // After closing, the name-search button opens the pad with no chosen row as well.
    ordertest::control<QPushButton>(m, "Command43(1)")->click();
    k = FrmKK::instance();
    EXPECT_EQ(k->selectedCustomerNo(), "");
    k->Command3->click();
    EXPECT_TRUE(FrmKK::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "");
}

TEST_F(FrmKKHandOver, DoubleClickChoosesAndHandsOver)
{
    FrmKK* k = search(2, "0822");
    // "0822" matches three telephones, listed by reading descending.
    ASSERT_EQ(listed(), (QStringList{"山本商事", "鈴木　一郎", "佐藤　花子"}));
    // The single click chooses the row; the double click on it decides.
    k->List->clickCell(1, 1);
    k->List->doubleClickCell(1, 1);
    EXPECT_FALSE(FrmKK::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1234");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "山本商事");
}

TEST_F(FrmKKHandOver, DoubleClickOnTheHeaderDoesNothing)
{
    FrmKK* k = search(2, "0822");
    // Row 0 is the header, so neither click chooses a customer.
    k->List->clickCell(0, 1);
    k->List->doubleClickCell(0, 1);
    EXPECT_TRUE(FrmKK::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "");
}

TEST_F(FrmKKHandOver, BirthdayBonusIsAnnouncedOnceAndAddedToTheOrdersPoints)
{
    orderEarningFifty("", "");
    search(0, "2");
    // Customer 2 is due, so one information box announces it and 100 is added to the order's 50,
    // giving 150 in both the label and the point row.
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"鈴木　一郎様は誕生日以降の来店になります。\r\n"
                          "表示されているポイントに誕生日ポイントとして100ポイントが追加されます。"});
    EXPECT_EQ(msgbox::shown().value(0).style, msgbox::Style::Information);
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "150");
    EXPECT_EQ(pointRow(), (QStringList{"2", "鈴木　一郎", "150"}));
    EXPECT_TRUE(m->session().customer().birthdayDue);
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayPending), 1);
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayGiven), 1);

    // Given once: the next hand-over shows no notice and adds nothing.
    msgbox::clearShown();
    // A second hand-over of the same customer sees the bonus already given and adds nothing.
    search(0, "2");
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "150");
    EXPECT_EQ(pointRow(), (QStringList{"2", "鈴木　一郎", "150"}));
}

TEST_F(FrmKKHandOver, BirthdayBonusReplacesAnEarlierCustomerInThePointList)
{
    orderEarningFifty("1", "佐藤　花子");
    // The row that held customer 1 and 50 now holds customer 2 with 50 plus 100.
    search(0, "2");
    EXPECT_EQ(pointRow(), (QStringList{"2", "鈴木　一郎", "150"}));
}

TEST_F(FrmKKHandOver, AnotherCustomerTakesTheBonusOfTheOneBeforeBack)
{
    orderEarningFifty("", "");
    search(0, "2");
    ASSERT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "150");

    // Customer 1 has no bonus due: customer 2's goes back with them.
    msgbox::clearShown();
    // Handing over customer 1, who is not due, takes the 100 off again: 150 − 100 = 50, and
    // birthdayGiven falls to 0.
    search(0, "1");
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "50");
    EXPECT_EQ(pointRow(), (QStringList{"1", "佐藤　花子", "50"}));
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayGiven), 0);

    // Customer 2 again: due again, announced again, given once.
    search(0, "2");
    EXPECT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "150");
    EXPECT_EQ(pointRow(), (QStringList{"2", "鈴木　一郎", "150"}));
}

TEST_F(FrmKKHandOver, NoBonusWhenBirthdayPointsAreOff)
{
    orderEarningFifty("1", "佐藤　花子", false);
    // With birthday points off, customer 2 takes the row but the total stays at 50.
    search(0, "2");
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "50");
    EXPECT_EQ(pointRow(), (QStringList{"2", "鈴木　一郎", "50"}));
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayGiven), 0);
}

TEST_F(FrmKKHandOver, PointListWithOnlyItsHeaderIsLeftAlone)
{
    gSettings.birthdayPointsOn = true;
    gSettings.birthdayPoints = 100;
    // Without order lines the point list has only its header, and neither hand-over adds a row to
    // it.
    ordertest::control<QPushButton>(m->orderPad(), "Command4")->click(); // 全てクリア: a new order, no lines: no recipients
    ASSERT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->Rows(), 1);
    search(0, "2");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->Rows(), 1);
    search(0, "1");
    EXPECT_EQ(ordertest::control<FlexGrid>(m->pointsBox(), "Point_List")->Rows(), 1);
}

TEST_F(FrmKKHandOver, SavedOrTakenOverOrderGetsThePanelButNoBonus)
{
    // An order taken over from a call's window.
    gSettings.birthdayPointsOn = true;
    gSettings.birthdayPoints = 100;
    gSettings.pointRate = numbers::Decimal::fromText("0.1");
    // A taken-over call makes the order a saved one; its bonus stays pending (1) but is not given
    // (0).
    ordertest::takeCallOver(m, "0899990000");
    ordertest::addMenuLine(m, "ラーメン", 500);
    ASSERT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "50");
    msgbox::clearShown();
    search(0, "2");
    EXPECT_FALSE(FrmKK::loaded());
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "2");
    // Customer 2 has no USE rows, so the balance shows "0".
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "0");
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label2", 1)->text(), "50");
    // The points the lines earn go to the order's customer.
    EXPECT_EQ(pointRow(), (QStringList{"2", "鈴木　一郎", "50"}));
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayPending), 1);
    EXPECT_EQ(int(FrmMain::instance()->session().points().birthdayGiven), 0);
}

TEST_F(FrmKKHandOver, PointTotalsCountOnlyThePeriodUpToTodayWithoutDeletedOrders)
{
    // Rows before 2006/05/01 and after today do not count, nor does a
    // deleted order; calls are no visits.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USENO, USEPOI, USEPOI2, USEC3, USEJUB)"
                    " VALUES (7, '2026/12/02', 1, 400, 0, 1, 1), (8, '2026/12/03', 1, 0, 20, 1, 1)");
    search(0, "1");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "35");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->text(), "2");
    // Moving the clock to 2026/12/12 brings row 5 into the period: 35 + 500 = 535 and 3 visits.
    clock_::set(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    search(0, "1");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "535");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->text(), "3");
}

// ---------------------------------------------------------------- the other callers

using FrmKKCallers = FrmKKTest;

TEST_F(FrmKKCallers, RegistrationFieldGoesIntoItsBox)
{
    struct Case {
        int caption;         // the registration's caption button that opens the pad
        QStringList written; // boxes of registration that took the text
        const char* focus;   // the box with the focus after
    };
    // Each registration caption index lists the boxes that take the pad's text and where focus
    // lands: caption 0 fills both Text16 and Text17, caption 9 only Text16, and caption 5 expects
    // focus on Command2, where it started.
    const Case cases[] = {
        {0, {"Text16", "Text17"}, "Text15"}, {1, {"Text15"}, "Text34"}, {3, {"Text6"}, "Text11"},
        {5, {"Text21"}, "Command2"},         {6, {"Text11"}, "Text12"}, {8, {"Text34"}, "Text7"},
        {9, {"Text16"}, "Text15"},           {10, {"Text7"}, "Text33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        FrmURec* reg = FrmURec::instance();
        reg->show();
        // Focus is put on Command2 first, so a caption that moves no focus leaves it there.
        reg->Command2->setFocus(); // where the operator was
        reg->Label30_Click(c.caption);
        FrmKK* k = FrmKK::instance();
        ASSERT_EQ(k->purpose(), FrmKK::Purpose::Field);
        k->Label1[1]->setText("ﾀﾅｶ");
        k->Command1->click();
        QStringList written;
        // Every line edit is searched for the text, so a box written by mistake shows in the list.
        for (QLineEdit* e : reg->findChildren<QLineEdit*>())
            if (e->text() == "ﾀﾅｶ")
                written << e->objectName();
        written.sort();
        EXPECT_EQ(written, c.written);
        ASSERT_TRUE(reg->focusWidget());
        EXPECT_EQ(reg->focusWidget()->objectName(), c.focus);
        EXPECT_FALSE(FrmKK::loaded());
        FrmURec::unload();
        forms::flushUnloaded();
    }

    // The pad goes with a registration closed while it is up.
    FrmURec::instance()->Label30_Click(1);
    ASSERT_TRUE(FrmKK::loaded());
    FrmURec::unload();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmKK::loaded());
}

TEST_F(FrmKKCallers, RegistrationFieldTypedOnTheKeys)
{
    FrmURec* reg = FrmURec::instance();
    reg->Label30_Click(1); // 電話１
    FrmKK* k = FrmKK::instance();
    k->Label1[1]->setText("090");
    // The result "082" shows the first digit replaced the preset "090"; digit keys act only in
    // digit mode, so this field opens the pad in it.
    for (int d : {0, 8, 2})
        k->Bt[digit(d)]->click();
    k->Command1->click();
    EXPECT_EQ(reg->Text15->text(), "082");
}

TEST_F(FrmKKCallers, PickForAPointSharingRowSplitsThePointsEvenly)
{
    struct Case {
        const char* total;
        int shareCount;
        int shareRow;
        const char* share;
        const char* difference;
        // Twips, title bar included: down to the top of the row after the
        // empty one (840 + 480 a row, 405 of title bar); 0: the height stays.
        int height;
    };
    // After the pick, shareCount + 1 rows each get the total divided among them, rounded half to
    // even, and the difference is the total less their sum: 100 over 3 is 33 each with 1 left, 5
    // over 2 is 2.5 → 2 with 1 left, 7 over 2 is 3.5 → 4 with −1. Height: three rows put the row
    // after the empty one at 840 + 480 × 4 + 405 = 3165 twips.
    const Case cases[] = {
        {"100", 2, 2, "33", "1", 3165},
        {"5", 1, 1, "2", "1", 2685}, // 2.5 goes to the even 2
        {"7", 1, 1, "4", "-1", 2685}, // 3.5 goes to the even 4
        {"100", 9, 9, "10", "0", 0}, // ten rows: the height stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        FrmPointAD* share = FrmPointAD::instance();
        share->Open(c.total, {});
        share->show();
        const int heightBefore = share->height();

        // The share count is set directly before the row's picture opens the pad for that row.
        share->mShareCount = c.shareCount;
        share->Picture4[c.shareRow]->click();
        FrmKK* k = FrmKK::instance();
        // "3" on the point-sharing pad is a number search and lists only customer 3, who is chosen
        // and decided.
        k->Label1[1]->setText("3");
        k->Command1->click();
        ASSERT_TRUE(FrmKK::loaded());
        choose(1);
        k->Command3->click();

        EXPECT_EQ(share->Label2[c.shareRow]->text(), "3");
        EXPECT_EQ(share->Label3[c.shareRow]->text(), "加藤　誠");
        for (int i = 0; i < FrmPointAD::kRows; ++i)
            EXPECT_EQ(share->Text1[i]->text(), i <= c.shareCount ? QString(c.share) : QString()) << i;
        // Picking row n sets the share count to n + 1.
        EXPECT_EQ(share->mShareCount, c.shareRow + 1);
        EXPECT_EQ(share->height(), c.height ? ui::tw(c.height - 405) : heightBefore);
        EXPECT_EQ(share->Label5->text(), c.difference);
        EXPECT_FALSE(FrmKK::loaded());
        FrmPointAD::unload();
        forms::flushUnloaded();
    }
}

TEST_F(FrmKKCallers, PointSharingWithoutAChosenRowDoesNothing)
{
    // The decide key with no chosen row leaves the share count, the row and the difference
    // untouched, and the pad stays open.
    FrmPointAD* share = FrmPointAD::instance();
    share->mShareCount = 1;
    share->Picture4[1]->click();
    FrmKK* k = FrmKK::instance();
    k->Command1->click();
    k->Command3->click();
    EXPECT_EQ(share->Label5->text(), ""); // no difference worked out
    EXPECT_EQ(share->Label2[1]->text(), "");
    EXPECT_EQ(share->mShareCount, 1);
    EXPECT_TRUE(FrmKK::loaded());
}

// The order screen with an order of 2,000 yen: every discount below fits in
// it (a discount never takes the order below 0).
FrmMain* orderOfTwoThousandYen()
{
    FrmMain* m = FrmMain::instance();
    ordertest::addMenuLine(m, "ラーメン", 2000);
    return m;
}

// Customer 1 handed over by the pad's number search, with balance points.
void showCustomerWithBalance(FrmMain* m, qint64 balance)
{
    // Customer 1 is given the balance in USE.dat before the number search hands them over.
    ordertest::storeBalance(1, int(balance), 2);
    ordertest::control<QPushButton>(m, "Command43(0)")->click();
    FrmKK::instance()->Label1[1]->setText("1");
    FrmKK::instance()->Command1->click();
    forms::flushUnloaded();
    ASSERT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "1");
    msgbox::clearShown();
}

TEST_F(FrmKKCallers, PointsToUseAddToThoseUsedUpToTheBalance)
{
    FrmMain* m = orderOfTwoThousandYen();
    // The discount line the points take off (0: none).
    const auto discount = [m] {
        for (int r = 1; r <= m->session().lines().size(); ++r)
            if (m->session().lines().at(r).name == order::OrderLines::kPointDiscountName)
                return m->session().lines().at(r).amount();
        return qint64(0);
    };
    showCustomerWithBalance(m, 150);
    ordertest::usePointsOnPad(m, 100);
    ASSERT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "100");

    // The typed points add to the 100 used before: 51 would take them
    // beyond the balance of 150.
    ordertest::control<QPushButton>(m->pointsBox(), "Command36")->click();
    FrmKK* k = FrmKK::instance();
    for (int d : {5, 1})
        k->Bt[digit(d)]->click();
    k->Command1->click();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。"});
    EXPECT_EQ(msgbox::shown().value(0).style, msgbox::Style::Exclamation);
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "100");
    EXPECT_EQ(discount(), -100);
    EXPECT_TRUE(FrmKK::loaded());

    // CLR drops the "1" of "51" and digit 0 makes "50", which brings the total exactly to 150.
    k->Bt[CLR]->click();
    k->Bt[digit(0)]->click();
    k->Command1->click();
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "150");
    EXPECT_EQ(discount(), -150);
    EXPECT_FALSE(FrmKK::loaded());
    forms::flushUnloaded();

    // Exactly the balance is accepted; grouping commas are read. A new
    // order for the customer, now with 1,200 points.
    ordertest::clearAll(m);
    ordertest::addMenuLine(m, "ラーメン", 2000);
    showCustomerWithBalance(m, 1200);
    // A Yes is queued in advance as the answer to a message box.
    msgbox::scriptAnswer(msgbox::Yes);
    ordertest::control<QPushButton>(m->pointsBox(), "Command36")->click();
    k = FrmKK::instance();
    // "1,200" is read as 1200, equal to the new balance, so it is accepted.
    k->Label1[1]->setText("1,200");
    k->Command1->click();
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "1200");
    EXPECT_EQ(discount(), -1200);
}

TEST_F(FrmKKCallers, PointsToUseAreCheckedAgainstTheBalanceAsItIsAtDecide)
{
    FrmMain* m = orderOfTwoThousandYen();
    // 150 points, 50 of them from an order of today.
    showCustomerWithBalance(m, 100);
    // The extra row of today adds 50 to the stored 100, making 150.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENO, USETAX, USEJUB, USEC3, USEPOI, USEPOI2)"
                    " VALUES (950, '2026/12/11', '10:00:00', 1, 500, 0, 1, 50, 0)");
    ordertest::showCustomerOnPad(m, 1);
    ASSERT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "150");
    ordertest::control<QPushButton>(m->pointsBox(), "Command36")->click();
    FrmKK* k = FrmKK::instance();
    // Today's order deleted while the pad is open: the balance read again,
    // 120 no longer fit.
    ordertest::listToday(m);
    // Deleting today's order re-reads the balance to 100 while the pad is still up.
    ordertest::deleteHistoryOrder(m, 950);
    ASSERT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "100");
    msgbox::clearShown();
    // 120 would have fit the 150 shown at opening but not the 100 at decide, so it is refused and
    // no points are set.
    k->Label1[1]->setText("120");
    k->Command1->click();
    EXPECT_EQ(msgbox::shownTexts(),
              QStringList{"現在のポイントよりも多い利用ポイント値が入力されています。正しいポイント数を入力して下さい。"});
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "");
    EXPECT_TRUE(FrmKK::loaded());

    k->Label1[1]->setText("100");
    k->Command1->click();
    EXPECT_EQ(ordertest::control<QLabel>(m->pointsBox(), "Label15")->text(), "100");
    EXPECT_FALSE(FrmKK::loaded());
}

TEST_F(FrmKKCallers, BuildingNameGoesToTheBuildingForm)
{
    FrmBill* bill = FrmBill::instance();
    bill->show();
    QSignalSpy lookups(bill->Command2[1], &QPushButton::clicked);
    // The form's text "ﾊｲﾂ" is carried into the pad as its starting text.
    bill->Text2->setText("ﾊｲﾂ");
    bill->Command2[5]->click(); // 直接入力
    FrmKK* k = FrmKK::instance();
    ASSERT_EQ(k->Label1[1]->text(), "ﾊｲﾂ");
    // Two presses from hiragana reach half-width katakana, so A appends "ｱ".
    k->Bt[MODE]->click();
    k->Bt[MODE]->click(); // ｱ（半角）
    k->Bt[A]->click();
    k->Command1->click();
    EXPECT_EQ(bill->Text2->text(), "ﾊｲﾂｱ");
    // The look-up has the focus but is not pressed.
    EXPECT_EQ(bill->focusWidget(), bill->Command2[1]);
    // The spy counts clicks on the look-up button; none means focus moved without pressing it.
    EXPECT_EQ(lookups.count(), 0);
    EXPECT_FALSE(FrmKK::loaded());
}

TEST_F(FrmKKCallers, TheTextGoesOnlyToTheFormThatOpenedThePadLast)
{
    FrmURec* reg = FrmURec::instance();
    reg->show();
    reg->Label30_Click(1); // 電話１ on the pad
    FrmBill* bill = FrmBill::instance();
    bill->show();
    // The second opening takes over the same pad, so the answer goes to the building form and the
    // registration's phone box stays empty.
    bill->Command2[5]->click(); // the same pad, now for a building name
    FrmKK* k = FrmKK::instance();
    k->Label1[1]->setText("ﾊｲﾂ");
    k->Command1->click();
    EXPECT_EQ(bill->Text2->text(), "ﾊｲﾂ");
    EXPECT_EQ(reg->Text15->text(), "");
    EXPECT_FALSE(FrmKK::loaded());
}

// ---------------------------------------------------------------- requests

// The forms that open the pad, each through its own button, and what the
// pad's answer changes there.
struct Opener {
    const char* name;
    // Performs the opener's own click, which opens the pad for it.
    std::function<void()> open;
    // Reads the value the opener changes from the pad's answer.
    std::function<QString()> effect;
};

std::vector<Opener> openers()
{
    // Index 0 is the customer search, 1 points to use, 2 point sharing, 3 telephone 1 of the
    // registration and 4 the building form; the cases below refer to them by these numbers.
    return {
        {"order screen: customer search",
         [] { ordertest::control<QPushButton>(FrmMain::instance(), "Command43(0)")->click(); },
         [] { return ordertest::control<QLineEdit>(FrmMain::instance()->customerPanel(), "Text24")->text(); }},
        {"order screen: points to use", [] { ordertest::control<QPushButton>(FrmMain::instance()->pointsBox(), "Command36")->click(); },
         [] { return ordertest::control<QLabel>(FrmMain::instance()->pointsBox(), "Label15")->text(); }},
        {"point sharing", [] {
             // One share row is set before row 1's picture opens the pad, as the point-sharing
             // tests do.
             FrmPointAD::instance()->mShareCount = 1;
             FrmPointAD::instance()->Picture4[1]->click();
         },
         [] { return FrmPointAD::instance()->Label2[1]->text(); }},
        {"registration: telephone 1", [] { FrmURec::instance()->Label30_Click(1); },
         [] { return FrmURec::instance()->Text15->text(); }},
        {"building form", [] { FrmBill::instance()->Command2[5]->click(); },
         [] { return FrmBill::instance()->Text2->text(); }},
    };
}

// Answers the open pad with "3": a text, points, or customer 3 (加藤　誠).
void answerThree()
{
    FrmKK* k = FrmKK::instance();
    k->Label1[1]->setText("3");
    k->Command1->click();
    // Search openers show a list after Command1; the first row is customer 3, chosen and decided,
    // so every opener's effect reads "3".
    if (FrmKK::loaded() && FrmKK::instance()->List->Rows() > 1) {
        FrmKK::instance()->List->clickCell(1, 1);
        FrmKK::instance()->Command3->click();
    }
}

TEST_F(FrmKKCallers, OnlyTheLastOpenerGetsTheAnswer)
{
    // The order is customer 1's, with 150 points to use.
    FrmMain* m = orderOfTwoThousandYen();
    // The 150 points let the points opener take 3 without refusal.
    ordertest::storeBalance(1, 150);
    ordertest::showCustomerOnPad(m, 1);
    const std::vector<Opener> o = openers();
    // Pairs of first and last opener, taken from the openers() order.
    const std::pair<int, int> cases[] = {{1, 3}, {3, 1}, {0, 2}, {2, 0}, {0, 4}};
    for (const auto& [first, last] : cases) {
        SCOPED_TRACE(std::string(o[first].name) + " then " + o[last].name);
        // Each pair starts from empty boxes.
        ordertest::control<QLineEdit>(FrmMain::instance()->customerPanel(), "Text24")->clear();
        FrmPointAD::unload();
        FrmURec::unload();
        FrmBill::unload();
        forms::flushUnloaded();
        // The first opener's value is read before either opening, to show the answer never reaches
        // it.
        const QString firstBefore = o[first].effect();
        o[first].open();
        o[last].open();
        ASSERT_TRUE(FrmKK::loaded());
        answerThree();
        EXPECT_FALSE(FrmKK::loaded());
        EXPECT_EQ(o[last].effect(), "3");
        EXPECT_EQ(o[first].effect(), firstBefore);
        forms::flushUnloaded();
    }
}

// Keys typed for one opener and left unconfirmed are no part of the next
// opening: the pad opened again starts empty, and what is typed there is
// all the answer holds (100 left on the points pad, then 会員番号 and 3,
// finds customer 3, not 1003).
TEST_F(FrmKKCallers, APadOpenedAgainStartsEmpty)
{
    FrmMain* m = orderOfTwoThousandYen();
    ordertest::storeBalance(1, 150);
    const std::vector<Opener> o = openers();
    // All 20 ordered pairs of the five openers, skipping an opener followed by itself.
    for (size_t first = 0; first < o.size(); ++first)
        for (size_t last = 0; last < o.size(); ++last) {
            if (first == last)
                continue;
            SCOPED_TRACE(std::string(o[first].name) + " then " + o[last].name);
            // A new order of customer 1's, with 150 points to use.
            ordertest::clearAll(m);
            ordertest::addMenuLine(m, "ラーメン", 2000);
            ordertest::showCustomerOnPad(m, 1);
            FrmPointAD::unload();
            FrmURec::unload();
            FrmBill::unload();
            forms::flushUnloaded();

            o[first].open();
            FrmKK* k = FrmKK::instance();
            // The points pad is already in digits, so the helper presses nothing there; other
            // openers are stepped to digits.
            ASSERT_TRUE(pressModeKeyUntil(k, 5));
            for (int d : {1, 0, 0})
                k->Bt[digit(d)]->click();
            // "100" is typed and left unconfirmed before the second opening.
            ASSERT_EQ(k->Label1[1]->text(), "100");

            o[last].open();
            ASSERT_TRUE(FrmKK::loaded());
            // The second opening clears it, so the "3" typed next is the whole answer and a number
            // search finds customer 3, not 1003.
            EXPECT_EQ(k->Label1[1]->text(), "");
            ASSERT_TRUE(pressModeKeyUntil(k, 5));
            k->Bt[digit(3)]->click();
            EXPECT_EQ(k->Label1[1]->text(), "3");
            k->Command1->click();
            if (FrmKK::loaded() && k->List->Rows() > 1) {
                k->List->clickCell(1, 1);
                k->Command3->click();
            }
            EXPECT_FALSE(FrmKK::loaded());
            EXPECT_EQ(o[last].effect(), "3");
            forms::flushUnloaded();
        }
}

TEST_F(FrmKKCallers, APadClosedWithoutAnAnswerGivesNothing)
{
    // A balance of 150 is shown, so the points opener has points to use.
    ordertest::control<QLineEdit>(orderOfTwoThousandYen()->customerPanel(), "Text26")->setText("150");
    for (const Opener& opener : openers()) {
        SCOPED_TRACE(opener.name);
        const QString before = opener.effect();
        opener.open();
        FrmKK::instance()->Label1[1]->setText("3");
        // Closing with "3" typed, without Command1, must leave every opener's value as it was.
        FrmKK::instance()->close();
        forms::flushUnloaded();
        EXPECT_FALSE(FrmKK::loaded());
        EXPECT_EQ(opener.effect(), before);
    }
}

} // namespace
