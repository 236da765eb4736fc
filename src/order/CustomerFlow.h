// The order's customer chosen without widgets: a customer read by number,
// by telephone or from a search result, or handed over by another screen,
// becomes the order's through the session (a stored order gives way to the
// next order first); the order for no customer; the caller of an incoming
// number looked up. The order screen's panel shows what the session holds.
#pragma once

#include "customer_panel/CallerLookup.h"
#include "customer_panel/CustomerPanel.h"
#include "order/OrderSession.h"
#include "order/Questions.h"

#include <functional>
#include <optional>

namespace order {

class CustomerFlow {
public:
    // startNewOrder starts the screen's next order (a new session on emptied
    // pads); lookup is the caller look-up's connection, kept between calls.
    CustomerFlow(OrderSession& session, Questions& questions, customerpanel::CallerLookup& lookup,
                 std::function<void()> startNewOrder);

    // The order is for customer (kind 1 a registered customer, 0 a new
    // caller): a stored order gives way to a new order for them first, and
    // the session drops what belonged to the customer before.
    void take(const customerpanel::Customer& customer, qint64 kind);
    // The stored customer customerNo of the customer file at path (kind 1);
    // one that cannot be read leaves the order's customer as it is.
    void takeStored(const QString& path, qint64 customerNo);
    // The customer a search result names by its number (kind 0). False, and
    // staff told of a system error, when it names no stored customer.
    bool takeListed(const QString& path, const QString& number);
    // The first customer with the telephone number (kind 0); none found, or
    // a file that cannot be read, leaves the order's customer as it is.
    void takeFirstWithPhone(const QString& path, const QString& number);
    // The order is for no customer, with guests as given; the mail address
    // stays when keepMail.
    void drop(qint64 guests, bool keepMail);
    // A customer registered for another order's caller becomes this order's
    // only when it has no unstored lines or staff give them up (a new order
    // starts for them then). True when the order is now theirs.
    bool takeInPlaceOfOrder(const customerpanel::Customer& customer, qint64 kind);

    // The customer the edit form opens with: the order's customer as the file
    // at path stores them, or as the order has them when no longer stored.
    // None when the order has no customer (staff told to show one first); a
    // file that cannot be read throws.
    std::optional<customerpanel::Customer> customerToEdit(const QString& path);

    // The caller of an incoming call: number as the number box shows it,
    // lineNumber as the line gave it. A withheld, refused or public-telephone
    // call, or none, names no customer; a number is looked up in the file at
    // path (a failed look-up finds no one). The call's area and whether the
    // caller is registered (gCall) follow what was found.
    customerpanel::Caller lookUpCaller(const QString& path, const QString& number, const QString& lineNumber);

private:
    OrderSession& m_session;
    Questions& m_questions;
    customerpanel::CallerLookup& m_lookup;
    std::function<void()> m_startNewOrder;
};

} // namespace order
