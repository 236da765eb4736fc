// The order screen's customer search: the three key boxes with 検索, the
// touch pad openers, and the key rules of the panel's typed boxes.
#include "customer_panel/FrmKK.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include <QStringList>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include "fixtures/Forms.h"
#include <gtest/gtest.h>


namespace {

// Readings and building names stored in different kana widths.
const char* const kCustomers =
    "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO, CUSMEM, CUSMEM2, CUSC1,"
    " CUSMAD, CUSTI, CUSMAI, CUSTI2, CUSTI3, CUSBIR, CUSBIRF) VALUES"
    " (1, '青木 一郎', 'ｱｵｷ ｲﾁﾛｳ', '0311110000', '', '中央1-1', 'ﾒｿﾞﾝｱｵﾊﾞ', '101', 'メモ1', '配達1', '北区',"
    "  'aoki@example.jp', 0, '1000001', 1, 5, '1980/4/1', 1),"
    " (2, '和田 花子', 'ワダ ハナコ', '0322220000', '09099990000', '中央2-2', 'メゾン青葉', '202', '', '', '南区',"
    "  '', 0, '', 2, 3, '', 0),"
    " (3, '佐藤 次郎', 'サトウ ジロウ', '0333330000', '', '東町3', 'グランハイツ', '', '', '', '東区',"
    "  '', 0, '', 0, 0, '', 0),"
    " (4, '100%果汁', 'ｶｼﾞｭｳ', '0344440000', '', '西町4', 'ﾋﾞﾙ''ｽ', '', '', '', '',"
    "  '', 0, '', 0, 0, '', 0)";

// Fixture with a fresh installation holding the four customers above and the order screen. Each
// test drives the screen through its named controls and reads the message boxes the code under
// test records.
class OrderSearchTest : public fixture::InstallationTest {
protected:
    // The base SetUp has to run before exec, which writes into the installation's SYSTEM.dat. The
    // message log is cleared after the screen is obtained, so the tests count only the messages
    // their own steps cause.
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", kCustomers);
        m = FrmMain::instance();
        msgbox::clearShown();
    }

    // Sets all three key boxes before pressing 検索 (Command19). An empty argument therefore clears
    // that key rather than keeping one from an earlier search. Returns the customer numbers then
    // listed.
    QStringList search(const QString& kana, const QString& tel, const QString& building)
    {
        searchKey("Text20")->setText(kana);
        searchKey("Text22")->setText(tel);
        searchKey("Text23")->setText(building);
        ordertest::control<QPushButton>(m, "Command19")->click();
        return listedIds();
    }
    // Row 0 of the list is the heading row, so the ids start at row 1. A list left with only its
    // heading yields an empty list.
    QStringList listedIds() const
    {
        QStringList ids;
        for (int r = 1; r < resultList()->Rows(); ++r)
            ids << resultList()->TextMatrix(r, 0);
        return ids;
    }

    QLineEdit* searchKey(const char* name) const { return ordertest::control<QLineEdit>(m, name); }
    FlexGrid* resultList() const { return ordertest::control<FlexGrid>(m, "List1"); }

    // The screen's shared instance, taken in SetUp; the fixture does not delete it.
    FrmMain* m = nullptr;
};

// Types characters one key press each, as the keyboard or the input method
// would deliver them.
void typeText(QLineEdit* box, const QString& text)
{
    // Each character goes as its own press and release, sent synchronously. The text box therefore
    // sees the characters one at a time and can filter each one.
    for (const QChar ch : text) {
        // For ASCII the key code is the upper-case code point, which is Qt's key code for letters
        // and digits; 'a' becomes 0x41, Qt::Key_A. Any other character, such as a half-width kana,
        // gets key 0 and travels only in the event's text, as an input method's commit would.
        const int key = ch.unicode() < 0x80 ? int(QChar(ch).toUpper().unicode()) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &release);
    }
}

