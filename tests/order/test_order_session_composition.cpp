// Composing a line in the order session, without widgets: the menu board a
// category shows, the item, open price, noodle kind, modifiers and toppings
// of the pending line, 決定 adding it or rewriting the line under re-edit,
// and the menu number every line carries, worked out from the board alone.
#include "order/OrderSession.h"

#include "customer_panel/Points.h"
#include "menus/MenuBook.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

using order::OrderSession;
using Outcome = OrderSession::AddOutcome;

enum { Ramen = 0, Toppings = 2, Sides = 3 };

// The boards of the sample shop's categories, as far as the tests press them.
order::MenuBoard board(int category)
{
    order::MenuBoard b;
    b.category = category;
    switch (category) {
    case Ramen:
        b.kind = 1;
        b.items = {{"醤油ラーメン", "750", ""}, {"味噌ラーメン", "850", ""}, {"限定麺", "0", ""}};
        break;
    case Toppings:
        b.kind = 2;
        b.items = {{"味玉", "100", ""}, {"チャーシュー", "200", ""}};
        break;
    default:
        b.kind = 0;
        b.items = {{"餃子", "350", ""}, {"ライス", "150", ""}, {"その他", "0", ""}, {"壊れた値段", "abc", ""}};
        break;
    }
    return b;
}

// The menu as stored: the same boards, which 決定 checks its items against.
QVector<menus::MenuSlot> storedMenu(int category)
{
    QVector<menus::MenuSlot> stored;
    for (const order::BoardItem& item : board(category).items)
        stored.append({QString(), item.name, item.colour, item.price});
    return stored;
}

