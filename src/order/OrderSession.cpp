/*
 * Holds one order while it is composed and stored: its lines, the pending line built from board
 * presses, the customer, the points and who gets them, the staff, the order type and the guest
 * count. The state moves Composing, then Committing, then Stored; commitFailed goes back. Each
 * change to the lines goes through linesEdited. It shrinks or drops the point discount, recomputes
 * the earned points, and keeps a sharing only while the earned points stay the same. Menu reads go
 * through one MenuRead per check, so a category is read at most once and changed choices are found
 * before anything is altered. The serial that start() increments lets answers meant for an earlier
 * order be told apart and refused.
 */
#include "order/OrderSession.h"

#include "customer_panel/Points.h"
#include "menus/MenuBook.h"
#include "platform/log.h"
#include "order/OrderTotals.h"
#include "shared/Numbers.h"
#include "shared/Trim.h"

#include <map>

namespace order {

// flag and menuNumber are kept; the callers that need them reset do so themselves, as addPending
// does.
void PendingLine::clearChoice()
{
    itemName.clear();
    dishName.clear();
    noodleKind.clear();
    modifiers.clear();
    toppings.clear();
    unitPrice = 0;
    dishPrice = 0;
    toppingPrice = 0;
}

QString PendingLine::name() const
{
    return lineDisplayName(itemName, dishName, noodleKind, modifiers, toppings);
}

OrderSession::OrderSession(QObject* parent) : QObject(parent) {}

void OrderSession::start(qint64 guests)
{
    // A new serial makes any staff ticket or order-type answer from the previous order stale.
    ++m_serial;
    // The board stays as the pad shows it.
    m_pending = {};
    forgetChosenItems();
    m_editRow = 0;
    m_selectedRow = 0;
    m_chosenLine = 0;
    m_lines.clear();
    m_customer = {};
    m_points = {};
    m_target = {};
    m_staff.clear();
    m_awaitingStaff = false;
    m_staffAsked = false;
    // Order type goes back to 5 on every start, whatever the last order used.
    m_orderType = 5;
    m_guests = guests;
    m_state = State::Composing;
    m_fromCallWindow = false;
    // Every signal fires, so each view redraws even when a value did not change.
    emit started();
    emit linesChanged();
    emit customerChanged();
    emit pointsChanged();
    emit guestsChanged();
    emit stateChanged(m_state);
    emit pendingChanged();
}

bool OrderSession::canCommit() const
{
    return m_state == State::Composing && !m_lines.isEmpty();
}

bool OrderSession::beginCommit()
{
    // Only a composing order with at least one line can start committing.
    if (!canCommit())
        return false;
    setState(State::Committing);
    return true;
}

void OrderSession::commitFailed()
{
    // A failure reported after the order was stored, or in any other state, is ignored.
    if (m_state == State::Committing)
        setState(State::Composing);
}

void OrderSession::markStored()
{
    m_target = {};
    // Read before the state changes. The flag is cleared only when the bonus was given and still
    // marked due.
    const bool bonusStored = m_points.birthdayGiven && m_customer.birthdayDue;
    // The store put the customer's birthday flag down with the bonus.
    if (bonusStored)
        m_customer.birthdayDue = false;
    setState(State::Stored);
    // customerChanged fires only when the birthday flag actually went down.
    if (bonusStored)
        emit customerChanged();
}

void OrderSession::setState(State s)
{
    // Setting the same state again emits nothing.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

OrderRecord OrderSession::record() const
{
    OrderRecord r;
    r.customerNo = m_customer.number;
    r.name = m_customer.name;
    // The address parts are joined with no separator between them.
    r.address = m_customer.address + m_customer.building + m_customer.room;
    r.phone = m_customer.phone;
    r.area = Module1::Trim(m_customer.area);
    r.customerKind = m_customer.kind;
    r.staff = m_staff;
    r.orderType = m_orderType;
    r.guests = m_guests;
    r.total = m_lines.amount();
    // The used units, 0 when none, pass through DecimalText and ValWhole; each recipient's units
    // go through the same conversion.
    r.pointsUsed = numbers::ValWhole(numbers::DecimalText(m_points.usedUnits.value_or(0)));
    const QVector<PointRecipient>& p = m_points.recipients;
    // The first recipient is always the order's customer; their units are pointsEarned, and
    // recipients from index 1 on become the shares.
    if (!p.isEmpty())
        r.pointsEarned = numbers::ValWhole(numbers::DecimalText(p.first().units));
    if (m_points.birthdayGiven)
        r.birthdayBonus = m_rules.birthdayPoints;
    for (int k = 1; k < p.size(); ++k)
        r.shares.append({p[k].customerNo, p[k].name, numbers::ValWhole(numbers::DecimalText(p[k].units))});
    r.lines = m_lines;
    r.target = m_target;
    return r;
}

// ---------------------------------------------------------------- lines

qint64 OrderSession::discountPoints() const
{
    // Gives the discount as a positive number: a line of -300 × 1 gives 300.
    qint64 off = 0;
    for (const OrderLine& l : m_lines.lines())
        if (l.name == OrderLines::kPointDiscountName)
            off -= l.amount();
    return off;
}

void OrderSession::linesEdited()
{
    PointsAdjusted adjusted;
    // Measured before any change, so the signals below can tell whether the discount moved.
    adjusted.usedBefore = discountPoints();
    const OrderPoints before = m_points;

    // The discount takes off at most what the items left cost; with no
    // item line left (or nothing to pay for) it goes.
    const int discountRow = m_lines.pointDiscountRow();
    if (discountRow != 0) {
        // items is the lines' total with the discount added back. Example: a 500 discount with a
        // 200 item left gives amount -300, items 200, allowed 200, so the line shrinks to -200.
        // With no items left, allowed is 0 and the line goes.
        const qint64 items = m_lines.amount() + adjusted.usedBefore;
        const qint64 allowed = qMin(adjusted.usedBefore, qMax<qint64>(0, items));
        if (allowed <= 0) {
            removePointDiscountLine();
            m_points.usedUnits = 0;
        } else if (allowed < adjusted.usedBefore) {
            OrderLine shrunk = m_lines.at(discountRow);
            shrunk.unitPrice = -allowed;
            // The shrunk discount is written as one line of quantity 1 at the new amount.
            shrunk.quantity = 1;
            m_lines.replace(discountRow, shrunk);
            m_points.usedUnits = allowed * points::kScale;
        }
    }
    adjusted.usedAfter = discountPoints();

    // This resets the recipients to the customer alone; the check below may put a sharing back.
    recomputeEarned();
    // A sharing stands while it shares the points the order earns; made
    // for other points, it is undone and the customer gets them all.
    if (before.shareCount() > 1 && m_points.earned == before.earned && !m_lines.isEmpty()) {
        OrderPoints p = m_points;
        p.recipients = before.recipients;
        setPoints(p);
    }
    adjusted.sharesUndone = before.shareCount() > 1 && m_points.shareCount() == 1;

    emit linesChanged();
    // pointsChanged fires here only for a discount change; recomputeEarned has already signalled a
    // change in the earned points through setPoints.
    if (adjusted.discountChanged())
        emit pointsChanged();
    if (adjusted.discountChanged() || adjusted.sharesUndone)
        emit pointsAdjusted(adjusted);
}

int OrderSession::addLine(const OrderLine& line)
{
    // Returns 0, which is no row, when the order is not composing.
    if (!isComposing())
        return 0;
    const int row = m_lines.add(line);
    linesEdited();
    return row;
}

bool OrderSession::replaceLine(int row, const OrderLine& line)
{
    if (!isComposing() || !m_lines.isRow(row))
        return false;
    m_lines.replace(row, line);
    linesEdited();
    return true;
}

bool OrderSession::incrementLine(int row)
{
    // The point discount takes off the points used, once.
    if (!isComposing() || !m_lines.isRow(row) || m_lines.at(row).name == OrderLines::kPointDiscountName)
        return false;
    m_lines.increment(row);
    linesEdited();
    return true;
}

bool OrderSession::removeLine(int row)
{
    if (!isComposing() || !m_lines.isRow(row))
        return false;
    // The discount line was what the points used took off: they go with it.
    const bool discount = m_lines.at(row).name == OrderLines::kPointDiscountName;
    // The line is gone before linesEdited measures the discount, so linesEdited sees no change in
    // it; the pointsChanged for the cleared points is sent below.
    if (discount)
        m_points.usedUnits = 0;
    m_lines.remove(row, m_editRow);
    linesEdited();
    if (discount)
        emit pointsChanged();
    return true;
}

// ---------------------------------------------------------------- the row chosen

bool OrderSession::selectRow(int row)
{
    // The selection is kept even when it is off the lines (the heading row, or below the last
    // line). chosenLine changes only for a real line, so it holds the last real line clicked.
    m_selectedRow = row;
    if (!m_lines.isRow(row))
        return false;
    m_chosenLine = row;
    return true;
}

int OrderSession::rowToIncrement() const
{
    // Without a valid selection, ＋１ goes to the last line, or to row 0 when there are none.
    return m_lines.isRow(m_selectedRow) ? m_selectedRow : m_lines.size();
}

OrderSession::Deletion OrderSession::removeChosenLine(const std::function<void(int row)>& beforeRemoval)
{
    if (!isComposing())
        return Deletion::NotComposing;
    if (m_chosenLine == 0)
        return Deletion::NoneChosen;
    // The chosen line no longer exists, because lines went after it was chosen; the choice is
    // forgotten rather than deleting another line.
    if (!m_lines.isRow(m_chosenLine)) {
        m_chosenLine = 0;
        return Deletion::Dropped;
    }
    const int row = m_chosenLine;
    // The callback runs while the row still exists, so a view can move its rows' heights up first.
    if (beforeRemoval)
        beforeRemoval(row);
    removeLine(row);
    // Example: selected row 3 is deleted, and row 2 becomes both the selection and the chosen
    // line. At row 1 the selection stays, and chosenLine keeps the number, now pointing at the
    // line that moved up.
    if (m_selectedRow >= 2) {
        --m_selectedRow;
        m_chosenLine = m_selectedRow;
    }
    return Deletion::Deleted;
}

OrderSession::Reedit OrderSession::reeditRow(int row)
{
    if (!isComposing())
        return Reedit::NotComposing;
    // Kept even for row 0, so the ＋１ target follows the click.
    m_selectedRow = row;
    if (row == 0)
        return Reedit::NoRow;
    if (!reeditLine(row)) {
        // A row that cannot be re-edited also clears the selection.
        m_selectedRow = 0;
        return Reedit::NoLine;
    }
    return Reedit::Reediting;
}

// ---------------------------------------------------------------- composing

MenuCategory OrderSession::category(int c) const
{
    // An index out of range gives an empty category with no kind, which showCategory refuses.
    return c >= 0 && c < m_categories.size() ? m_categories[c] : MenuCategory{};
}

QStringList OrderSession::setCategories(const QVector<menus::Category>& read, int buttons)
{
    QVector<MenuCategory> categories;
    QStringList names;
    // Categories beyond the number of buttons are ignored.
    for (int k = 0; k < read.size() && k < buttons; ++k) {
        MenuCategory c{read[k].name, std::nullopt};
        try {
            // A kind that is no strict integer is logged and left empty, so that category cannot
            // be shown.
            c.kind = numbers::StrictInt(read[k].kind);
        } catch (const std::exception& e) {
            logging::failure(e);
        }
        categories << c;
        names << c.name;
    }
    m_categories = categories;
    return names;
}

// The stored menu as one check reads it: each category is read once, on
// first use, and everything is read before anything changes.
class MenuRead {
public:
    // Holds a reference to the reader, so it must not outlive the call that made it; each use here
    // is local to one method.
    explicit MenuRead(const MenuReader& read) : m_read(read) {}
    const QVector<menus::MenuSlot>& slotsOf(int c)
    {
        auto it = m_slots.find(c);
        // std::map nodes stay in place as others are inserted, so a reference handed out earlier
        // stays usable while more categories are read.
        if (it == m_slots.end())
            it = m_slots.emplace(c, m_read(c)).first;
        return it->second;
    }

private:
    const MenuReader& m_read;
    std::map<int, QVector<menus::MenuSlot>> m_slots; // a slot read stays where it is
};

OrderSession::CategoryShown OrderSession::showCategory(int c, const MenuReader& readSlots)
{
    const MenuCategory chosen = category(c);
    // A category with no name or no kind shows nothing, and the default result reports it not
    // shown.
    if (chosen.name.isEmpty() || !chosen.kind)
        return {};
    MenuRead read(readSlots);
    MenuBoard board;
    board.category = c;
    board.kind = *chosen.kind;
    read.slotsOf(c);
    // The items the press keeps are checked on the menu as read now; a
    // plain category drops the choice in any case.
    QVector<ChosenItem> kept;
    if (board.kind != 0)
        kept = chosenItemsHeld();
    for (const ChosenItem& item : kept)
        read.slotsOf(item.menuNumber / MenuBoard::kSlots);
    for (const menus::MenuSlot& slot : read.slotsOf(c))
        board.items.append({slot.name, slot.price, slot.colour});
    showBoard(board);
    // Any change among the held items drops the whole pending choice, not just the changed item.
    CategoryShown shown{true, changedChoices(read)};
    if (!shown.choiceDropped.isEmpty()) {
        dropChoice();
        emit pendingChanged();
    }
    return shown;
}

void OrderSession::showBoard(const MenuBoard& board)
{
    m_board = board;
    // The plain item name always goes. Kind 1 turns the modifiers on, kind 0 turns them off and
    // drops the choice, edit row and flag, and other kinds leave them as they are.
    m_pending.itemName.clear();
    switch (board.kind) {
    case 1:
        m_modifiersEnabled = true;
        break;
    case 0:
        m_modifiersEnabled = false;
        m_pending.clearChoice();
        m_editRow = 0;
        m_pending.flag = 0;
        break;
    default:
        break;
    }
    emit pendingChanged();
}

void OrderSession::emptyBoard()
{
    // Only the items go; category and kind stay. refreshMenu then treats the board as not shown
    // and does not re-read it.
    m_board.items.clear();
    emit pendingChanged();
}

void OrderSession::forgetChosenItems()
{
    m_chosenItem.reset();
    m_chosenDish.reset();
    m_chosenToppings.clear();
}

QVector<ChosenItem> OrderSession::chosenItemsHeld() const
{
    QVector<ChosenItem> held;
    // An item counts as held only while the pending line still names it; a topping only while it
    // is in the "*"-joined list.
    if (m_chosenItem && m_chosenItem->name == m_pending.itemName)
        held << *m_chosenItem;
    if (m_chosenDish && m_chosenDish->name == m_pending.dishName)
        held << *m_chosenDish;
    const QStringList toppings = m_pending.toppings.split('*');
    for (const ChosenItem& c : m_chosenToppings)
        if (toppings.contains(c.name))
            held << c;
    return held;
}

QVector<MenuItemChange> OrderSession::changedChoices(MenuRead& read) const
{
    QVector<MenuItemChange> changes;
    for (const ChosenItem& c : chosenItemsHeld()) {
        // The price at which slot k of category g offers the item; none when
        // it holds another, or a price that is no number (it can be pressed
        // no more).
        const auto offeredAt = [&](int g, int k) -> std::optional<int> {
            const QVector<menus::MenuSlot>& now = read.slotsOf(g);
            // A slot past the end, or holding another trimmed name, gives none. A price that is no
            // integer is logged and also gives none.
            if (k >= now.size() || Module1::Trim(now[k].name) != c.name)
                return std::nullopt;
            try {
                return numbers::StrictInt(now[k].price);
            } catch (const std::exception& e) {
                logging::failure(e);
                return std::nullopt;
            }
        };
        const int category = c.menuNumber / MenuBoard::kSlots;
        const int slot = c.menuNumber % MenuBoard::kSlots;
        MenuItemChange change{c.name, c.price, offeredAt(category, slot)};
        // The same price at its own slot means no change; an item not found there never equals its
        // price, since priceNow is empty.
        if (change.priceNow == c.price)
            continue;
        // Gone from its slot, it may still be on the menu at another
        // button: its own category is looked at first, then the others.
        const int categories = qMax<int>(m_categories.size(), category + 1);
        // The search starts at the item's own category and wraps round: with 4 categories and the
        // item in 2, it visits 2, 3, 0, 1. Its own slot is skipped, and the first slot with the
        // same name wins. Being found at another slot is reported as a change (moved) even at the
        // old price.
        for (int step = 0; !change.priceNow && step < categories; ++step) {
            const int g = (category + step) % categories;
            for (int k = 0; !change.priceNow && k < read.slotsOf(g).size(); ++k)
                if (g != category || k != slot)
                    change.priceNow = offeredAt(g, k);
            change.moved = change.priceNow.has_value();
        }
        changes << change;
    }
    return changes;
}

void OrderSession::takeBoardItems(MenuRead& read)
{
    // Read before the board changes.
    const QVector<menus::MenuSlot>& now = read.slotsOf(m_board.category);
    m_board.items.clear();
    for (const menus::MenuSlot& slot : now)
        m_board.items.append({slot.name, slot.price, slot.colour});
}

void OrderSession::dropChoice()
{
    m_pending.clearChoice();
    m_editRow = 0;
}

QVector<MenuItemChange> OrderSession::refreshMenu(const MenuReader& readSlots)
{
    // Everything is read before anything changes.
    MenuRead read(readSlots);
    // The board is re-read only while it shows items.
    const bool boardShown = !m_board.items.isEmpty();
    if (boardShown)
        read.slotsOf(m_board.category);
    const QVector<MenuItemChange> changes = changedChoices(read);
    if (boardShown)
        takeBoardItems(read);
    // Any change among the held items drops the whole choice and the edit row.
    if (!changes.isEmpty())
        dropChoice();
    emit pendingChanged();
    return changes;
}

OrderSession::ItemChoice OrderSession::chooseItem(int slot, std::optional<int> padPrice)
{
    // The slot is recorded even when the press chooses nothing.
    m_lastSlot = slot;
    const BoardItem item = m_board.item(slot);
    const QString name = Module1::Trim(item.name);
    const int kind = m_board.kind;
    // The press is worked out on copies, so a StrictInt that throws leaves the pending line and
    // the toppings as they were.
    PendingLine p = m_pending;
    bool asksPrice = false;
    // The items taken are kept as the board offers them, once nothing has
    // thrown.
    QVector<ChosenItem> chosen = m_chosenToppings;
    std::optional<ChosenItem>* chosenMain = nullptr;
    // A non-zero pad price sets only the price: the dish price for kind 1, otherwise the unit
    // price. A pad price of 0 falls through to the board's item.
    if (padPrice && *padPrice != 0) {
        // The pad hands back the price typed for this item.
        if (kind == 1)
            p.dishPrice = *padPrice;
        else
            p.unitPrice = *padPrice;
    } else if (kind == 2) {
        if (!name.isEmpty()) {
            qint64 toppingPrice = p.toppingPrice;
            const int price = numbers::StrictInt(item.price);
            // toggleTopping adds or removes the name and keeps toppingPrice in step. The chosen
            // toppings are rebuilt to match: removed by name, and added back only if the name is
            // now in the list.
            p.toppings = toggleTopping(p.toppings, name, price, toppingPrice);
            p.toppingPrice = int(toppingPrice);
            chosen.removeIf([&name](const ChosenItem& c) { return c.name == name; });
            if (p.toppings.split('*').contains(name))
                chosen.append({m_board.menuNumber(slot), name, price});
        }
    } else if (!name.isEmpty()) {
        const int price = numbers::StrictInt(item.price);
        if (kind == 1) {
            p.dishName = name;
            p.dishPrice = price;
            chosenMain = &m_chosenDish;
        } else {
            p.itemName = name;
            p.unitPrice = price;
            chosenMain = &m_chosenItem;
        }
        // Price 0 is an open price. asksPrice is set only when no pad price came, so a 0 from the
        // pad keeps the price at 0.
        if (price == 0) {
            // Open price: the pending price is the one typed on the pad,
            // never the price of the item chosen before.
            if (kind == 1)
                p.unitPrice = p.toppingPrice;
            // The pad's own 0 closes it with the price left at 0.
            asksPrice = !padPrice;
        }
    }
    // A composed price is the sum of its parts: dish 700 and toppings 150 give 850. With both at
    // 0, the price chosen stands.
    if (p.dishPrice != 0 || p.toppingPrice != 0)
        p.unitPrice = p.dishPrice + p.toppingPrice;
    // The menu number follows the slot pressed, even for a pad price.
    p.menuNumber = m_board.menuNumber(slot);
    m_pending = p;
    m_chosenToppings = chosen;
    if (chosenMain)
        *chosenMain = ChosenItem{p.menuNumber, name, numbers::StrictInt(item.price)};
    emit pendingChanged();
    return asksPrice ? ItemChoice::AsksPrice : ItemChoice::Chosen;
}

std::optional<ChosenItem> OrderSession::itemToPrice() const
{
    for (const ChosenItem& held : chosenItemsHeld())
        if (held.menuNumber == m_pending.menuNumber && (held == m_chosenItem || held == m_chosenDish))
            return held;
    return std::nullopt;
}

bool OrderSession::priceItem(const ChosenItem& item, int price)
{
    // The item must still be held, so a choice dropped by a menu change cannot be priced
    // afterwards.
    if (!chosenItemsHeld().contains(item))
        return false;
    PendingLine p = m_pending;
    if (item == m_chosenDish)
        p.dishPrice = price;
    else
        p.unitPrice = price;
    if (p.dishPrice != 0 || p.toppingPrice != 0)
        p.unitPrice = p.dishPrice + p.toppingPrice;
    p.menuNumber = item.menuNumber;
    m_pending = p;
    emit pendingChanged();
    return true;
}

void OrderSession::pressModifier(int index)
{
    // value() gives an empty caption for an index out of range. Indexes 0 to 2 replace the noodle
    // kind; higher ones toggle a modifier.
    const QString caption = m_modifiers.value(index);
    if (index < 3)
        m_pending.noodleKind = caption;
    else
        m_pending.modifiers = toggleModifier(m_pending.modifiers, caption);
    emit pendingChanged();
}

void OrderSession::clearPending()
{
    m_pending.clearChoice();
    m_editRow = 0;
    emit pendingChanged();
}

OrderSession::AddResult OrderSession::addPending(bool padOpen, const MenuReader& readSlots)
{
    const int kind = m_board.kind;
    // Kinds 1 and 2 need a dish (checked trimmed) or an item name (checked as it is) before
    // anything is written.
    if ((kind == 1 || kind == 2) && Module1::Trim(m_pending.dishName).isEmpty() && m_pending.itemName.isEmpty())
        return {AddOutcome::NoMainItem, 0};
    // A line is never written without a name.
    const QString name = m_pending.name();
    if (name.isEmpty() || !isComposing())
        return {};
    // The items chosen are added only as the menu offers them now: a save
    // on another counter since they were pressed is seen here at the latest.
    if (!chosenItemsHeld().isEmpty()) {
        MenuRead read(readSlots);
        AddResult changed{AddOutcome::MenuChanged, 0, changedChoices(read)};
        if (!changed.changes.isEmpty()) {
            // The board shows the menu as read, so that the item is chosen
            // again as it is offered now.
            if (!m_board.items.isEmpty())
                takeBoardItems(read);
            dropChoice();
            emit pendingChanged();
            return changed;
        }
    }
    // An edit row past the lines, because its line was deleted, makes this a new line.
    if (m_editRow > m_lines.size())
        m_editRow = 0;
    // A new line without a price asks the pad for one, unless the pad is
    // already open for a number.
    if (m_editRow == 0 && m_pending.unitPrice == 0 && !padOpen)
        return {AddOutcome::AsksPrice, 0};
    // The point discount shrinks to what the items cost, so only the items
    // can take the total below 0.
    const qint64 replaced = m_editRow >= 1 ? m_lines.at(m_editRow).amount() : 0;
    // The items' total without the discount, less the replaced line, plus the new price. Example:
    // items 1000 (amount 700 with a 300 discount), replacing the 1000 line by -200 gives -200.
    // That is below 0 and lowers the price, so it is refused. A change that raises the price goes
    // through.
    const qint64 itemsAfter = m_lines.amount() + discountPoints() - replaced + m_pending.unitPrice;
    if (itemsAfter < 0 && m_pending.unitPrice < replaced)
        return {AddOutcome::BelowZero, m_editRow};

    OrderLine l;
    l.name = name;
    l.unitPrice = m_pending.unitPrice;
    // A line is written at quantity 1, so replacing a row resets its quantity.
    l.quantity = 1;
    l.dish = m_pending.dishName;
    l.noodleKind = m_pending.noodleKind;
    l.modifiers = m_pending.modifiers;
    l.toppings = m_pending.toppings;
    l.dishPrice = m_pending.dishPrice;
    l.toppingPrice = m_pending.toppingPrice;
    l.flag = m_pending.flag;
    l.groupKind = kind;
    l.menuNumber = m_pending.menuNumber;

    // The pending line is empty before the lines change, so that whoever
    // follows the change sees the finished state.
    const int editRow = m_editRow;
    m_pending.clearChoice();
    // flag and menu number are reset here, since clearChoice keeps them.
    m_pending.flag = 0;
    m_pending.menuNumber = 0;
    m_editRow = 0;
    AddResult result;
    if (editRow >= 1) {
        m_lines.replace(editRow, l);
        result = {AddOutcome::Replaced, editRow};
    } else {
        result = {AddOutcome::Added, m_lines.add(l)};
    }
    // linesEdited may still shrink or drop the discount after the write.
    linesEdited();
    emit pendingChanged();
    return result;
}

bool OrderSession::reeditLine(int row)
{
    if (!isComposing())
        return false;
    m_pending.clearChoice();
    // The line's own names and prices were added as staff confirmed them.
    forgetChosenItems();
    m_pending.menuNumber = 0;
    // A row with no menu number is the point discount line.
    if (!m_lines.isRow(row) || !m_lines.at(row).menuNumber) {
        // Below the lines, or the point discount: nothing to re-edit, and
        // nothing pending for a re-edit begun before.
        m_editRow = 0;
        emit pendingChanged();
        return false;
    }
    const OrderLine& l = m_lines.at(row);
    PendingLine p;
    p.dishName = l.dish;
    p.noodleKind = l.noodleKind;
    p.modifiers = l.modifiers;
    p.toppings = l.toppings;
    // The prices are narrowed to int for the pending line.
    p.dishPrice = int(l.dishPrice);
    p.toppingPrice = int(l.toppingPrice);
    p.flag = l.flag;
    p.unitPrice = int(l.unitPrice);
    p.menuNumber = *l.menuNumber;
    // A composed line's price is rebuilt from its parts.
    if (p.dishPrice != 0 || p.toppingPrice != 0)
        p.unitPrice = p.dishPrice + p.toppingPrice;
    // A plain line keeps its own name.
    if (p.dishName.isEmpty())
        p.itemName = l.name;
    m_pending = p;
    m_editRow = row;
    emit pendingChanged();
    return true;
}

// ---------------------------------------------------------------- customer

OrderCustomer OrderCustomer::fromCustomer(const customerpanel::Customer& c, qint64 kind)
{
    OrderCustomer o;
    // A blank id gives number 0. Whenever the number comes out 0, the id text is kept in
    // shownNumber, so toCustomer gives the same id back.
    o.number = Module1::Trim(c.id).isEmpty() ? 0 : numbers::ValWhole(c.id);
    if (o.number == 0)
        o.shownNumber = c.id;
    o.name = c.name;
    o.address = c.address;
    o.building = c.building;
    o.room = c.room;
    o.phone = c.tel1;
    o.area = c.area;
    o.kind = kind;
    o.deliveryMemo = c.deliveryMemo;
    o.kana = c.kana;
    o.phone2 = c.tel2;
    o.mail = c.mail;
    o.memo = c.memo;
    o.postalCode = c.postalCode;
    o.referrer = c.referrer;
    o.birthday = c.birthday;
    o.sex = c.sex;
    o.ageBand = c.ageBand;
    o.map = c.map;
    // A missing flag reads as empty text; only a value of 1 marks the bonus due.
    o.birthdayDue = numbers::ValInt(c.birthdayFlag.value_or(QString())) == 1;
    return o;
}

customerpanel::Customer OrderCustomer::toCustomer() const
{
    customerpanel::Customer c;
    c.id = number == 0 ? shownNumber : QString::number(number);
    c.name = name;
    c.kana = kana;
    c.postalCode = postalCode;
    c.building = building;
    c.room = room;
    c.tel1 = phone;
    c.tel2 = phone2;
    c.memo = memo;
    c.mail = mail;
    c.map = map;
    c.address = address;
    c.area = area;
    c.deliveryMemo = deliveryMemo;
    c.referrer = referrer;
    c.sex = sex;
    c.ageBand = ageBand;
    c.birthday = birthday;
    c.birthdayFlag = birthdayDue ? "1" : "0";
    return c;
}

OrderCustomer OrderCustomer::unregistered() const
{
    // A copy with its number, kind, balance and birthday flag dropped; name, address and phones
    // stay.
    OrderCustomer c = *this;
    c.number = 0;
    c.shownNumber.clear();
    c.kind = 0;
    c.balance.reset();
    c.birthdayDue = false;
    return c;
}

void OrderSession::changeCustomer(const OrderCustomer& c)
{
    const bool birthdayDue = c.birthdayDue;
    // Only a registered number can match, so two unregistered customers are never the same one.
    const bool same = c.number == m_customer.number && c.number != 0;
    OrderCustomer next = c;
    // A repeated customer without a balance keeps the balance already known.
    if (same && !next.balance)
        next.balance = m_customer.balance;
    if (m_state == State::Stored) {
        // The stored order's points stay as stored and printed; only whether
        // the customer shown has a bonus due follows them.
        m_customer = next;
        // On a stored order the points stay frozen; only the pending mark follows the customer now
        // shown.
        m_points.birthdayPending = birthdayDue && m_rules.birthdayOn && c.number != 0;
        emit customerChanged();
        emit pointsChanged();
        return;
    }
    m_customer = next;
    if (!same) {
        // Points belong to the customer they were entered for.
        const bool discountRemoved = removePointDiscountLine();
        m_points = {};
        // Due for this customer; granted only to an order open for it.
        m_points.birthdayPending = birthdayDue && m_rules.birthdayOn && c.number != 0;
        recomputeEarned();
        if (discountRemoved)
            emit linesChanged();
    } else {
        // The same customer again (their details saved): the lines and the
        // rules are unchanged, so the points earned and their sharing stay;
        // only the customer's own name follows.
        if (birthdayDue && !m_points.birthdayGiven)
            m_points.birthdayPending = m_rules.birthdayOn;
        if (!m_points.recipients.isEmpty())
            m_points.recipients[0].name = Module1::Trim(next.name);
    }
    emit pointsChanged();
    emit customerChanged();
}

void OrderSession::editCustomerDetails(const OrderCustomer& c)
{
    // Details for any other customer number are ignored.
    if (c.number != m_customer.number)
        return;
    // What the panel does not type stays the order's.
    OrderCustomer next = c;
    // The fields the panel does not type are carried over, so the comparison below sees only typed
    // changes.
    next.kind = m_customer.kind;
    next.birthdayDue = m_customer.birthdayDue;
    next.sex = m_customer.sex;
    next.ageBand = m_customer.ageBand;
    next.map = m_customer.map;
    next.balance = m_customer.balance;
    // Nothing changed, so nothing is signalled.
    if (next == m_customer)
        return;
    const bool renamed = next.name != m_customer.name;
    m_customer = next;
    // The recipient's name follows only while the order is not stored.
    if (renamed && !m_points.recipients.isEmpty() && m_state != State::Stored) {
        OrderPoints p = m_points;
        p.recipients[0].name = Module1::Trim(next.name);
        setPoints(p);
    }
    emit customerChanged();
}

void OrderSession::setBalance(qint64 customerNo, qint64 balance)
{
    // Ignored for another customer, for an unregistered one, or when the balance is already that
    // value.
    if (customerNo != m_customer.number || customerNo == 0 || m_customer.balance == balance)
        return;
    m_customer.balance = balance;
    emit customerChanged();
}

// ---------------------------------------------------------------- points

void OrderSession::setRules(const PointRules& rules)
{
    m_rules = rules;
    // Outside Composing the stored points keep the rules they were made under.
    if (isComposing())
        recomputeEarned();
}

void OrderSession::setPoints(const OrderPoints& p)
{
    // Equal points emit nothing.
    if (m_points == p)
        return;
    m_points = p;
    emit pointsChanged();
}

void OrderSession::recomputeEarned()
{
    // A stored order's points never change.
    if (m_state == State::Stored)
        return;
    OrderPoints p = m_points;
    // Example: EarnedPoints giving 12, plus a birthday bonus of 100 when the bonus is on and
    // given, is 112. The customer alone gets 112 × kScale units, and with no lines nobody gets
    // any.
    p.earned = points::EarnedPoints(m_lines.amount(), m_rules.rate)
        + (m_rules.birthdayOn && p.birthdayGiven ? m_rules.birthdayPoints : 0);
    // The points go to the customer alone; a sharing is made again.
    p.recipients.clear();
    if (!m_lines.isEmpty())
        p.recipients = {{m_customer.number, Module1::Trim(m_customer.name), p.earned * points::kScale}};
    setPoints(p);
}

OrderSession::PointsUse OrderSession::usePoints(qint64 units)
{
    if (!isComposing())
        return PointsUse::NotComposing;
    if (m_customer.number == 0)
        return PointsUse::NoCustomer;
    // The units are scaled and the balance is in whole points, so a balance of 120 allows up to
    // 120 × kScale units. A customer with no known balance cannot use any, and 0 or less clears
    // the use.
    if (units > 0 && (!m_customer.balance || units > *m_customer.balance * points::kScale))
        return PointsUse::AboveBalance;
    OrderPoints p = m_points;
    if (units > 0)
        p.usedUnits = units;
    else
        p.usedUnits.reset();
    setPoints(p);
    return PointsUse::Used;
}

bool OrderSession::pointsOffered() const
{
    return m_customer.number != 0 && m_customer.balance && *m_customer.balance >= 20;
}

bool OrderSession::removePointDiscountLine()
{
    bool removed = false;
    // Every discount line goes, each found again after a removal because the rows shift; the
    // re-edit row moves with them.
    for (int r = m_lines.pointDiscountRow(); r != 0; r = m_lines.pointDiscountRow()) {
        m_lines.remove(r, m_editRow);
        removed = true;
    }
    return removed;
}

bool OrderSession::hasPointDiscount() const
{
    return m_lines.pointDiscountRow() != 0;
}

qint64 OrderSession::pointDiscountRoom() const
{
    // A copy, with a throwaway edit row, so the order's own lines stay as they are.
    OrderLines others = m_lines;
    int editRow = 0;
    for (int r = others.pointDiscountRow(); r != 0; r = others.pointDiscountRow())
        others.remove(r, editRow);
    // The items' total without any discount, never below 0; only the amount of the totals is used.
    return qMax<qint64>(0, others.totals(m_rules.taxRate).amount);
}

qint64 OrderSession::addPointDiscount()
{
    if (!isComposing())
        return 0;
    // The discount never takes the order below 0; the points used are what
    // the discount takes off.
    const qint64 room = pointDiscountRoom();
    removePointDiscountLine();
    const qint64 typed = numbers::ValWhole(numbers::DecimalText(m_points.usedUnits.value_or(0)));
    // Example: 500 typed with room 320 gives a -320 line, and the used units become 320 × kScale.
    const qint64 used = qMin(typed, room);
    OrderPoints p = m_points;
    // Nothing to take off: the old line is already gone, so linesEdited still runs to update the
    // totals and points.
    if (used <= 0) {
        p.usedUnits.reset();
        m_points = p;
        linesEdited();
        emit pointsChanged();
        return 0;
    }
    p.usedUnits = used * points::kScale;
    m_points = p;
    OrderLine discount; // no menu item: it has no menu number
    discount.name = OrderLines::kPointDiscountName;
    discount.unitPrice = -used;
    discount.quantity = 1;
    // The discount is appended after the item lines.
    m_lines.add(discount);
    linesEdited();
    emit pointsChanged();
    return used;
}

void OrderSession::keepPointDiscount()
{
    qint64 discount = 0;
    for (const OrderLine& l : m_lines.lines())
        if (l.name == OrderLines::kPointDiscountName)
            discount -= l.amount();
    OrderPoints p = m_points;
    // The used points are taken from the discount lines as they stand, and none are used when
    // there is no discount.
    p.usedUnits = discount > 0 ? std::optional<qint64>(discount * points::kScale) : std::nullopt;
    setPoints(p);
}

void OrderSession::withdrawBirthdayBonus()
{
    // Nothing happens on a stored order, or when no bonus is given or pending.
    if (m_state == State::Stored || (!m_points.birthdayGiven && !m_points.birthdayPending))
        return;
    m_points.birthdayGiven = false;
    m_points.birthdayPending = false;
    // Given on another counter: no longer due for the customer either.
    m_customer.birthdayDue = false;
    recomputeEarned();
    emit pointsChanged();
    emit customerChanged();
}

bool OrderSession::grantBirthdayBonus()
{
    if (!m_rules.birthdayOn || !m_points.birthdayPending || m_points.birthdayGiven || !isOpenForBonus()
        || m_customer.number == 0)
        return false;
    m_points.birthdayGiven = true;
    recomputeEarned();
    emit pointsChanged();
    return true;
}

OrderSession::SharesResult OrderSession::setShares(const QVector<PointRecipient>& recipients, qint64 sharedPoints)
{
    // The first recipient must be this order's registered customer.
    if (!isComposing() || recipients.isEmpty() || recipients.first().customerNo != m_customer.number
        || m_customer.number == 0)
        return SharesResult::NotForThisCustomer;
    // A sharing worked out for other earned points is refused, so the shares always add up to what
    // the order earns.
    if (sharedPoints != m_points.earned)
        return SharesResult::PointsChanged;
    OrderPoints p = m_points;
    p.recipients = recipients;
    setPoints(p);
    return SharesResult::Taken;
}

bool OrderSession::giveSharesToCustomer(const QVector<qint64>& customerNos)
{
    if (!isComposing() || m_points.shareCount() < 2)
        return false;
    OrderPoints p = m_points;
    // The first recipient takes the units of each listed customer; the others stay, in their
    // order. Example: giving back customer 7's 50 units adds them to the first.
    QVector<PointRecipient> kept{p.recipients.first()};
    for (int k = 1; k < p.recipients.size(); ++k) {
        if (customerNos.contains(p.recipients[k].customerNo))
            kept[0].units += p.recipients[k].units;
        else
            kept.append(p.recipients[k]);
    }
    // No listed customer was among the recipients, so nothing changes.
    if (kept.size() == p.recipients.size())
        return false;
    p.recipients = kept;
    setPoints(p);
    return true;
}

// ---------------------------------------------------------------- call, staff, type, guests

void OrderSession::serveCall(const CommitTarget& target)
{
    // The target stays until markStored or the next start clears it.
    m_target = target;
}

quint64 OrderSession::askStaff()
{
    m_awaitingStaff = true;
    m_staffAsked = true;
    // The ticket is this order's serial; a start in between makes it stale.
    return m_serial;
}

bool OrderSession::chooseStaff(quint64 ticket, const QString& name)
{
    // Refused for a stale ticket, when no staff is awaited, or when the order is not composing.
    if (ticket != m_serial || !m_awaitingStaff || !isComposing())
        return false;
    m_awaitingStaff = false;
    m_staff = name;
    return true;
}

bool OrderSession::staffDialogClosed(quint64 ticket)
{
    // A stale dialog closing does not end the wait of the current order. The result says whether a
    // commit may go ahead.
    if (ticket == m_serial)
        m_awaitingStaff = false;
    return canCommit() && !isAwaitingStaff();
}

void OrderSession::startForCustomer(const PointRules& rules, qint64 guests)
{
    // Copied before start clears it, then put back through changeCustomer, so the new order's
    // points start fresh for the customer shown.
    const OrderCustomer shown = m_customer;
    setRules(rules);
    start(guests);
    changeCustomer(shown);
}

bool OrderSession::chooseOrderType(quint64 serial, int type)
{
    // An answer for another order, or for a stored one, is refused.
    if (serial != m_serial || m_state == State::Stored)
        return false;
    m_orderType = type;
    return true;
}

void OrderSession::setGuests(qint64 n)
{
    // An unchanged count or a stored order emits nothing.
    if (m_guests == n || m_state == State::Stored)
        return;
    m_guests = n;
    emit guestsChanged();
}

void OrderSession::stepGuests(int step)
{
    // Stepping down never goes below 1 guest.
    setGuests(qMax<qint64>(1, m_guests + step));
}

} // namespace order