// The search keys are matched in any kana width, and the list is sorted by reading, descending.
// For example, the "0" case lists 2, 3, 4, 1: the readings ワダ, サトウ, ｶｼﾞｭｳ and ｱｵｷ, compared in one
// width, fall from ワ to ア.
TEST_F(OrderSearchTest, EachKeyFindsItsCustomersInAnyKanaWidth)
{
    struct Case {
        const char* kana;
        const char* tel;
        const char* building;
        QStringList ids; // in list order: kana reading descending
    };
    const Case cases[] = {
        {"ﾜﾀﾞ", "", "", {"2"}},                // half-width key, full-width reading
        {"あおき", "", "", {"1"}},             // hiragana key, half-width reading
        {"サトウ", "", "", {"3"}},
        {" ﾊﾅｺ ", "", "", {"2"}},              // inside the reading; blanks around the key ignored
        {"", "9999", "", {"2"}},               // the second number counts too
        {"", "0", "", {"2", "3", "4", "1"}},   // containment, not equality
        {"", "0322220000", "", {"2"}},         // a whole number: equal to either number
        {"", "09099990000", "", {"2"}},
        {"", "9099990000", "", {}},            // so not found inside a longer one
        {"", "", "めぞん", {"2", "1"}},         // building in either width
        {"ｱｵｷ", "", "ﾒｿﾞﾝ", {"1"}},             // every key must match
        {"ﾜﾀﾞ", "0311", "", {}},
        {"", "", "ﾋﾞﾙ'ｽ", {"4"}},                // a quote is just a character
        {"", "", "%", {}},                      // so are the wildcards
        {"*", "", "", {}},
    };
    for (const Case& c : cases) {
        // The three keys joined by '|' name the failing case in the test output.
        SCOPED_TRACE(std::string(c.kana) + "|" + c.tel + "|" + c.building);
        EXPECT_EQ(search(QString::fromUtf8(c.kana), c.tel, QString::fromUtf8(c.building)), c.ids);
    }
    // Even the cases that find nothing showed no message: no match is silent, unlike the empty-key
    // case below.
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(OrderSearchTest, TheListShowsTheColumnsAndThePanelTheLastRowWhole)
{
    // Something of another customer everywhere first.
    for (const fixture::TextBox& box : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), ordertest::control<QLineEdit>(m->customerPanel(), "Text21"),
                           ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), ordertest::control<QLineEdit>(m->customerPanel(), "Text29"), ordertest::control<QLineEdit>(m->customerPanel(), "Text30"),
                           ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2)})
        box->setText("old");
    // This label and Text26 get values that the loaded customer must overwrite.
    ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->setText("42");
    ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->setText("999");
    // Beeps are counted relative to this point, because setup may already have sounded some.
    const int beeps = ui::beepCount();

    // Both customers 2 and 1 match, and the panel is filled from the list's last row, customer 1.
    // Every value checked below is customer 1's.
    EXPECT_EQ(search("", "", "ﾒｿﾞﾝ"), QStringList({"2", "1"}));
    // The search sounds exactly one beep.
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_EQ(resultList()->Cols(), 5);
    const QStringList headings = {"", "名前", "電話番号1", "電話番号2", "住所"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(resultList()->TextMatrix(0, c), headings[c]);
    EXPECT_EQ(resultList()->TextMatrix(1, 1), "和田 花子");
    EXPECT_EQ(resultList()->TextMatrix(1, 2), "0322220000");
    EXPECT_EQ(resultList()->TextMatrix(1, 3), "09099990000");
    // The address column joins CUSADD, CUSBIL and CUSROO with no separator: 中央2-2 + メゾン青葉 + 202.
    EXPECT_EQ(resultList()->TextMatrix(1, 4), "中央2-2メゾン青葉202");

    // Customer 1's stored values, box by box. Every box held "old" beforehand, so the empty Text34
    // (CUSTEL2 is '') proves the box is cleared, not left alone. The birthday 1980/4/1 is split
    // across the three Text28 boxes.
    const std::pair<fixture::TextBox, const char*> boxes[] = {
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), "1"},           {ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), "青木 一郎"},     {ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), "ｱｵｷ ｲﾁﾛｳ"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), "0311110000"},  {ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), ""},              {ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), "中央1-1"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), "ﾒｿﾞﾝｱｵﾊﾞ"},    {ordertest::control<QLineEdit>(m->customerPanel(), "Text21"), "101"},           {ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), "メモ1"},
        {ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), "配達1"},       {ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), "aoki@example.jp"}, {ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), "北区"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text29"), "0"},             {ordertest::control<QLineEdit>(m->customerPanel(), "Text30"), "1000001"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), "1980"},       {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1), "4"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2), "1"},
    };
    for (const auto& [box, text] : boxes)
        EXPECT_EQ(box->text(), QString::fromUtf8(text)) << box->objectName().toStdString();
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "男性");
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 1)->text(), "30代前半");
    // The "42" set earlier is cleared, not kept.
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->text(), "");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "0");
    EXPECT_EQ(m->session().customer().kind, 1);
    EXPECT_TRUE(m->session().customer().birthdayDue);
    // The keys stay in their boxes.
    EXPECT_EQ(searchKey("Text23")->text(), "ﾒｿﾞﾝ");
}