TEST(OrderSessionComposition, EveryLineCarriesTheMenuNumberOfTheBoardItWasChosenOn)
{
    struct Case {
        const char* name;
        int category, slot;
        int menuNumber;
    } cases[] = {
        {"first slot of the first category", Ramen, 0, 0},
        {"a noodle dish", Ramen, 1, 1},
        {"a side dish", Sides, 1, 76},
        {"an open-price side dish", Sides, 2, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        s.start(1);
        s.showBoard(board(c.category));
        s.chooseItem(c.slot, std::nullopt);
        if (c.slot == 2)
            s.chooseItem(c.slot, 500); // priced on the pad
        EXPECT_EQ(s.pendingLine().menuNumber, c.menuNumber);
        const OrderSession::AddResult added = s.addPending(false, storedMenu);
        ASSERT_EQ(added.outcome, Outcome::Added);
        EXPECT_EQ(s.lines().at(added.row).menuNumber, c.menuNumber);

        // Re-edited and its item pressed again on the board shown: the
        // board's number, not the slot's.
        ASSERT_TRUE(s.reeditLine(added.row));
        EXPECT_EQ(s.board().category, c.category);
        s.chooseItem(c.slot, std::nullopt);
        if (c.slot == 2)
            s.chooseItem(c.slot, 600);
        ASSERT_EQ(s.addPending(false, storedMenu).outcome, Outcome::Replaced);
        EXPECT_EQ(s.lines().at(added.row).menuNumber, c.menuNumber);
    }
}

TEST(OrderSessionComposition, AnOpenPriceIsAskedOnThePadAndTakenFromIt)
{
    OrderSession s;
    s.start(1);
    s.showBoard(board(Sides));
    s.chooseItem(0, std::nullopt); // 餃子 350: its price must not stick
    EXPECT_EQ(s.chooseItem(2, std::nullopt), OrderSession::ItemChoice::AsksPrice);
    EXPECT_EQ(s.pendingLine().name(), "その他");
    EXPECT_EQ(s.lastSlot(), 2);
    EXPECT_EQ(s.addPending(false, storedMenu).outcome, Outcome::AsksPrice); // 決定 before the price
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_EQ(s.chooseItem(s.lastSlot(), 1200), OrderSession::ItemChoice::Chosen);
    EXPECT_EQ(s.pendingLine().unitPrice, 1200);
    ASSERT_EQ(s.addPending(true, storedMenu).outcome, Outcome::Added);
    EXPECT_EQ(s.lines().at(1).unitPrice, 1200);
    EXPECT_EQ(s.lines().amount(), 1200);

    // A price box that is no number changes nothing.
    s.chooseItem(1, std::nullopt);
    EXPECT_THROW(s.chooseItem(3, std::nullopt), std::exception);
    EXPECT_EQ(s.pendingLine().name(), "ライス");
    EXPECT_EQ(s.pendingLine().unitPrice, 150);
}

TEST(OrderSessionComposition, ANoodleDishTakesKindModifiersAndToppingsFromTheBoards)
{
    OrderSession s;
    s.start(1);
    s.showBoard(board(Toppings));
    s.chooseItem(0, std::nullopt);
    EXPECT_EQ(s.addPending(false, storedMenu).outcome, Outcome::NoMainItem); // toppings without a dish
    s.clearPending(); // クリア

    s.setModifiers({"太麺", "細麺", "ちぢれ麺", "ネギ抜き"});
    s.showBoard(board(Ramen));
    EXPECT_TRUE(s.modifiersEnabled());
    s.chooseItem(1, std::nullopt); // 味噌ラーメン 850
    s.pressModifier(1);
    s.pressModifier(3);
    s.showBoard(board(Toppings)); // the dish stays for its toppings
    EXPECT_TRUE(s.modifiersEnabled());
    s.chooseItem(0, std::nullopt);
    s.chooseItem(1, std::nullopt);
    s.chooseItem(0, std::nullopt); // 味玉 taken off again
    EXPECT_EQ(s.pendingLine().name(), "味噌ラーメン>細麺/ネギ抜き*チャーシュー");
    EXPECT_EQ(s.pendingLine().unitPrice, 850 + 200);
    const OrderSession::AddResult added = s.addPending(false, storedMenu);
    ASSERT_EQ(added.outcome, Outcome::Added);
    const order::OrderLine& l = s.lines().at(added.row);
    EXPECT_EQ(l.dish, "味噌ラーメン");
    EXPECT_EQ(l.noodleKind, "細麺");
    EXPECT_EQ(l.modifiers, "ネギ抜き");
    EXPECT_EQ(l.dishPrice, 850);
    EXPECT_EQ(l.toppingPrice, 200);
    EXPECT_EQ(l.groupKind, 2);
    EXPECT_TRUE(s.pendingLine().name().isEmpty()); // 決定 empties the pending line

    // A plain category clears what is pending and disables the modifiers.
    s.showBoard(board(Ramen));
    s.chooseItem(0, std::nullopt);
    s.showBoard(board(Sides));
    EXPECT_FALSE(s.modifiersEnabled());
    EXPECT_TRUE(s.pendingLine().name().isEmpty());
    EXPECT_EQ(s.addPending(false, storedMenu).outcome, Outcome::NothingPending);
}

TEST(OrderSessionComposition, AReeditRewritesItsLineWhereverDeletionsMoveIt)
{
    OrderSession s;
    s.start(1);
    s.showBoard(board(Sides));
    for (int slot : {0, 1, 0}) { // 餃子, ライス, 餃子
        s.chooseItem(slot, std::nullopt);
        s.addPending(false, storedMenu);
    }
    s.incrementLine(2);
    ASSERT_TRUE(s.reeditLine(2));
    EXPECT_EQ(s.pendingLine().name(), "ライス");
    EXPECT_EQ(s.editRow(), 2);
    s.removeLine(1); // the line under re-edit moves up
    EXPECT_EQ(s.editRow(), 1);
    const OrderSession::AddResult rewritten = s.addPending(false, storedMenu);
    EXPECT_EQ(rewritten.outcome, Outcome::Replaced);
    EXPECT_EQ(rewritten.row, 1);
    EXPECT_EQ(s.lines().at(1).quantity, 1); // back to one
    EXPECT_EQ(s.lines().size(), 2);

    // The line under re-edit deleted: 決定 adds the pending line anew.
    ASSERT_TRUE(s.reeditLine(2));
    s.removeLine(2);
    EXPECT_EQ(s.editRow(), 0);
    EXPECT_EQ(s.addPending(false, storedMenu).outcome, Outcome::Added);
    EXPECT_EQ(s.lines().size(), 2);

    // The point discount is no menu line; a stored order is not re-edited.
    order::OrderLine discount;
    discount.name = order::OrderLines::kPointDiscountName;
    discount.unitPrice = -10;
    s.addLine(discount);
    EXPECT_FALSE(s.reeditLine(3));
    ASSERT_TRUE(s.beginCommit());
    s.markStored();
    EXPECT_FALSE(s.reeditLine(1));
    EXPECT_EQ(s.editRow(), 0);

    // A new order (全てクリア) starts without lines or pending line, on the
    // board the pad still shows.
    s.start(1);
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_TRUE(s.pendingLine().name().isEmpty());
    EXPECT_EQ(s.board().category, Sides);
    s.chooseItem(1, std::nullopt);
    EXPECT_EQ(s.pendingLine().menuNumber, 76);
}

TEST(OrderSessionComposition, CategoriesAreReadOnceAndKeptFromOrderToOrder)
{
    OrderSession s;
    s.setCategories({{"ラーメン", 1}, {"トッピング", 2}, {"壊れた種類", std::nullopt}});
    s.start(1);
    s.start(1);
    EXPECT_EQ(s.category(0), (order::MenuCategory{"ラーメン", 1}));
    EXPECT_EQ(s.category(1).kind, 2);
    EXPECT_FALSE(s.category(2).kind);
    for (int beyond : {-1, 3, 4})
        EXPECT_EQ(s.category(beyond), order::MenuCategory{}) << beyond;
}

// The menu groups as read: only those with a button count, a kind that is no
// number shows no board, and the slots are read only for a board shown.
TEST(OrderSessionComposition, ACategoryShowsItsSlotsOnlyWithANameAndANumberKind)
{
    OrderSession s;
    const QStringList names = s.setCategories(
        {{"1", "ラーメン", "1"}, {"2", "", "0"}, {"3", "壊れた種類", "x"}, {"4", "一品", "0"}, {"5", "飲物", "0"},
         {"6", "ボタンなし", "0"}},
        5);
    EXPECT_EQ(names, (QStringList{"ラーメン", "", "壊れた種類", "一品", "飲物"}));
    EXPECT_EQ(s.category(5), order::MenuCategory{});
    for (int refused : {1, 2, 5}) {
        bool read = false;
        EXPECT_FALSE(s.showCategory(refused, [&](int) {
            read = true;
            return QVector<menus::MenuSlot>{};
        }).shown) << refused;
        EXPECT_FALSE(read) << refused;
    }
    ASSERT_TRUE(s.showCategory(3, [](int c) {
        EXPECT_EQ(c, 3);
        return QVector<menus::MenuSlot>{{"1", "餃子", "", "350"}};
    }).shown);
    EXPECT_EQ(s.board().category, 3);
    EXPECT_EQ(s.board().kind, 0);
    EXPECT_EQ(s.board().item(0), (order::BoardItem{"餃子", "350", ""}));
    EXPECT_EQ(s.board().menuNumber(0), 75);
}

// その他 pressed and priced on the pad.
void priceOpenItem(OrderSession& s, int price)
{
    s.chooseItem(2, std::nullopt);
    s.chooseItem(2, price);
}

// An order never pays money out: a line that lowers the total below 0 is
// refused and changes nothing. The point discount gives way to a return, so
// it never counts against one.
TEST(OrderSessionComposition, ALineThatTakesTheTotalBelowZeroIsRefused)
{
    struct Case {
        const char* name;
        std::vector<int> before; // pad prices of the open-price item, added first
        int price;               // then this one
        Outcome outcome;
    } cases[] = {
        {"a return alone", {}, -200, Outcome::BelowZero},
        {"a return the items cover", {350}, -200, Outcome::Added},
        {"a return to exactly 0", {200}, -200, Outcome::Added},
        {"a return beyond the items", {150}, -200, Outcome::BelowZero},
        {"an item on an order already below 0 is no return", {}, 100, Outcome::Added},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        s.start(1);
        s.showBoard(board(Sides));
        for (int p : c.before) {
            priceOpenItem(s, p);
            ASSERT_EQ(s.addPending(true, storedMenu).outcome, Outcome::Added);
        }
        if (c.price > 0) { // an order left below 0 by a line added behind the rule
            order::OrderLine minus;
            minus.name = "その他";
            minus.unitPrice = -500;
            s.addLine(minus);
        }
        const qint64 amount = s.lines().amount();
        const int size = s.lines().size();
        priceOpenItem(s, c.price);
        EXPECT_EQ(s.addPending(true, storedMenu).outcome, c.outcome);
        if (c.outcome == Outcome::BelowZero) {
            EXPECT_EQ(s.lines().amount(), amount);
            EXPECT_EQ(s.lines().size(), size);
            EXPECT_EQ(s.pendingLine().unitPrice, c.price); // still there to see or clear
        }
    }

    // A re-edit may not turn a line into a return beyond the items either.
    OrderSession s;
    s.start(1);
    s.showBoard(board(Sides));
    for (int p : {300, 100}) {
        priceOpenItem(s, p);
        s.addPending(true, storedMenu);
    }
    ASSERT_TRUE(s.reeditLine(2));
    priceOpenItem(s, -400);
    EXPECT_EQ(s.addPending(true, storedMenu).outcome, Outcome::BelowZero);
    EXPECT_EQ(s.lines().amount(), 400);
    priceOpenItem(s, -300);
    EXPECT_EQ(s.addPending(true, storedMenu).outcome, Outcome::Replaced);
    EXPECT_EQ(s.lines().amount(), 0);

    // Used points shrink before the return: only the items count.
    OrderSession p;
    p.start(1);
    p.changeCustomer({.number = 1, .balance = 1000});
    p.showBoard(board(Sides));
    p.chooseItem(0, std::nullopt); // 餃子 350
    p.addPending(false, storedMenu);
    ASSERT_EQ(p.usePoints(300 * points::kScale), OrderSession::PointsUse::Used);
    p.addPointDiscount();
    priceOpenItem(p, -200);
    EXPECT_EQ(p.addPending(true, storedMenu).outcome, Outcome::Added);
    EXPECT_EQ(p.lines().amount(), 0);
}


// ---- the row chosen on the order pad

// A new order of s with the side dishes 餃子, ライス, 餃子 as lines 1 to 3.
void startWithThreeLines(OrderSession& s)
{
    s.start(1);
    s.showBoard(board(Sides));
    for (int slot : {0, 1, 0}) {
        s.chooseItem(slot, std::nullopt);
        s.addPending(false, storedMenu);
    }
}

TEST(OrderSessionComposition, DeletingTheChosenLineChoosesTheLineAboveIt)
{
    using Deletion = OrderSession::Deletion;
    OrderSession s;
    startWithThreeLines(s);
    std::vector<int> lifted;
    auto lift = [&](int row) {
        // The pad lifts its rows while the line is still there.
        EXPECT_EQ(s.lines().size(), 3 - int(lifted.size()));
        lifted.push_back(row);
    };
    EXPECT_EQ(s.removeChosenLine(lift), Deletion::NoneChosen);

    EXPECT_TRUE(s.selectRow(3));
    EXPECT_EQ(s.removeChosenLine(lift), Deletion::Deleted);
    EXPECT_EQ(s.chosenLine(), 2);
    EXPECT_EQ(s.selectedRow(), 2);
    EXPECT_EQ(s.nextLineRow(), 3);
    EXPECT_EQ(s.removeChosenLine(lift), Deletion::Deleted);
    // The first line stays chosen once deleted; 消去 then drops the choice.
    EXPECT_EQ(s.removeChosenLine(lift), Deletion::Deleted);
    EXPECT_EQ(lifted, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_EQ(s.chosenLine(), 1);
    EXPECT_EQ(s.removeChosenLine(lift), Deletion::Dropped);
    EXPECT_EQ(s.chosenLine(), 0);

    // A touch below the lines chooses no line; a number given from outside
    // that names no line is dropped too.
    startWithThreeLines(s);
    EXPECT_FALSE(s.selectRow(4));
    EXPECT_EQ(s.chosenLine(), 0);
    s.chooseLineToDelete(-1);
    EXPECT_EQ(s.removeChosenLine(lift), Deletion::Dropped);
    EXPECT_EQ(s.lines().size(), 3);

    // A stored order keeps its lines, and a new order chooses nothing.
    s.selectRow(2);
    ASSERT_TRUE(s.beginCommit());
    s.markStored();
    EXPECT_EQ(s.removeChosenLine(lift), Deletion::NotComposing);
    EXPECT_EQ(s.lines().size(), 3);
    s.start(1);
    EXPECT_EQ(s.chosenLine(), 0);
    EXPECT_EQ(s.selectedRow(), 0);
}

TEST(OrderSessionComposition, PlusOneCountsTheSelectedLineElseTheLast)
{
    OrderSession s;
    s.start(1);
    EXPECT_EQ(s.rowToIncrement(), 0);
    startWithThreeLines(s);
    EXPECT_EQ(s.rowToIncrement(), 3);
    s.selectRow(1);
    EXPECT_EQ(s.rowToIncrement(), 1);
    s.selectRow(0); // the heading
    EXPECT_EQ(s.rowToIncrement(), 3);
}

TEST(OrderSessionComposition, ADoubleClickSelectsTheLineItTakesBack)
{
    using Reedit = OrderSession::Reedit;
    OrderSession s;
    startWithThreeLines(s);
    EXPECT_EQ(s.reeditRow(2), Reedit::Reediting);
    EXPECT_EQ(s.selectedRow(), 2);
    EXPECT_EQ(s.pendingLine().name(), "ライス");
    EXPECT_EQ(s.reeditRow(5), Reedit::NoLine);
    EXPECT_EQ(s.selectedRow(), 0);
    EXPECT_EQ(s.reeditRow(0), Reedit::NoRow);
}

} // namespace

namespace {

// Customer 1's 餃子 with 50 of their 100 points used: the discount is line 2.
void startWithDiscount(OrderSession& s)
{
    s.start(1);
    s.changeCustomer({.number = 1, .balance = 100});
    s.showBoard(board(Sides));
    s.chooseItem(0, std::nullopt);
    s.addPending(false, storedMenu);
    ASSERT_EQ(s.usePoints(50 * points::kScale), OrderSession::PointsUse::Used);
    s.addPointDiscount();
}

// The order holds 確定 exactly while a line is taken back: each way a re-edit
// ends leaves the order ready to commit, and a row with no menu line (the
// point discount, below the lines) takes nothing back.
TEST(OrderSessionComposition, OnlyALineTakenBackHoldsTheCommit)
{
    struct Case {
        const char* name;
        int row; // double clicked: 1 餃子, 2 the point discount, 3 ライス, 5 below the lines
        bool takesBack;
        std::function<void(OrderSession&)> then;
        qint64 total;
    };
    const Case cases[] = {
        {"the line deleted", 1, true, [](OrderSession& s) { s.removeLine(1); }, 150 - 50},
        {"クリア", 3, true, [](OrderSession& s) { s.clearPending(); }, 500 - 50},
        {"a plain category", 3, true, [](OrderSession& s) { s.showBoard(board(Sides)); }, 500 - 50},
        {"the point discount", 2, false, [](OrderSession&) {}, 500 - 50},
        {"below the lines", 5, false, [](OrderSession&) {}, 500 - 50},
        {"written again", 3, true, [](OrderSession& s) { s.addPending(false, storedMenu); }, 500 - 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSession s;
        ASSERT_NO_FATAL_FAILURE(startWithDiscount(s));
        s.chooseItem(1, std::nullopt); // ライス
        s.addPending(false, storedMenu);
        ASSERT_TRUE(s.readyToCommit());

        EXPECT_EQ(s.reeditRow(c.row) == OrderSession::Reedit::Reediting, c.takesBack);
        EXPECT_EQ(s.isReediting(), c.takesBack);
        EXPECT_EQ(s.readyToCommit(), !c.takesBack);
        c.then(s);
        EXPECT_FALSE(s.isReediting());
        EXPECT_TRUE(s.readyToCommit());
        EXPECT_EQ(s.lines().amount(), c.total);
    }

    // A re-edit begun before ends at a double click on the discount.
    OrderSession s;
    ASSERT_NO_FATAL_FAILURE(startWithDiscount(s));
    ASSERT_EQ(s.reeditRow(1), OrderSession::Reedit::Reediting);
    EXPECT_EQ(s.reeditRow(2), OrderSession::Reedit::NoLine);
    EXPECT_FALSE(s.isReediting());
    EXPECT_TRUE(s.readyToCommit());
}

// The line under re-edit is the one 決定 rewrites, wherever the discount's
// going moves it: another customer takes the points' line away.
TEST(OrderSessionComposition, AReeditFollowsItsLineWhenTheDiscountGoes)
{
    OrderSession s;
    ASSERT_NO_FATAL_FAILURE(startWithDiscount(s));
    s.chooseItem(1, std::nullopt); // ライス, line 3
    s.addPending(false, storedMenu);
    ASSERT_EQ(s.reeditRow(3), OrderSession::Reedit::Reediting);
    s.changeCustomer({.number = 2, .balance = 0});
    EXPECT_EQ(s.editRow(), 2);
    s.chooseItem(0, std::nullopt); // ライス becomes 餃子
    const OrderSession::AddResult rewritten = s.addPending(false, storedMenu);
    EXPECT_EQ(rewritten.outcome, Outcome::Replaced);
    EXPECT_EQ(rewritten.row, 2);
    ASSERT_EQ(s.lines().size(), 2);
    EXPECT_EQ(s.lines().at(1).name, "餃子");
    EXPECT_EQ(s.lines().at(2).name, "餃子");
}

} // namespace
