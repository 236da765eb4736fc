// Composing lines with the menu buttons and adding them to the order grid.
#include "order/FrmTen.h"
#include "order/HistoryWatch.h"
#include "order/OrderScreen.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include <QStringList>

using namespace ordertest;

using OrderComposition = OrderScreenTest;

TEST_F(OrderComposition, NoodleDishWithKindModifierAndTwoToppingsMakesOneLine)
{
    category(Ramen);
    item(0); // 醤油ラーメン 750
    modifier(0); // 太麺
    modifier(3); // ネギ抜き
    category(Toppings);
    item(0); // 味玉 100
    item(4); // のり 50
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "醤油ラーメン>太麺/ネギ抜き*味玉*のり");
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "900");

    add();
    ASSERT_EQ(lines(), 1);
    const QStringList expected = {"1", "醤油ラーメン>太麺/ネギ抜き*味玉*のり", "900", "1", "900", "醤油ラーメン",
                                  "太麺", "ネギ抜き", "味玉*のり", "750", "150", "0", "2", "54"};
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(cell(1, c), expected[c]) << "column " << c;
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "900");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text4")->text(), "1");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text3")->text(), "81");
    EXPECT_TRUE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    EXPECT_TRUE(ordertest::control<QLabel>(f->menuPad(), "Label3")->text().isEmpty());
    EXPECT_TRUE(ordertest::control<QLabel>(f->menuPad(), "Label16")->text().isEmpty());
}

TEST_F(OrderComposition, ToppingsAndModifiersToggle)
{
    category(Tsukemen);
    item(0); // つけ麺 850
    modifier(0);
    modifier(1); // a second kind replaces the first
    modifier(1); // and pressing it again keeps it
    modifier(3);
    modifier(4);
    modifier(5);
    modifier(3); // the first of three modifiers off
    category(Toppings);
    item(0); // 味玉 100
    item(1); // チャーシュー 200
    item(0); // 味玉 off again
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "つけ麺>細麺/ニンニク抜き,メンマ抜き*チャーシュー");
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "1050");
    item(1); // the last topping off
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "つけ麺>細麺/ニンニク抜き,メンマ抜き");
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "850");
}

TEST_F(OrderComposition, PlainCategoryClearsTheDishAndToppingCategoryKeepsIt)
{
    category(Ramen);
    item(1); // 味噌ラーメン
    modifier(2);
    category(Toppings);
    EXPECT_EQ(f->session().pendingLine().dishName, "味噌ラーメン");
    EXPECT_EQ(f->session().pendingLine().noodleKind, "ちぢれ麺");
    EXPECT_TRUE(ordertest::control<QPushButton>(f->menuPad(), "Command3", 5)->isEnabled());
    category(Sides);
    EXPECT_TRUE(f->session().pendingLine().dishName.isEmpty());
    EXPECT_TRUE(f->session().pendingLine().noodleKind.isEmpty());
    EXPECT_TRUE(ordertest::control<QLabel>(f->menuPad(), "Label3")->text().isEmpty());
    EXPECT_FALSE(ordertest::control<QPushButton>(f->menuPad(), "Command3", 5)->isEnabled());
    item(0);
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "餃子");
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "350");
    EXPECT_EQ(f->session().pendingLine().menuNumber, 75);
}

TEST_F(OrderComposition, PressedCategoryTurnsGreyAndShowsItsItems)
{
    category(Drinks);
    EXPECT_EQ(ui::backColor(ordertest::control<QPushButton>(f->menuPad(), "Command1", Drinks)), QColor(128, 128, 128));
    EXPECT_EQ(ui::backColor(ordertest::control<QPushButton>(f->menuPad(), "Command1", Ramen)), ui::buttonFace());
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0)->text(), "生ビール");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->menuPad(), "Text25", 0)->text(), "550");
    EXPECT_TRUE(ordertest::control<QPushButton>(f->menuPad(), "Command2", 7)->text().isEmpty());
    EXPECT_EQ(FrmMain::instance()->session().board().category, Drinks);
}

TEST_F(OrderComposition, AddWithoutDishInNoodleOrToppingCategoryWarns)
{
    category(Toppings);
    item(0);
    add();
    EXPECT_EQ(lines(), 0);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "メインになるメニューが選択されていません。\nメニューから項目を選択して下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");

    msgbox::clearShown();
    category(Sides);
    add(); // nothing pending in a plain category: nothing at all
    EXPECT_EQ(lines(), 0);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(OrderComposition, EmptySlotChoosesNothing)
{
    category(Sides);
    item(0);
    item(20); // empty slot
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "餃子");
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "350");
    category(Toppings);
    category(Ramen);
    item(0);
    category(Toppings);
    item(20);
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "醤油ラーメン");
}