TEST_F(OrderSearchTest, NoKeyOrNoMatchChangesNothing)
{
    // Loads customer 2 into the panel so the later searches have something they must not change.
    search("ﾜﾀﾞ", "", "");
    ASSERT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "2");

    // Keys made only of blanks count as no key at all. The list still shows customer 2 from
    // before, and one exclamation message explains why.
    EXPECT_EQ(search("  ", " ", ""), QStringList({"2"}));
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "検索項目を入力した上で検索を行なって下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "操作エラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);

    // A search that finds nothing empties the list down to its heading row. It leaves the panel on
    // customer 2 and adds no message.
    EXPECT_EQ(search("ﾝﾝﾝ", "", ""), QStringList());
    EXPECT_EQ(resultList()->Rows(), 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "2");
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text17")->text(), "和田 花子");
    EXPECT_EQ(msgbox::shown().size(), 1);
}

TEST_F(OrderSearchTest, EnterInAKeyBoxSearches)
{
    for (QLineEdit* box : ordertest::searchKeys(m)) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Each pass starts from a list with only its heading, so an id 2 left by the previous pass
        // cannot satisfy the check.
        resultList()->setRows(1);
        searchKey("Text20")->clear();
        searchKey("Text22")->clear();
        searchKey("Text23")->clear();
        // Each box gets a key that finds customer 2: the telephone prefix 0322, the kana ﾜﾀﾞ, or
        // the building ﾒｿﾞﾝ for the remaining box.
        box->setText(box == searchKey("Text22") ? "0322" : box == searchKey("Text20") ? "ﾜﾀﾞ" : "ﾒｿﾞﾝ");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(listedIds().contains("2"));
    }
    // Eleven is the length of the longest stored number, 09099990000.
    EXPECT_EQ(searchKey("Text22")->maxLength(), 11);
}

// A failed search is reported as a database failure, never as "no match".
TEST_F(OrderSearchTest, DatabaseFailureShowsADatabaseMessageAndKeepsTheList)
{
    // Lists customer 2, which the failing search must leave in place.
    search("ﾜﾀﾞ", "", "");
    // With the database file gone, the next search cannot read it.
    QFile::remove(file("SYSTEM.dat"));
    search("ｱｵｷ", "", "");
    ASSERT_EQ(msgbox::shown().size(), 1);
    // The Part's message, then the missing file it could not read.
    EXPECT_EQ(msgbox::shown()[0].text.section("\n\n", 0, 0),
              "データベースにエラーが発生しました。顧客情報を検索する事が出来ませんでした。");
    EXPECT_TRUE(msgbox::shown()[0].text.contains(file("SYSTEM.dat")));
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_EQ(listedIds(), QStringList({"2"}));
}

// ---------------------------------------------------------------- touch pad

TEST_F(OrderSearchTest, TheTouchPadButtonsOpenThePadAndHandTheCustomerOver)
{
    // A kana key that the pad openers must leave untouched; it is checked after the loop.
    searchKey("Text20")->setText("key");
    struct Case {
        int index;
        const char* typed;
        const char* id;
    };
    // Index 0 searches by member number, 1 by kana and 2 by telephone. Each typed key finds
    // exactly the customer whose id is expected in the panel.
    const Case cases[] = {{0, "3", "3"}, {1, "ﾜﾀﾞ", "2"}, {2, "0311110000", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // controls::indexed names element c.index of the Command43 control array.
        ordertest::control<QPushButton>(m, controls::indexed("Command43", c.index))->click();
        ASSERT_TRUE(FrmKK::loaded());
        FrmKK* pad = FrmKK::instance();
        EXPECT_EQ(pad->purpose(), FrmKK::Purpose::CustomerSearch);
        EXPECT_EQ(pad->searchKind(), c.index);
        EXPECT_TRUE(pad->isVisible());
        EXPECT_EQ(pad->Command1->text(), "検索開始");
        // The pad's typed key is its Label1[1]; Command1 (検索開始) then searches it.
        pad->Label1[1]->setText(QString::fromUtf8(c.typed));
        pad->Command1->click();
        if (c.index != 0) { // a single member number is handed over at once
            // At least one result row below the heading must exist before its cell is clicked and
            // Command3 takes it.
            ASSERT_GE(pad->List->Rows(), 2);
            pad->List->clickCell(1, 1);
            pad->Command3->click();
        }
        // Lets the closed pad's deletion happen before the panel is read and the next case opens
        // the pad again.
        forms::flushUnloaded();
        EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), c.id);
    }
    EXPECT_EQ(searchKey("Text20")->text(), "key");
}

