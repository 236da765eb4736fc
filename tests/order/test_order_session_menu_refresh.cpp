// The menu saved while the order session shows a board, without widgets:
// the board takes the items as saved, a choice not yet added that the menu
// no longer offers as chosen goes (and is given), anything else that is
// pending stays, and lines already added keep what staff confirmed.
#include "order/OrderSession.h"

#include "menus/MenuBook.h"

#include <QMap>
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include <stdexcept>

namespace {

using order::MenuItemChange;
using order::OrderSession;

enum { Ramen = 0, Toppings = 2, Sides = 3 };

// The stored menu, category by category, slot k the k-th row.
struct Menu {
    QMap<int, QVector<menus::MenuSlot>> stored = {
        {Ramen, {{"0", "醤油ラーメン", "", "750"}, {"1", "味噌ラーメン", "", "850"}}},
        {Toppings, {{"50", "味玉", "", "100"}, {"51", "チャーシュー", "", "200"}}},
        {Sides,
         {{"75", "餃子", "", "350"}, {"76", "ライス", "", "150"}, {"77", "その他", "", "0"}, {"78", "杏仁豆腐", "", "250"}}},
    };
    QVector<int> reads;

    std::function<QVector<menus::MenuSlot>(int)> reader()
    {
        return [this](int c) {
            reads << c;
            return stored.value(c);
        };
    }
    void set(int c, int k, const QString& name, const QString& price)
    {
        stored[c][k].name = name;
        stored[c][k].price = price;
    }
};

// Category c pressed on s, its board read from menu.
void press(OrderSession& s, Menu& menu, int c)
{
    s.setCategories({{"ラーメン", 1}, {"つけ麺", 1}, {"トッピング", 2}, {"サイド", 0}, {"ドリンク", 0}});
    ASSERT_TRUE(s.showCategory(c, [&menu](int read) { return menu.stored.value(read); }).shown);
}

// The choices of the cases: side k; dish k of the ramen with the toppings
// pressed in turn (a second press takes one off); the open-price side,
// which opens the price pad.
using Choice = std::function<void(OrderSession&, Menu&)>;
Choice side(int k)
{
    return [k](OrderSession& s, Menu& m) {
        press(s, m, Sides);
        s.chooseItem(k, std::nullopt);
    };
}
Choice ramen(int k, std::initializer_list<int> toppingPresses)
{
    const QVector<int> presses(toppingPresses);
    return [k, presses](OrderSession& s, Menu& m) {
        press(s, m, Ramen);
        s.chooseItem(k, std::nullopt);
        press(s, m, Toppings);
        for (int t : presses)
            s.chooseItem(t, std::nullopt);
    };
}
Choice openPriceSide()
{
    return [](OrderSession& s, Menu& m) {
        press(s, m, Sides);
        ASSERT_EQ(s.chooseItem(2, std::nullopt), OrderSession::ItemChoice::AsksPrice);
    };
}
using Save = std::function<void(Menu&)>;
Save saved(int c, int k, const QString& name, const QString& price)
{
    return [=](Menu& m) { m.set(c, k, name, price); };
}
// The item of slot k of category c saved into slot toK of category toC
// instead (over what it held), its own slot emptied.
Save moved(int c, int k, int toC, int toK)
{
    return [=](Menu& m) {
        const menus::MenuSlot item = m.stored[c][k];
        m.set(toC, toK, item.name, item.price);
        m.set(c, k, "", "0");
    };
}

struct MenuCase {
    const char* what;
    Choice choose; // the board left shown is the last pressed
    Save save;
    QVector<MenuItemChange> changes;
    QString pendingAfter; // the pending line's name after the save
    int priceAfter;
};

// One rule for every door that checks a choice on the menu saved since.
std::vector<MenuCase> menuCases()
{
    return {
        {"a side dish repriced", side(0), saved(Sides, 0, "餃子", "400"), {{"餃子", 350, 400}}, "", 0},
        {"a side dish deleted", side(0), saved(Sides, 0, "", "0"), {{"餃子", 350, std::nullopt}}, "", 0},
        {"a side dish's slot given to another item", side(0), saved(Sides, 0, "焼売", "350"),
         {{"餃子", 350, std::nullopt}}, "", 0},
        {"another slot of the board repriced", side(0), saved(Sides, 1, "ライス", "200"), {}, "餃子", 350},
        {"an item whose price is no number now", side(1), saved(Sides, 1, "ライス", "abc"),
         {{"ライス", 150, std::nullopt}}, "", 0},
        {"the dish repriced while the toppings' board shows", ramen(1, {0}), saved(Ramen, 1, "味噌ラーメン", "900"),
         {{"味噌ラーメン", 850, 900}}, "", 0},
        {"a topping repriced", ramen(0, {0, 1}), saved(Toppings, 1, "チャーシュー", "250"),
         {{"チャーシュー", 200, 250}}, "", 0},
        {"a topping taken off again, then repriced", ramen(0, {1, 0, 1}), saved(Toppings, 1, "チャーシュー", "250"),
         {}, "醤油ラーメン*味玉", 850},
        {"an open price pending on the pad, another slot changed", openPriceSide(), saved(Sides, 0, "", "0"), {},
         "その他", 0},
        {"an open price pending on the pad, its item given a price", openPriceSide(),
         saved(Sides, 2, "その他", "500"), {{"その他", 0, 500}}, "", 0},
        {"a side dish moved to another slot", side(0), moved(Sides, 0, Sides, 1), {{"餃子", 350, 350, true}}, "", 0},
        {"a dish moved to another category", ramen(1, {0}), moved(Ramen, 1, Sides, 0),
         {{"味噌ラーメン", 850, 850, true}}, "", 0},
        {"a topping moved and repriced", ramen(0, {1}), [](Menu& m) {
             moved(Toppings, 1, Toppings, 0)(m);
             m.set(Toppings, 0, "チャーシュー", "250");
         },
         {{"チャーシュー", 200, 250, true}}, "", 0},
    };
}

// A line added first, then the choice, then the save: the line keeps its
// item's name and price whatever the save did.
void chooseThenSave(OrderSession& s, Menu& menu, const MenuCase& c)
{
    s.start(1);
    press(s, menu, Sides);
    s.chooseItem(3, std::nullopt);
    ASSERT_EQ(s.addPending(false, menu.reader()).outcome, OrderSession::AddOutcome::Added);
    c.choose(s, menu);
    menu.set(Sides, 3, "杏仁豆腐", "300"); // the added line's item is repriced as well
    c.save(menu);
}

// Each case on a session of its own, its choice made and the menu saved.
void forEachCase(const std::function<void(const MenuCase&, OrderSession&, Menu&)>& check)
{
    for (const MenuCase& c : menuCases()) {
        SCOPED_TRACE(c.what);
        Menu menu;
        OrderSession s;
        chooseThenSave(s, menu, c);
        check(c, s, menu);
    }
}

void expectAddedLineKept(const OrderSession& s)
{
    ASSERT_GE(s.lines().size(), 1);
    EXPECT_EQ(s.lines().at(1).name, "杏仁豆腐");
    EXPECT_EQ(s.lines().at(1).unitPrice, 250);
}

void expectBoardShows(const OrderSession& s, Menu& menu, int category)
{
    for (int k = 0; k < menu.stored[category].size(); ++k)
        EXPECT_EQ(s.board().item(k), (order::BoardItem{menu.stored[category][k].name, menu.stored[category][k].price, ""}));
}

TEST(OrderSessionMenuRefresh, AChoiceTheMenuNoLongerOffersAsChosenGoesAndIsGiven)
{
    forEachCase([](const MenuCase& c, OrderSession& s, Menu& menu) {
        const int shown = s.board().category;
        const int lastSlot = s.lastSlot();

        EXPECT_EQ(s.refreshMenu(menu.reader()), c.changes);
        EXPECT_EQ(s.pendingLine().name(), c.pendingAfter);
        EXPECT_EQ(s.pendingLine().unitPrice, c.priceAfter);
        EXPECT_EQ(s.board().category, shown);
        EXPECT_EQ(s.lastSlot(), lastSlot);
        expectBoardShows(s, menu, shown);
        ASSERT_EQ(s.lines().size(), 1);
        expectAddedLineKept(s);
    });
}

// 決定 on a menu saved since the choice (on another counter, unseen until
// now): the choice goes as a refresh would drop it and nothing is added;
// otherwise the line is added as pending.
TEST(OrderSessionMenuRefresh, DecideChecksTheChoiceOnTheMenuAsReadNow)
{
    forEachCase([](const MenuCase& c, OrderSession& s, Menu& menu) {
        const QString pending = s.pendingLine().name();
        const int price = s.pendingLine().unitPrice;
        const int shown = s.board().category;

        const OrderSession::AddResult added = s.addPending(true, menu.reader()); // a price pad open for 0
        EXPECT_EQ(added.changes, c.changes);
        expectAddedLineKept(s);
        if (c.changes.isEmpty()) {
            ASSERT_EQ(added.outcome, OrderSession::AddOutcome::Added);
            EXPECT_EQ(s.lines().at(added.row).name, pending);
            EXPECT_EQ(s.lines().at(added.row).unitPrice, price);
            return;
        }
        EXPECT_EQ(added.outcome, OrderSession::AddOutcome::MenuChanged);
        EXPECT_EQ(s.lines().size(), 1);
        EXPECT_EQ(s.pendingLine().name(), "");
        EXPECT_EQ(s.pendingLine().unitPrice, 0);
        // The board shows the menu as read: the item is chosen again as
        // it is offered now.
        expectBoardShows(s, menu, shown);
    });
}

// A category pressed checks what the press keeps of the choice (a dish
// under its toppings, the toppings) on the menu as read now; what a press
// drops in any case (a plain item) goes untold.
TEST(OrderSessionMenuRefresh, ACategoryPressedChecksTheChoiceItKeeps)
{
    const struct {
        const char* what;
        Choice choose;
        Save save;
        int pressed;
        QVector<MenuItemChange> changes;
        QString pendingAfter;
    } cases[] = {
        {"the dish repriced, the toppings pressed", ramen(1, {}), saved(Ramen, 1, "味噌ラーメン", "900"), Toppings,
         {{"味噌ラーメン", 850, 900}}, ""},
        {"a topping repriced, the toppings pressed again", ramen(0, {1}), saved(Toppings, 1, "チャーシュー", "250"),
         Toppings, {{"チャーシュー", 200, 250}}, ""},
        {"the dish deleted, its category pressed again", ramen(1, {0}), saved(Ramen, 1, "", "0"), Ramen,
         {{"味噌ラーメン", 850, std::nullopt}}, ""},
        {"another category's item repriced", ramen(0, {0}), saved(Sides, 0, "餃子", "400"), Toppings, {},
         "醤油ラーメン*味玉"},
        {"a side repriced, a noodle category pressed", side(0), saved(Sides, 0, "餃子", "400"), Ramen, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Menu menu;
        OrderSession s;
        s.start(1);
        c.choose(s, menu);
        c.save(menu);

        const OrderSession::CategoryShown shown = s.showCategory(c.pressed, menu.reader());
        EXPECT_TRUE(shown.shown);
        EXPECT_EQ(shown.choiceDropped, c.changes);
        EXPECT_EQ(s.pendingLine().name(), c.pendingAfter);
        EXPECT_EQ(s.board().category, c.pressed);
        expectBoardShows(s, menu, c.pressed);
        // Nothing dropped is added by the next 決定.
        if (!c.changes.isEmpty())
            EXPECT_NE(s.addPending(true, menu.reader()).outcome, OrderSession::AddOutcome::Added);
    }
}

TEST(OrderSessionMenuRefresh, TheOpenPricePadStillPricesItsItemAfterAnotherSlotChanged)
{
    Menu menu;
    OrderSession s;
    s.start(1);
    openPriceSide()(s, menu);
    menu.set(Sides, 1, "大ライス", "200");
    EXPECT_TRUE(s.refreshMenu(menu.reader()).isEmpty());

    s.chooseItem(s.lastSlot(), 480); // the price typed on the pad
    ASSERT_EQ(s.addPending(false, menu.reader()).outcome, OrderSession::AddOutcome::Added);
    EXPECT_EQ(s.lines().at(1).name, "その他");
    EXPECT_EQ(s.lines().at(1).unitPrice, 480);
    EXPECT_EQ(s.lines().at(1).menuNumber, 77);
}

// The price typed on the pad goes to the item the pad was opened for, never
// to another item pressed meanwhile.
TEST(OrderSessionMenuRefresh, ThePricePadPricesOnlyTheItemItWasOpenedFor)
{
    Menu menu;
    OrderSession s;
    s.start(1);
    openPriceSide()(s, menu);
    const std::optional<order::ChosenItem> asked = s.itemToPrice();
    ASSERT_EQ(asked, (order::ChosenItem{77, "その他", 0}));
    s.chooseItem(1, std::nullopt); // ライス, pressed while the pad is open
    EXPECT_FALSE(s.priceItem(*asked, 480));
    EXPECT_EQ(s.pendingLine().name(), "ライス");
    EXPECT_EQ(s.pendingLine().unitPrice, 150);

    openPriceSide()(s, menu);
    s.chooseItem(1, std::nullopt);
    s.chooseItem(2, std::nullopt); // the pad's item chosen again, asked again
    ASSERT_TRUE(s.priceItem(*s.itemToPrice(), 480));
    const OrderSession::AddResult added = s.addPending(false, menu.reader());
    ASSERT_EQ(added.outcome, OrderSession::AddOutcome::Added);
    EXPECT_EQ(s.lines().at(added.row).name, "その他");
    EXPECT_EQ(s.lines().at(added.row).unitPrice, 480);
    EXPECT_EQ(s.lines().at(added.row).menuNumber, 77);
}

TEST(OrderSessionMenuRefresh, ALineTakenBackForReeditKeepsWhatWasAdded)
{
    Menu menu;
    OrderSession s;
    s.start(1);
    side(0)(s, menu);
    ASSERT_EQ(s.addPending(false, menu.reader()).outcome, OrderSession::AddOutcome::Added);
    ASSERT_TRUE(s.reeditLine(1));
    menu.set(Sides, 0, "餃子", "400");

    EXPECT_TRUE(s.refreshMenu(menu.reader()).isEmpty());
    EXPECT_TRUE(s.isReediting());
    EXPECT_EQ(s.pendingLine().unitPrice, 350);

    // An item chosen into the re-edit is a choice like any other.
    s.chooseItem(1, std::nullopt);
    menu.set(Sides, 1, "ライス", "180");
    EXPECT_EQ(s.refreshMenu(menu.reader()), (QVector<MenuItemChange>{{"ライス", 150, 180}}));
    EXPECT_FALSE(s.isReediting());
    EXPECT_EQ(s.lines().at(1).unitPrice, 350);
}

TEST(OrderSessionMenuRefresh, AReadThatFailsChangesNothingAndNoBoardReadsNothing)
{
    Menu menu;
    OrderSession s;
    s.start(1);
    // Nothing shown and nothing chosen: nothing to read.
    EXPECT_TRUE(s.refreshMenu(menu.reader()).isEmpty());
    EXPECT_TRUE(menu.reads.isEmpty());

    side(0)(s, menu);
    const order::MenuBoard before = s.board();
    menu.set(Sides, 0, "", "0");
    EXPECT_THROW(s.refreshMenu([](int) -> QVector<menus::MenuSlot> { throw std::runtime_error("locked"); }),
                 std::runtime_error);
    EXPECT_EQ(s.board().items, before.items);
    EXPECT_EQ(s.pendingLine().name(), "餃子");
    EXPECT_EQ(s.pendingLine().unitPrice, 350);
}

} // namespace
