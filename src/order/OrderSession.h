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

#include "order/OrderLines.h"
#include "order/OrderStore.h"
#include "shared/Numbers.h"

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
    std::optional<qint64> balance; // whole points before this order; empty: not read yet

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
    // Lines change only while the order is composing: otherwise these
    // refuse (0 / false) and nothing changes. The points earned follow.
    int addLine(const OrderLine& line);
    bool replaceLine(int row, const OrderLine& line);
    bool incrementLine(int row);
    bool removeLine(int row, int& editRow);

    PendingLine& pending() { return m_pending; }
    const PendingLine& pending() const { return m_pending; }

    // ---- customer
    const OrderCustomer& customer() const { return m_customer; }
    // The order is for another customer (or none): the points used, the
    // discount line, the shares and a bonus go; the bonus is pending only
    // when birthdayDue (the new customer's flag) and the order is open for
    // it; the points earned are the new customer's. The balance is the
    // customer's as given (empty until read). A stored order keeps its
    // points: only what the panel shows changes.
    void changeCustomer(const OrderCustomer& c, bool birthdayDue);
    // The customer's details as typed on the panel (name, address, phone,
    // memo, area, kind); the number, the balance and the points stay.
    // Ignored when c names another customer than the order's.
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
    // The discount line of the points used: it never takes the order below
    // 0; the points used become what it takes off (none when nothing). An
    // existing discount line is replaced. Gives the points taken off.
    qint64 addPointDiscount();
    // The points used go back to what the discount line on the order takes off.
    void keepPointDiscount();
    // The points earned as the store kept them: without a bonus the store
    // did not give (another counter gave it first).
    qint64 earnedAsStored(const OrderRecord& stored) const;
    // Grants the pending birthday bonus: true when it was pending and not
    // yet given (the screen then tells the operator).
    bool grantBirthdayBonus();
    // The birthday bonus was given on another counter first: it goes from
    // the order, and a sharing made with it goes too (the points earned go
    // to the customer alone). Nothing once the order is stored.
    void withdrawBirthdayBonus();
    // The sharing screen's 決定: the recipients as it showed them, the
    // order's customer first. Refused (false, nothing changes) when the
    // first is not the order's customer or the order is not composing.
    bool setShares(const QVector<PointRecipient>& recipients);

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
    // The staff dialog closed without a choice for ticket.
    void staffDialogClosed(quint64 ticket);
    int orderType() const { return m_orderType; }
    // The order type chosen for the session serial (the dialog's opener);
    // dropped when another session is on screen or this one is stored.
    bool chooseOrderType(quint64 serial, int type);
    qint64 guests() const { return m_guests; }
    void setGuests(qint64 n);

signals:
    void started();
    void linesChanged();
    void customerChanged();
    void pointsChanged();
    void guestsChanged();
    void stateChanged(order::OrderSession::State state);

private:
    void setState(State s);
    void setPoints(const OrderPoints& p);
    // The points earned from the lines (bonus included) go to the customer
    // alone; a sharing is made again.
    void recomputeEarned();
    void linesEdited();
    // Takes the point-discount lines out of the lines; true when there was one.
    bool removePointDiscountLine();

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
    bool m_awaitingStaff = false;
    bool m_staffAsked = false;
    PointRules m_rules;
};

} // namespace order