// ---------------------------------------------------------------- key rules

TEST_F(OrderSearchTest, FilteredBoxesTakeOnlyTheirCharacters)
{
    // The window is shown and made active so that focus changes, and therefore Tab and the focus
    // checks, take effect.
    m->show();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* kept;
    };
    // What each box keeps. Text13 takes letters, digits and '-' but not '!'. Text15 takes only
    // half-width digits, so 03-1２x5 keeps 0315. Text34 and the order pad's Text3 take digits.
    // Text21 drops the hyphen. Text16 keeps ｱ, ｰ, ｯ and ﾞ but drops ｦ, ･ and 'a'.
    const Case cases[] = {
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text13"), "a-Z9!", "a-Z9"},  {ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), "03-1２x5", "0315"}, {ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), "9-9", "99"},
        {ordertest::control<QLineEdit>(m->orderPad(), "Text3"), "1a2", "12"},       {ordertest::control<QLineEdit>(m->customerPanel(), "Text21"), "2b-C", "2bC"},     {ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), "ｱｦｰｯ･ﾞa", "ｱｰｯﾞ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        c.box->clear();
        c.box->setReadOnly(false); // the tax box is shown read-only; its filter still stands
        typeText(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.kept));
        // Backspace passes the filter and removes one character, so the boxes stay editable.
        QTest::keyClick(c.box, Qt::Key_Backspace);
        EXPECT_EQ(c.box->text().size(), QString::fromUtf8(c.kept).size() - 1);
        // Enter is swallowed: it reaches neither the box nor the form.
        bool returned = false;
        auto conn = QObject::connect(c.box, &QLineEdit::returnPressed, [&] { returned = true; });
        QTest::keyClick(c.box, Qt::Key_Return);
        QObject::disconnect(conn);
        EXPECT_FALSE(returned);
        // Tab types nothing: it is left to move the focus on.
        c.box->setFocus();
        // Focus can be refused, for example by a window manager. The focus move is checked only
        // when the box really took the focus.
        const bool focused = c.box->hasFocus();
        QTest::keyClick(c.box, Qt::Key_Tab);
        // The length is unchanged from after Backspace, so Tab added no character.
        EXPECT_EQ(c.box->text().size(), QString::fromUtf8(c.kept).size() - 1);
        if (focused)
            EXPECT_FALSE(c.box->hasFocus());
    }
}

TEST_F(OrderSearchTest, ArrowsInTheMailBoxMoveToTheNeighbouringBoxes)
{
    m->show();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    ordertest::control<QLineEdit>(m->customerPanel(), "Text21")->setText("203");
    ordertest::control<QLineEdit>(m->customerPanel(), "Text18")->setText("ﾋﾞﾙ");
    ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12")->setText("メモ");
    // Each arrow from the mail box Text11 and where it must land. Left, Up and Down reach Text21,
    // Text18 and Text12. Right stays in Text11 itself.
    const std::pair<Qt::Key, fixture::TextBox> moves[] = {
        {Qt::Key_Left, ordertest::control<QLineEdit>(m->customerPanel(), "Text21")}, {Qt::Key_Up, ordertest::control<QLineEdit>(m->customerPanel(), "Text18")}, {Qt::Key_Down, ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12")}, {Qt::Key_Right, ordertest::control<QLineEdit>(m->customerPanel(), "Text11")}};
    for (const auto& [key, target] : moves) {
        SCOPED_TRACE(target->objectName().toStdString());
        // Focus is put back on Text11 before each key, so every move starts from the mail box.
        ordertest::control<QLineEdit>(m->customerPanel(), "Text11")->setFocus();
        QTest::keyClick(ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), key);
        EXPECT_TRUE(target->hasFocus());
        // A box reached by an arrow has its whole text selected. This is why the three neighbours
        // were given text first: with empty text the check could not fail.
        if (target != ordertest::control<QLineEdit>(m->customerPanel(), "Text11")) {
            EXPECT_EQ(target->selectedText(), target->text());
        }
    }
}

} // namespace
