#include "order/OrderSession.h"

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
    m_orderType = 5;
    m_guests = guests;
    m_state = State::Composing;
    m_fromCallWindow = false;
    emit started();
    emit linesChanged();
    emit customerChanged();
    emit pointsChanged();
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
    for (int k = 1; k < p.size(); ++k)
        r.shares.append({p[k].customerNo, p[k].name, numbers::ValWhole(numbers::DecimalText(p[k].units))});
    r.lines = m_lines;
    r.target = m_target;
    return r;
}

int OrderSession::addLine(const OrderLine& line)
{
    const int row = m_lines.add(line);
    emit linesChanged();
    return row;
}

void OrderSession::replaceLine(int row, const OrderLine& line)
{
    m_lines.replace(row, line);
    emit linesChanged();
}

void OrderSession::incrementLine(int row)
{
    m_lines.increment(row);
    emit linesChanged();
}

void OrderSession::removeLine(int row, int& editRow)
{
    m_lines.remove(row, editRow);
    emit linesChanged();
}

void OrderSession::setCustomer(const OrderCustomer& c)
{
    if (m_customer == c)
        return;
    m_customer = c;
    emit customerChanged();
}

void OrderSession::setPoints(const OrderPoints& p)
{
    if (m_points == p)
        return;
    m_points = p;
    emit pointsChanged();
}

void OrderSession::setBirthdayPending(bool pending)
{
    OrderPoints p = m_points;
    p.birthdayPending = pending;
    setPoints(p);
}

void OrderSession::setBirthdayGiven(bool given)
{
    OrderPoints p = m_points;
    p.birthdayGiven = given;
    setPoints(p);
}

void OrderSession::serveCall(const CommitTarget& target)
{
    m_target = target;
}

} // namespace order