TEST_F(OrderComposition, PriceBeyondAWholeNumberIsReportedNotWrapped)
{
    exec("SYSTEM.dat", "UPDATE MENU SET MENMON = 3000000000 WHERE MENID = 75"); // 餃子
    category(Sides);
    item(0);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為、オーダーを初期化出来ませんでした。");
    EXPECT_EQ(f->session().pendingLine().unitPrice, 0);
    EXPECT_TRUE(ordertest::control<QLabel>(f->menuPad(), "Label3")->text().isEmpty());
}

TEST_F(OrderComposition, OpenPriceItemIsPricedOnTheTenKeyPad)
{
    category(Sides);
    item(0); // 餃子 350 first: its price must not stick to the next item
    item(7); // その他, price 0
    ASSERT_TRUE(FrmTen::loaded());
    EXPECT_TRUE(FrmTen::instance()->awaited());
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label3")->text(), "その他");
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "0");

    FrmTen* pad = FrmTen::instance();
    for (int key : {3, 4, 0, 0}) // 1 2 0 0
        pad->Command1[key]->click();
    EXPECT_EQ(pad->Text1->text(), "1,200");
    pad->Command2->click();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "1200");

    add();
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(cell(1, 1), "その他");
    EXPECT_EQ(cell(1, 2), "1200");
    EXPECT_EQ(cell(1, 4), "1200");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "1,200");
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text3")->text(), "109");
}

TEST_F(OrderComposition, OpenPriceAddWithoutPriceOpensThePadAgain)
{
    category(Sides);
    item(7);
    FrmTen::instance()->close(); // closed without a number
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());

    add();
    EXPECT_EQ(lines(), 0);
    EXPECT_TRUE(FrmTen::loaded());
    EXPECT_TRUE(FrmTen::instance()->awaited());
    FrmTen::instance()->Command1[7]->click(); // 5
    FrmTen::instance()->Command1[0]->click(); // 0
    FrmTen::instance()->Command2->click();
    add();
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(cell(1, 2), "50");
}

// The guests edit of the day history (F8) and the price of an open-price
// item share the ten-key pad: the number confirmed goes only to the request
// that has the pad, whichever came first.
TEST_F(OrderComposition, ThePadAnswersOnlyTheRequestThatHasIt)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USENO, USETAX, USEJUB, USEPEP, USEC2, USEC3)"
                    " VALUES (9001, '2026/12/11', '11:15:00', '青木 一郎', 2, 800, 0, 3, 1, 1)");
    auto guestsKey = [this] {
        ordertest::listToday(f); // the day's history
        pressOnHistoryRow(f, 9001, Qt::Key_F8);
        ASSERT_TRUE(FrmTen::loaded());
    };
    auto confirm = [](std::initializer_list<int> keys) {
        for (int key : keys)
            FrmTen::instance()->Command1[key]->click();
        FrmTen::instance()->Command2->click();
        forms::flushUnloaded();
    };
    auto guests = [this] { return q("USE.dat", "SELECT USEPEP FROM USE WHERE USEID = 9001").toInt(); };

    // Guests asked first, then an open-price item: the item has the pad.
    guestsKey();
    category(Sides);
    item(7); // その他, open price
    EXPECT_EQ(f->desk().history().guestEditRow(), 0); // the guests edit is dropped
    EXPECT_EQ(FrmTen::instance()->Text1->text(), "0");
    confirm({10, 0, 0}); // 8 0 0
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "800");
    EXPECT_EQ(guests(), 3);
    EXPECT_EQ(f->desk().history().guestEditRow(), 0); // nothing left for the guests door to store
    add();
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(cell(1, 4), "800");

    // An open-price item first, then the guests: the history row has the pad.
    item(7);
    ASSERT_TRUE(FrmTen::loaded());
    guestsKey();
    confirm({6}); // 4
    EXPECT_FALSE(FrmTen::loaded());
    EXPECT_EQ(guests(), 4);
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "0");
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(OrderComposition, APriceTypedForAnEarlierItemNeverPricesTheNextOne)
{
    category(Sides);
    item(7); // その他, open price: 500 typed
    for (int key : {7, 0, 0})
        FrmTen::instance()->Command1[key]->click();
    FrmTen::instance()->Command2->click();
    forms::flushUnloaded();
    ASSERT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "500");

    // The operator picks その他 again, then changes their mind: the pad is
    // closed without a number and 餃子 (350) is chosen instead.
    item(7);
    ASSERT_TRUE(FrmTen::loaded());
    FrmTen::instance()->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTen::loaded());
    item(0);
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "350");

    // Likewise with the pad still open: an item pressed on the screen keeps its price.
    item(7);
    ASSERT_TRUE(FrmTen::loaded());
    item(0);
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "350");
    add();
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(cell(1, 1), "餃子");
    EXPECT_EQ(cell(1, 4), "350");
}

