#include "order/OrderSession.h"

#include "customer_panel/Points.h"
#include "shared/Numbers.h"
#include "shared/Trim.h"

namespace order {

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

OrderSession::OrderSession(QObject* parent) : QObject(parent) {}

void OrderSession::start(qint64 guests)
{
    ++m_serial;
    m_pending = {};
    m_lines.clear();
    m_customer = {};
    m_points = {};
    m_target = {};
    m_staff.clear();
    m_awaitingStaff = false;
    m_staffAsked = false;
    m_orderType = 5;
    m_guests = guests;
    m_state = State::Composing;
    m_fromCallWindow = false;
    emit started();
    emit linesChanged();
    emit customerChanged();
    emit pointsChanged();
    emit guestsChanged();
    emit stateChanged(m_state);
}

bool OrderSession::canCommit() const
{
    return m_state == State::Composing && !m_lines.isEmpty();
}

bool OrderSession::beginCommit()
{
    if (!canCommit())
        return false;
    setState(State::Committing);
    return true;
}

void OrderSession::commitFailed()
{
    if (m_state == State::Committing)
        setState(State::Composing);
}

void OrderSession::markStored()
{
    m_target = {};
    setState(State::Stored);
}

void OrderSession::setState(State s)
{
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
    r.address = m_customer.address + m_customer.building + m_customer.room;
    r.phone = m_customer.phone;
    r.area = Module1::Trim(m_customer.area);
    r.customerKind = m_customer.kind;
    r.staff = m_staff;
    r.orderType = m_orderType;
    r.guests = m_guests;
    r.total = m_lines.amount();
    r.pointsUsed = numbers::ValWhole(numbers::DecimalText(m_points.usedUnits.value_or(0)));
    const QVector<PointRecipient>& p = m_points.recipients;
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

void OrderSession::linesEdited()
{
    recomputeEarned();
    emit linesChanged();
}

int OrderSession::addLine(const OrderLine& line)
{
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

bool OrderSession::removeLine(int row, int& editRow)
{
    if (!isComposing() || !m_lines.isRow(row))
        return false;
    // The discount line was what the points used took off: they go with it.
    const bool discount = m_lines.at(row).name == OrderLines::kPointDiscountName;
    if (discount)
        m_points.usedUnits = 0;
    m_lines.remove(row, editRow);
    linesEdited();
    if (discount)
        emit pointsChanged();
    return true;
}

// ---------------------------------------------------------------- customer

void OrderSession::changeCustomer(const OrderCustomer& c, bool birthdayDue)
{
    const bool same = c.number == m_customer.number && c.number != 0;
    OrderCustomer next = c;
    if (same && !next.balance)
        next.balance = m_customer.balance;
    if (m_state == State::Stored) {
        // The stored order's points stay as stored and printed; only whether
        // the customer shown has a bonus due follows them.
        m_customer = next;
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
    if (c.number != m_customer.number)
        return;
    OrderCustomer next = c;
    next.balance = m_customer.balance;
    if (next == m_customer)
        return;
    const bool renamed = next.name != m_customer.name;
    m_customer = next;
    if (renamed && !m_points.recipients.isEmpty() && m_state != State::Stored) {
        OrderPoints p = m_points;
        p.recipients[0].name = Module1::Trim(next.name);
        setPoints(p);
    }
    emit customerChanged();
}

void OrderSession::setBalance(qint64 customerNo, qint64 balance)
{
    if (customerNo != m_customer.number || customerNo == 0 || m_customer.balance == balance)
        return;
    m_customer.balance = balance;
    emit customerChanged();
}

// ---------------------------------------------------------------- points

void OrderSession::setRules(const PointRules& rules)
{
    m_rules = rules;
    if (isComposing())
        recomputeEarned();
}

void OrderSession::setPoints(const OrderPoints& p)
{
    if (m_points == p)
        return;
    m_points = p;
    emit pointsChanged();
}

void OrderSession::recomputeEarned()
{
    if (m_state == State::Stored)
        return;
    OrderPoints p = m_points;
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
    int editRow = 0;
    for (int r = m_lines.pointDiscountRow(); r != 0; r = m_lines.pointDiscountRow()) {
        m_lines.remove(r, editRow);
        removed = true;
    }
    return removed;
}

bool OrderSession::hasPointDiscount() const
{
    return m_lines.pointDiscountRow() != 0;
}

qint64 OrderSession::addPointDiscount()
{
    if (!isComposing())
        return 0;
    removePointDiscountLine();
    // The discount never takes the order below 0; the points used are what
    // the discount takes off.
    const qint64 others = m_lines.totals(m_rules.taxRate).amount;
    const qint64 typed = numbers::ValWhole(numbers::DecimalText(m_points.usedUnits.value_or(0)));
    const qint64 used = qMin(typed, qMax<qint64>(0, others));
    OrderPoints p = m_points;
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
    p.usedUnits = discount > 0 ? std::optional<qint64>(discount * points::kScale) : std::nullopt;
    setPoints(p);
}

qint64 OrderSession::earnedAsStored(const OrderRecord& stored) const
{
    const bool withdrawn = m_points.birthdayGiven && stored.birthdayBonus == 0;
    return m_points.earned - (withdrawn ? m_rules.birthdayPoints : 0);
}

void OrderSession::withdrawBirthdayBonus()
{
    if (m_state == State::Stored || (!m_points.birthdayGiven && !m_points.birthdayPending))
        return;
    m_points.birthdayGiven = false;
    m_points.birthdayPending = false;
    recomputeEarned();
    emit pointsChanged();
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

bool OrderSession::setShares(const QVector<PointRecipient>& recipients)
{
    if (!isComposing() || recipients.isEmpty() || recipients.first().customerNo != m_customer.number
        || m_customer.number == 0)
        return false;
    OrderPoints p = m_points;
    p.recipients = recipients;
    setPoints(p);
    return true;
}

// ---------------------------------------------------------------- call, staff, type, guests

void OrderSession::serveCall(const CommitTarget& target)
{
    m_target = target;
}

quint64 OrderSession::askStaff()
{
    m_awaitingStaff = true;
    m_staffAsked = true;
    return m_serial;
}

bool OrderSession::chooseStaff(quint64 ticket, const QString& name)
{
    if (ticket != m_serial || !m_awaitingStaff || !isComposing())
        return false;
    m_awaitingStaff = false;
    m_staff = name;
    return true;
}

void OrderSession::staffDialogClosed(quint64 ticket)
{
    if (ticket == m_serial)
        m_awaitingStaff = false;
}

bool OrderSession::chooseOrderType(quint64 serial, int type)
{
    if (serial != m_serial || m_state == State::Stored)
        return false;
    m_orderType = type;
    return true;
}

void OrderSession::setGuests(qint64 n)
{
    if (m_guests == n || m_state == State::Stored)
        return;
    m_guests = n;
    emit guestsChanged();
}

} // namespace order
