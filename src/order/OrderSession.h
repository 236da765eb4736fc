// The order being taken at the counter, from its first line to its stored
// row: the pending line, the lines, the customer it is for, its points, the
// row a commit writes, staff, type, guests, and where it stands (composing,
// committing, stored). The order screen shows it and asks it to change; the
// session tells the screens what changed. A stored session is never stored
// again: a new order starts a new session (start()).
//
// The session keeps the order whole whatever the screens do in whatever
// order: the points used, the discount line, the shares and the birthday
// bonus belong to the customer they were entered for and go when the
// customer changes; the points earned always follow the lines and the
// customer; a staff member chosen for an earlier session, or after the
// session stopped waiting, is dropped; lines of a stored order never change.
#pragma once

#include "customer_panel/CustomerPanel.h"
#include "order/OrderLines.h"
#include "order/OrderStore.h"
#include "shared/Numbers.h"

namespace menus {
struct Category;
struct MenuSlot;
} // namespace menus

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace order {

// One item button of the menu board: its caption, the text of its price
// box (MENMON; 0 an open price) and its colour number (empty: none).
struct BoardItem {
    QString name;
    QString price;
    QString colour;

    bool operator==(const BoardItem&) const = default;
};

// A category button as the menu groups were read: its caption and its kind
// (MenuGroupKind: 0 plain, 1 noodle choice, 2 topping); no kind when the
// stored one is no number, and such a category shows no board.
struct MenuCategory {
    QString name;
    std::optional<int> kind;

    bool operator==(const MenuCategory&) const = default;
};

// The item buttons the menu pad shows: the category chosen, its kind and its
// slots. Item button k of the board is menu number k + 25 x category, the
// numbering of the menu's keys; nothing else works it out.
struct MenuBoard {
    static constexpr int kSlots = 25;
    int category = 0;         // the category button, 0 to 4
    int kind = 0;             // MenuGroupKind: 0 plain, 1 noodle choice, 2 topping
    QVector<BoardItem> items; // slot k is button k; beyond the last, empty slots

    int menuNumber(int slot) const { return slot + kSlots * category; }
    // The item of slot k; an empty slot has no name.
    BoardItem item(int slot) const { return slot >= 0 && slot < items.size() ? items[slot] : BoardItem{}; }
};

// The line being composed on the menu pad, before 決定 adds it.
struct PendingLine {
    QString itemName;   // a plain item
    QString dishName;   // the dish of a noodle line
    QString noodleKind;
    QString modifiers;  // ","-joined
    QString toppings;   // "*"-joined
    int unitPrice = 0;
    int dishPrice = 0;
    int toppingPrice = 0;
    int flag = 0;
    int menuNumber = 0;

    // Names and prices back to none (flag and menu number stay).
    void clearChoice();
    // The name the pad shows and the line takes.
    QString name() const;
};

// An item of the menu board chosen into the pending line, as the board
// offered it when it was pressed.
struct ChosenItem {
    int menuNumber = 0;
    QString name; // trimmed, as the pending line took it
    int price = 0;

    bool operator==(const ChosenItem&) const = default;
};

// An item chosen into the pending line that the menu, saved since, no
// longer offers as it was chosen.
struct MenuItemChange {
    QString name;
    int priceChosen = 0;
    // Its price now at its slot, or at the slot it moved to; empty: the menu
    // no longer offers it.
    std::optional<int> priceNow;
    // Its slot no longer holds it, but another slot of the menu does (its
    // own category looked at first).
    bool moved = false;

    bool operator==(const MenuItemChange&) const = default;
};

// Reads the stored item slots of category c in slot order (slot k is menu
// number k + 25 x c).
using MenuReader = std::function<QVector<menus::MenuSlot>(int c)>;
class MenuRead;

// What a change of the lines did to the order's points, for the operator to
// see: the point discount shrunk to the items left (or gone with them), or a
// sharing made for the earlier points undone.
struct PointsAdjusted {
    qint64 usedBefore = 0;     // whole points the discount took off before the change
    qint64 usedAfter = 0;      // after it: less, 0 when the discount went
    bool sharesUndone = false; // the points go to the customer alone again

    bool discountChanged() const { return usedAfter != usedBefore; }
};

// The customer the order is for: everything the customer panel shows of
// them, what the order row and the receipt take, their kind and whether
// their birthday bonus is due.
struct OrderCustomer {
    qint64 number = 0; // CUSTOMER.CUSID, 0 none shown
    QString name;
    QString address, building, room;
    QString phone;     // telephone 1
    QString area;
    qint64 kind = 0;   // CustomerKind: 1 a registered customer, 0 a new caller or none
    QString deliveryMemo;
    std::optional<qint64> balance; // whole points before this order; empty: not read yet
    QString kana;
    QString phone2;
    QString mail;
    QString memo;
    QString postalCode;
    QString referrer;
    QString birthday;  // "y/m/d" as stored, or as its three parts were typed
    QString sex;       // SexCode as text
    QString ageBand;   // age-band code as text
    QString map;
    bool birthdayDue = false; // CUSBIRF: the customer's birthday bonus is due
    // The number as the panel shows it when there is none: "0" for a caller
    // found in no customer row, else empty.
    QString shownNumber;

    // A customer handed between screens, of the kind given; the bonus is due
    // when their flag says 1 (an unknown flag: not due).
    static OrderCustomer fromCustomer(const customerpanel::Customer& c, qint64 kind);
    // The customer as the screens hand it on (the number empty for none).
    customerpanel::Customer toCustomer() const;
    // The same name, address and phones for no registered customer: no
    // number, kind, balance or bonus.
    OrderCustomer unregistered() const;

    bool operator==(const OrderCustomer&) const = default;
};

// One recipient of the order's points: the customer first, then the further
// customers who get a share. Points are exact decimal units
// (numbers::DecimalUnits).
struct PointRecipient {
    qint64 customerNo = 0; // 0: no customer (shown empty)
    QString name;
    qint64 units = 0;

    bool operator==(const PointRecipient&) const = default;
};

struct OrderPoints {
    qint64 earned = 0;       // the points the order gives its customer, bonus included
    QVector<PointRecipient> recipients;
    std::optional<qint64> usedUnits; // points spent as a discount on this order; none typed: empty
    bool birthdayPending = false; // the order's customer has a birthday bonus due
    bool birthdayGiven = false;   // the bonus is in the points earned

    // Recipients beyond the customer: the shares stored with the order.
    int shareCount() const { return int(recipients.size()); }
    bool operator==(const OrderPoints&) const = default;
};

// The shop's point rules the session computes with.
struct PointRules {
    numbers::Decimal rate;       // points per yen
    numbers::Decimal taxRate;    // percent, for the total a discount may take off
    bool birthdayOn = false;
    qint64 birthdayPoints = 0;   // whole points of the bonus
    bool operator==(const PointRules&) const = default;
};

class OrderSession : public QObject {
    Q_OBJECT
public:
    enum class State { Composing, Committing, Stored };
    Q_ENUM(State)

    explicit OrderSession(QObject* parent = nullptr);

    // A new, empty order: every part back to its start; the order type is
    // 5 (none chosen), guests as given.
    void start(qint64 guests = 0);
    // A new order under rules, for the customer the session shows, with the
    // balance read for them.
    void startForCustomer(const PointRules& rules, qint64 guests);
    // Counts the sessions started: a session is one order.
    quint64 serial() const { return m_serial; }

    State state() const { return m_state; }
    bool isComposing() const { return m_state == State::Composing; }
    bool isStored() const { return m_state == State::Stored; }
    // The order was started by the call window's order entry: no birthday
    // bonus is granted to it (the bonus goes with an open order only).
    bool fromCallWindow() const { return m_fromCallWindow; }
    void setFromCallWindow() { m_fromCallWindow = true; }
    // Open for a birthday bonus: composing, and not a call window's order.
    bool isOpenForBonus() const { return isComposing() && !m_fromCallWindow; }

    // ---- committing
    // Whether a commit may begin: composing with at least one line.
    bool canCommit() const;
    // Whether 確定 takes a press: a commit may begin, no staff dialog waits
    // for the order and no line is taken back for re-editing.
    bool readyToCommit() const { return canCommit() && !m_awaitingStaff && !isReediting(); }
    // Composing with lines → committing; false (and nothing changes) otherwise.
    bool beginCommit();
    // The commit failed before anything was stored: composing again.
    void commitFailed();
    // The order is stored: committing → stored. The commit target is
    // cleared (the call is served).
    void markStored();
    // The order as a plain record for the order store.
    OrderRecord record() const;

    // ---- lines
    const OrderLines& lines() const { return m_lines; }
    // Lines change only while the order is composing: otherwise these
    // refuse (0 / false) and nothing changes. After every change the money
    // is whole again: the point discount is at most the items' total (gone
    // with the last item line), the points earned follow the lines, a
    // sharing made for other points is undone (pointsAdjusted tells what).
    int addLine(const OrderLine& line);
    bool replaceLine(int row, const OrderLine& line);
    // +1: after 10 the quantity starts again at 1. Never on the discount.
    bool incrementLine(int row);
    // 消去 of a row; a line under re-edit keeps pointing at its line (none
    // when it was the one deleted).
    bool removeLine(int row);

    // ---- the row chosen on the order pad
    // The row staff touched last (0 none), the line 消去 deletes (0 none) and
    // the row after the last line. A new session chooses nothing.
    int selectedRow() const { return m_selectedRow; }
    int chosenLine() const { return m_chosenLine; }
    int nextLineRow() const { return m_lines.size() + 1; }
    // A touch on row: it is the selected row and, when it is a line, the line
    // chosen for 消去 (true); below the lines it chooses no line (false).
    bool selectRow(int row);
    // The line 消去 deletes is lineNo as given; 消去 drops a choice that
    // names no line.
    void chooseLineToDelete(int lineNo) { m_chosenLine = lineNo; }
    // The row ＋１ counts up: the selected row while it is a line, else the
    // last line; 0 without lines.
    int rowToIncrement() const;
    enum class Deletion {
        NotComposing, // a stored or committing order keeps its lines
        NoneChosen,   // no line chosen: staff are told to choose one
        Dropped,      // the choice names no line: it goes, nothing deleted
        Deleted,      // the chosen line deleted
    };
    // 消去 of the chosen line. beforeRemoval(row) runs just before the line
    // goes (the pad lifts the rows below it). Then the selected row moves up
    // one, and is the line chosen next, unless it was the first.
    Deletion removeChosenLine(const std::function<void(int row)>& beforeRemoval);
    enum class Reedit {
        NotComposing, // a stored order's lines stay as stored
        NoRow,        // the heading: nothing happens
        NoLine,       // below the lines, or the point discount: pending emptied
        Reediting,    // the line is in the pending line
    };
    // A double click on row: it is the selected row, and its line is taken
    // back into the pending line (reeditLine); a row with no line to re-edit
    // leaves no row selected.
    Reedit reeditRow(int row);

    // ---- composing a line on the menu board
    // The menu groups, read once when the pad loads them and kept from order
    // to order: the category buttons in button order, and the captions of
    // the noodle-kind and modifier buttons (button m the m-th).
    void setCategories(const QVector<MenuCategory>& categories) { m_categories = categories; }
    // The menu groups as read, one for each of the first `buttons` buttons
    // (further rows have no button); a kind that is no number is logged and
    // its category shows no board. Gives the buttons' captions.
    QStringList setCategories(const QVector<menus::Category>& read, int buttons);
    void setModifiers(const QStringList& captions) { m_modifiers = captions; }
    // Category button c as read; a button beyond those read has no name and
    // no kind.
    MenuCategory category(int c) const;
    const MenuBoard& board() const { return m_board; }
    const PendingLine& pendingLine() const { return m_pending; }
    // The row the next 決定 writes over (re-edit), 0 for a new line.
    int editRow() const { return m_editRow; }
    // A line of the order is taken back for re-editing: the order waits
    // until 決定 writes it again, or the re-edit ends (クリア, a plain
    // category, the line deleted, a row with nothing to re-edit).
    bool isReediting() const { return m_lines.isRow(m_editRow); }
    // Whether the noodle-kind and modifier buttons take presses: enabled by
    // a noodle-choice category, disabled by a plain one, kept by a topping one.
    bool modifiersEnabled() const { return m_modifiersEnabled; }
    // The item slot pressed last.
    int lastSlot() const { return m_lastSlot; }
    // The item an open price is typed for: the plain item or dish chosen
    // by the last press, while the pending line holds it; none otherwise.
    std::optional<ChosenItem> itemToPrice() const;
    // The price typed on the pad opened for item: the pending line takes it
    // for that item, as chooseItem takes a pad's price, while it still
    // holds the item (true). Otherwise (another item chosen meanwhile, the
    // choice dropped) nothing changes (false): a price is never given to an
    // item it was not typed for. 決定 checks the item on the menu.
    bool priceItem(const ChosenItem& item, int price);
    // A category chosen: the board shows its items. The item name goes; a
    // plain category also clears the pending line and any re-edit; a
    // noodle-choice one keeps the dish; a topping one keeps everything, so
    // that toppings go on the dish chosen before. A new session keeps the board.
    void showBoard(const MenuBoard& board);
    // Category button c chosen: when it has a name and a kind, the board
    // shows the slots readSlots gives for c (slot order, so that button k is
    // menu number k + 25 x c) and shown is true; otherwise nothing is read
    // or shown. The items the pending line keeps through the press (a dish
    // under its toppings, the toppings) are checked against the menu read
    // as refreshMenu checks them: when the menu no longer offers one as
    // chosen, the choice is dropped and the items are given. Throws what
    // readSlots throws; nothing changes then.
    struct CategoryShown {
        bool shown = false;
        QVector<MenuItemChange> choiceDropped;
    };
    CategoryShown showCategory(int c, const MenuReader& readSlots);
    // The item buttons emptied (the panel reset); category and kind stay.
    void emptyBoard();
    // The menu was saved: a board that shows a category shows the items
    // readSlots gives for it now; its category and kind, the pending line
    // and the slot an open price is typed for stay. An item chosen into
    // the pending line (not yet added) that its slot no longer holds at
    // the price chosen drops the pending line's choice as クリア does, so
    // that it is never added as it was; those items are given. Lines
    // already added keep their names and prices. Throws what readSlots
    // throws (it reads category c's slots in slot order); nothing changes
    // then.
    QVector<MenuItemChange> refreshMenu(const MenuReader& readSlots);
    enum class ItemChoice { Chosen, AsksPrice };
    // Item slot pressed (padPrice empty), or priced on the pad opened for it
    // (a typed 0 counts as a press): a plain item, a dish, or a topping
    // toggled; the menu number is the board's. AsksPrice: the item has an
    // open price and the pad is to ask for it. Throws when the slot's price
    // is no whole number; nothing changes then.
    ItemChoice chooseItem(int slot, std::optional<int> padPrice);
    // Modifier button index pressed, with the caption read for it: 0 to 2
    // choose the noodle kind, 3 to 9 toggle a modifier.
    void pressModifier(int index);
    // クリア: names and prices of the pending line go, and a re-edit ends
    // (its line stays as it was).
    void clearPending();
    enum class AddOutcome {
        Added,          // a new line at row
        Replaced,       // the line under re-edit at row rewritten
        NoMainItem,     // a noodle or topping category without a dish
        NothingPending, // nothing to add, or the order is not composing
        AsksPrice,      // a new line without a price: the pad is to ask for it
        BelowZero,      // the line would take the order's total below 0
        MenuChanged,    // an item chosen is no longer offered as chosen: the choice went
    };
    struct AddResult {
        AddOutcome outcome = AddOutcome::NothingPending;
        int row = 0;
        QVector<MenuItemChange> changes; // MenuChanged: the items the menu no longer offers as chosen
    };
    // 決定: the pending line becomes a new line, or overwrites the line under
    // re-edit (its quantity back to 1); then the pending line is empty. A
    // new line priced 0 is added only while the pad is open (padOpen). A
    // line that lowers the order's total below 0 (a return larger than the
    // items; the point discount gives way to it, so it does not count) is
    // refused and nothing changes. The items chosen into the pending line
    // are first checked against the menu readSlots reads now (a save on
    // another counter is seen here at the latest), as refreshMenu checks
    // them: when one is no longer offered as chosen, nothing is added, the
    // choice is dropped as refreshMenu drops it and the board shows the
    // menu as read (MenuChanged). Throws what readSlots throws; nothing
    // changes then.
    AddResult addPending(bool padOpen, const MenuReader& readSlots);
    // A line taken back into the pending line for re-editing: its
    // composition, prices and menu number; the board stays as shown. False
    // for an order that is not composing (nothing changes), and for a row
    // that is no menu line (below the lines, the point discount): it starts
    // no re-edit, the pending line is emptied and a re-edit begun before
    // ends.
    bool reeditLine(int row);

    // ---- customer
    const OrderCustomer& customer() const { return m_customer; }
    // The order is for another customer (or none): the points used, the
    // discount line, the shares and a bonus go; the bonus is pending only
    // when c.birthdayDue and the order is open for it; the points earned are
    // the new customer's. The balance is the customer's as given (empty
    // until read). A stored order keeps its points: only the customer shown
    // changes.
    void changeCustomer(const OrderCustomer& c);
    // The customer's details as typed on the panel (names, phones, address,
    // memos, mail, area, postal code, referrer, birthday); the number, the
    // kind, the birthday flag, the sex and age band, the balance and the
    // points stay. Ignored when c names another customer than the order's.
    void editCustomerDetails(const OrderCustomer& c);
    // The balance read for customerNo; ignored when the order is no longer
    // for that customer.
    void setBalance(qint64 customerNo, qint64 balance);

    // ---- points
    void setRules(const PointRules& rules);
    const PointRules& rules() const { return m_rules; }
    const OrderPoints& points() const { return m_points; }
    enum class PointsUse { Used, NotComposing, NoCustomer, AboveBalance };
    // The order uses units points in all (the discount line follows through
    // addPointDiscount): only for a customer and within their balance.
    PointsUse usePoints(qint64 units);
    // Whether points are offered to the order's customer: a registered
    // customer with a balance of 20 points or more.
    bool pointsOffered() const;
    // Whether a point-discount line is among the lines.
    bool hasPointDiscount() const;
    // The most a point discount may take off: the order's total without a
    // point-discount line, never below 0 (yen, and whole points).
    qint64 pointDiscountRoom() const;
    // The discount line of the points used: it never takes the order below
    // 0; the points used become what it takes off (none when nothing). An
    // existing discount line is replaced. Gives the points taken off.
    qint64 addPointDiscount();
    // The points used go back to what the discount line on the order takes off.
    void keepPointDiscount();
    // Grants the pending birthday bonus: true when it was pending and not
    // yet given (the screen then tells the operator).
    bool grantBirthdayBonus();
    // The birthday bonus was given on another counter first: it goes from
    // the order, and a sharing made with it goes too (the points earned go
    // to the customer alone). Nothing once the order is stored.
    void withdrawBirthdayBonus();
    // The sharing screen's 決定: the recipients as it showed them, the
    // order's customer first, split from sharedPoints (the points the
    // screen was opened with). Refused (nothing changes) when the first is
    // not the order's customer or the order is not composing, and when the
    // order earns other points now (its lines changed while the screen was
    // open): a split of other points is never stored.
    enum class SharesResult { Taken, NotForThisCustomer, PointsChanged };
    SharesResult setShares(const QVector<PointRecipient>& recipients, qint64 sharedPoints);
    // The shares of the further recipients customerNos (customers deleted
    // meanwhile) go to the order's customer: the points earned stay whole,
    // the other recipients keep theirs. Only while composing; gives whether
    // a share moved.
    bool giveSharesToCustomer(const QVector<qint64>& customerNos);

    // ---- the row a commit writes
    const CommitTarget& target() const { return m_target; }
    void serveCall(const CommitTarget& target);
    // Unstored lines are on screen: replacing the order loses them.
    bool hasUnstoredLines() const { return m_state == State::Composing && !m_lines.isEmpty(); }
    // Whether another order may replace this one (a call taken over): not
    // once a commit has begun (the staff dialog is open, or it is storing).
    bool isReplaceable() const { return m_state != State::Committing && !m_awaitingStaff; }

    // ---- staff, type, guests: each belongs to this session
    const QString& staff() const { return m_staff; }
    // The commit asks for the staff member: gives the ticket the answer
    // must carry.
    quint64 askStaff();
    bool isAwaitingStaff() const { return m_awaitingStaff; }
    // The commit has asked for the staff member once: a commit after the
    // dialog closed without a choice stores without staff.
    bool staffAsked() const { return m_staffAsked; }
    // The staff dialog's choice for ticket: taken only while this session
    // waits for it; false (dropped) otherwise.
    bool chooseStaff(quint64 ticket, const QString& name);
    // The staff dialog closed without a choice for ticket; true when 確定
    // can be pressed again (it then stores without staff).
    bool staffDialogClosed(quint64 ticket);
    int orderType() const { return m_orderType; }
    // The order type chosen for the session serial (the dialog's opener);
    // dropped when another session is on screen or this one is stored.
    bool chooseOrderType(quint64 serial, int type);
    // The guests of the order; the box of the order screen shows them.
    qint64 guests() const { return m_guests; }
    void setGuests(qint64 n);
    // ▼ (step -1) or ▲ (+1): one guest fewer or more, never below 1.
    void stepGuests(int step);

signals:
    void started();
    void linesChanged();
    void customerChanged();
    void pointsChanged();
    void guestsChanged();
    void stateChanged(order::OrderSession::State state);
    // The pending line or the board changed.
    void pendingChanged();
    // A change of the lines changed the points used or undid a sharing.
    void pointsAdjusted(const order::PointsAdjusted& adjusted);

private:
    void setState(State s);
    void setPoints(const OrderPoints& p);
    // The points earned from the lines (bonus included) go to the customer
    // alone; a sharing is made again.
    void recomputeEarned();
    // After a change of the lines: the discount within the items' total,
    // the points earned again, a sharing kept only for the same points.
    void linesEdited();
    // The whole points the discount line takes off, 0 without one.
    qint64 discountPoints() const;
    // Takes the point-discount lines out of the lines (a line under re-edit
    // keeps pointing at its line); true when there was one.
    bool removePointDiscountLine();

    quint64 m_serial = 0;
    State m_state = State::Composing;
    bool m_fromCallWindow = false;
    PendingLine m_pending;
    // The board items the pending line took, each as long as it holds it.
    std::optional<ChosenItem> m_chosenItem;
    std::optional<ChosenItem> m_chosenDish;
    QVector<ChosenItem> m_chosenToppings;
    // The chosen items the pending line still holds.
    QVector<ChosenItem> chosenItemsHeld() const;
    void forgetChosenItems();
    // The chosen items the pending line holds that the menu, as read, no
    // longer offers as they were chosen (reading the categories it needs).
    QVector<MenuItemChange> changedChoices(MenuRead& read) const;
    // The board shows the items of its category as read.
    void takeBoardItems(MenuRead& read);
    // The choice goes as クリア drops it, the menu having changed under it.
    void dropChoice();
    QVector<MenuCategory> m_categories;
    QStringList m_modifiers;
    MenuBoard m_board;
    int m_editRow = 0;
    int m_selectedRow = 0;
    int m_chosenLine = 0;
    int m_lastSlot = 0;
    bool m_modifiersEnabled = false;
    OrderLines m_lines;
    OrderCustomer m_customer;
    OrderPoints m_points;
    CommitTarget m_target;
    QString m_staff;
    int m_orderType = 5;
    qint64 m_guests = 0;
    bool m_awaitingStaff = false;
    bool m_staffAsked = false;
    PointRules m_rules;
};

} // namespace order