TEST_F(OrderComposition, OpenPriceNoodleDishAddsTheToppings)
{
    // An open-price dish in a noodle-choice category.
    exec("SYSTEM.dat", "UPDATE MENU SET MENMON = 0 WHERE MENID = 7");
    category(Ramen);
    item(7); // 五目ラーメン, open price
    FrmTen* pad = FrmTen::instance();
    for (int key : {7, 0, 0}) // 5 0 0
        pad->Command1[key]->click();
    pad->Command2->click();
    category(Toppings);
    item(1); // チャーシュー 200
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "700");
    add();
    EXPECT_EQ(cell(1, 2), "700");
    EXPECT_EQ(cell(1, 9), "500");
    EXPECT_EQ(cell(1, 10), "200");
}

TEST_F(OrderComposition, ClearEmptiesThePendingLineOnly)
{
    addItem(Sides, 0);
    category(Ramen);
    item(0);
    modifier(0);
    ordertest::control<QPushButton>(f->menuPad(), "Command28")->click();
    EXPECT_TRUE(ordertest::control<QLabel>(f->menuPad(), "Label3")->text().isEmpty());
    EXPECT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "0");
    EXPECT_TRUE(f->session().pendingLine().noodleKind.isEmpty());
    EXPECT_TRUE(ordertest::control<QPushButton>(f->menuPad(), "Command3", 0)->isEnabled());
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text(), "350");
}

TEST_F(OrderComposition, LongLineNamesGetTallerRows)
{
    struct Case {
        int length;
        int twips;
    };
    for (const Case& c : {Case{26, 400}, Case{27, 500}, Case{53, 500}, Case{54, 750}, Case{81, 1000}}) {
        exec("SYSTEM.dat", QString("UPDATE MENU SET MENNAM = '%1' WHERE MENID = 76").arg(QString(c.length, QChar(u'麺'))));
        addItem(Sides, 1);
        EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->rowHeight(lines()), ui::tw(c.twips)) << c.length;
    }
}

// ▼ and ▲ change the order's guests, never below 1, and the box shows
// what the order holds; the box's own text is no guest count.
TEST_F(OrderComposition, GuestsNeverGoBelowOne)
{
    QLineEdit* box = ordertest::control<QLineEdit>(f->pointsBox(), "Text31");
    QPushButton* down = ordertest::control<QPushButton>(f->pointsBox(), "Command27", 0);
    QPushButton* up = ordertest::control<QPushButton>(f->pointsBox(), "Command27", 1);
    struct Case {
        qint64 before;
        QPushButton* press;
        qint64 after;
    };
    for (const Case& c : {Case{2, down, 1}, Case{1, down, 1}, Case{0, down, 1}, Case{1, up, 2}, Case{0, up, 1}}) {
        SCOPED_TRACE(QString("%1 %2").arg(c.before).arg(c.press == up ? "up" : "down").toStdString());
        // A new order (全てクリア) starts with the shop's guests.
        Module1::gSettings.defaultGuests = c.before;
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        ASSERT_EQ(f->session().guests(), c.before);
        EXPECT_EQ(box->text(), QString::number(c.before));
        c.press->click();
        EXPECT_EQ(f->session().guests(), c.after);
        EXPECT_EQ(box->text(), QString::number(c.after));
    }
    EXPECT_TRUE(box->isReadOnly());
    box->setText("5");
    up->click();
    EXPECT_EQ(f->session().guests(), 2);
    EXPECT_EQ(box->text(), "2");
}

TEST_F(OrderComposition, SavedOrderTakesNoLinesUntilANewOrder)
{
    addItem(Sides, 0);
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "高橋　健一"));
    ASSERT_TRUE(f->session().isStored());
    category(Sides); // a category press on a saved order starts a new one
    EXPECT_TRUE(FrmMain::instance()->session().isComposing());
    EXPECT_EQ(lines(), 0);

    addItem(Sides, 1);
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "高橋　健一"));
    ASSERT_TRUE(f->session().isStored());
    item(0);
    add(); // nothing appended to a saved order
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(names(), QStringList{"ライス"});

    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    EXPECT_TRUE(FrmMain::instance()->session().isComposing());
    EXPECT_EQ(lines(), 0);
    EXPECT_TRUE(ordertest::control<QLineEdit>(f->orderPad(), "Text19")->text().isEmpty());
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    EXPECT_FALSE(ordertest::control<QPushButton>(f->pointsBox(), "Command34")->isEnabled());
    EXPECT_EQ(FrmMain::instance()->session().orderType(), 5);
    EXPECT_TRUE(FrmMain::instance()->session().staff().isEmpty());
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0)->text(), "醤油ラーメン");
    addItem(Sides, 0);
    EXPECT_EQ(names(), QStringList{"餃子"});
}

