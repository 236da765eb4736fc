// The order being taken at the counter, from its first line to its stored
// row: the pending line, the lines, the customer it is for, its points, the
// row a commit writes, staff, type, guests, and where it stands (composing,
// committing, stored). The order screen shows it and asks it to change; the
// session tells the screens what changed. A stored session is never stored
// again: a new order starts a new session (start()).
#pragma once

#include "order/OrderLines.h"
#include "order/OrderStore.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <optional>

namespace order {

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
    int groupKind = 0;  // the kind of the category chosen

    // Names and prices back to none (flag, menu number and kind stay).
    void clearChoice();
};

// The customer the order is for, as the order row and the receipt take it.
struct OrderCustomer {
    qint64 number = 0; // CUSTOMER.CUSID, 0 none shown
    QString name;
    QString address, building, room;
    QString phone;
    QString area;
    qint64 kind = 0;   // CustomerKind
    QString deliveryMemo;
    QString pointBalance; // the customer's point balance as shown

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
    bool birthdayPending = false; // the customer shown has a birthday bonus due
    bool birthdayGiven = false;   // the bonus is in the points shown

    // Recipients beyond the customer: the shares stored with the order.
    int shareCount() const { return int(recipients.size()); }
    bool operator==(const OrderPoints&) const = default;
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
    int addLine(const OrderLine& line);
    void replaceLine(int row, const OrderLine& line);
    void incrementLine(int row);
    void removeLine(int row, int& editRow);

    PendingLine& pending() { return m_pending; }
    const PendingLine& pending() const { return m_pending; }

    // ---- customer
    const OrderCustomer& customer() const { return m_customer; }
    void setCustomer(const OrderCustomer& c);

    // ---- points
    const OrderPoints& points() const { return m_points; }
    void setPoints(const OrderPoints& p);
    void setBirthdayPending(bool pending);
    void setBirthdayGiven(bool given);

    // ---- the row a commit writes
    const CommitTarget& target() const { return m_target; }
    void serveCall(const CommitTarget& target);

    // ---- staff, type, guests
    const QString& staff() const { return m_staff; }
    void setStaff(const QString& name) { m_staff = name; }
    int orderType() const { return m_orderType; }
    void setOrderType(int type) { m_orderType = type; }
    qint64 guests() const { return m_guests; }
    void setGuests(qint64 n) { m_guests = n; }

signals:
    void started();
    void linesChanged();
    void customerChanged();
    void pointsChanged();
    void stateChanged(order::OrderSession::State state);

private:
    void setState(State s);

    quint64 m_serial = 0;
    State m_state = State::Composing;
    bool m_fromCallWindow = false;
    PendingLine m_pending;
    OrderLines m_lines;
    OrderCustomer m_customer;
    OrderPoints m_points;
    CommitTarget m_target;
    QString m_staff;
    int m_orderType = 5;
    qint64 m_guests = 0;
};

} // namespace order