// A price typed on the ten-key pad may be negative (a return), but an order
// never pays money out: a line that would take the total below 0 is refused
// in those words, whether or not points were used, and the order stays as it
// was.
using OpenPriceBelowZero = CommitScreenTest;

TEST_F(OpenPriceBelowZero, IsRefusedForTheTotalNotForAPointDiscount)
{
    const QString belowZero = "合計金額がマイナスになる為、この金額は入力出来ません。";
    const auto usedBefore = q("USE.dat", "SELECT COUNT(*) FROM USE").toInt();
    auto priceOnPad = [](std::initializer_list<int> keys) {
        for (int key : keys)
            FrmTen::instance()->Command1[key]->click();
        FrmTen::instance()->Command2->click();
        forms::flushUnloaded();
    };
    tap(ordertest::control<QPushButton>(f->menuPad(), "Command1", Sides));
    tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 7)); // その他, open price
    priceOnPad({4, 0, 0, 1});                                           // 2 0 0, then the sign: -200
    ASSERT_EQ(ordertest::control<QLabel>(f->menuPad(), "Label16")->text(), "-200");
    ordertest::control<QPushButton>(f->menuPad(), "Command29")->click(); // 決定
    ordertest::control<QPushButton>(f->orderPad(), "Command7")->click(); // 確定: no line to commit

    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, belowZero);
    EXPECT_TRUE(f->session().lines().isEmpty());
    EXPECT_EQ(ordertest::control<FlexGrid>(f->orderPad(), "MList1")->Rows(), 1);
    EXPECT_FALSE(ordertest::control<QPushButton>(f->orderPad(), "Command7")->isEnabled());
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(), usedBefore);

    // A return that the items cover goes in.
    msgbox::clearShown();
    addItem(Sides, 0); // 餃子 350
    tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 7));
    priceOnPad({4, 0, 0, 1});
    ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->session().lines().amount(), 150);
}

// An order left below 0 another way (the items under a return deleted) is
// not stored, and the commit says so in words about its total.
TEST_F(OpenPriceBelowZero, ACommitBelowZeroWithoutPointsNamesTheTotal)
{
    const auto usedBefore = q("USE.dat", "SELECT COUNT(*) FROM USE").toInt();
    addItem(Sides, 0); // 餃子 350
    tap(ordertest::control<QPushButton>(f->menuPad(), "Command2", 7));
    for (int key : {4, 0, 0, 1}) // -200
        FrmTen::instance()->Command1[key]->click();
    FrmTen::instance()->Command2->click();
    forms::flushUnloaded();
    ordertest::control<QPushButton>(f->menuPad(), "Command29")->click();
    f->deleteLine(1);
    ASSERT_EQ(f->session().lines().amount(), -200);
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "高橋　健一"));

    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "合計が-200円になる為、注文を保存出来ませんでした。\r\n"
                                       "注文は保存されていません。金額を直してから、もう一度確定して下さい。");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(), usedBefore);
    EXPECT_EQ(f->session().lines().size(), 1);
}

// A category's kind is read with the menu groups (at load, and again by
// 全てクリア); one that is no number shows no board, and the others work on.
TEST_F(OrderComposition, EachCategoryTakesTheKindReadWithTheMenuGroups)
{
    exec("SYSTEM.dat", "UPDATE MENUGROUP SET MEGCH = 1 WHERE MEGID = 4;" // サイド as a noodle choice
                       "UPDATE MENUGROUP SET MEGCH = 'x' WHERE MEGID = 5"); // ドリンク
    category(Sides);
    EXPECT_FALSE(ordertest::control<QPushButton>(f->menuPad(), "Command3", 0)->isEnabled()); // as loaded
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();                   // 全てクリア reads them again
    category(Sides);
    EXPECT_TRUE(ordertest::control<QPushButton>(f->menuPad(), "Command3", 0)->isEnabled());
    EXPECT_EQ(f->session().board().kind, 1);

    category(Drinks);
    EXPECT_EQ(f->session().board().category, Sides);
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command2", 0)->text(), "餃子");
    EXPECT_EQ(ordertest::control<QPushButton>(f->menuPad(), "Command1", Drinks)->text(), "ドリンク");
    category(Ramen);
    EXPECT_EQ(f->session().board().category, Ramen);
}
