// The order's customer chosen without widgets: a customer read by number,
// by telephone or from a search result, or handed over by another screen,
// becomes the order's through the session (a stored order gives way to the
// next order first); the order for no customer; what a customer registration
// opened from the order screen goes on with; the caller of an incoming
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
    // The customer a search result names, read without touching the order:
    // none, and staff told of a system error, when it names no stored one.
    std::optional<customerpanel::Customer> readListed(const QString& path, const QString& number);
    // The first customer with the telephone number (kind 0); none found, or
    // a file that cannot be read, leaves the order's customer as it is.
    void takeFirstWithPhone(const QString& path, const QString& number);
    // The order is for no customer, with guests as given; the mail address
    // stays when keepMail.
    void drop(qint64 guests, bool keepMail);

    // The customer the edit form opens with: the order's customer as the file
    // at path stores them, or as the order has them when no longer stored.
    // None when the order has no customer (staff told to show one first); a
    // file that cannot be read throws.
    std::optional<customerpanel::Customer> customerToEdit(const QString& path);

    // A customer was deleted: whether customerNo (0 none) is the order's
    // customer, whom the order then gives up.
    bool isOrderCustomer(qint64 customerNo) const;

    // ---- the customer registration opened from the order screen
    // What its save or close goes on with: nothing, the order's commit (the
    // registration hands the customer over and the order is committed; a
    // close commits it without one), or the new customer attaches to the
    // order-log row of its caller. A caller's registration that goes on to
    // the commit still attaches first: followUp() then says Commit. It runs
    // once: then it is None.
    enum class FollowUp { None, Commit, AttachCaller };
    FollowUp followUp() const;
    // From now on registration goes on with followUp; callerRow is the
    // order-log row whose caller a new customer is (AttachCaller).
    void followRegistrationWith(FollowUp followUp, qint64 callerRow = 0);
    // Staff began an order while registration is open: whatever it goes on
    // with, it then commits the order (the caller's row kept).
    void commitAfterRegistration() { m_commit = true; }
    // What the order screen does once registration registered a customer,
    // in this order: the caller's row takes them (attachToRow), the customer
    // becomes the order's when it may (mayGiveRegistered, takeRegistered),
    // then that order is committed as 確定 commits it (commit).
    struct Registered {
        std::optional<qint64> attachToRow;
        bool commit = false;
    };
    // Registration registered a customer: the follow-up it runs, now done.
    Registered registered();
    // Whether the customer c, stored by the registration form, may become
    // the order's. At once when the order is theirs already, when it is
    // stored (the next order is theirs), or when it has no customer and
    // either serves the row whose caller c was registered as
    // (servesCallersRow), has no caller, or a caller whose number is one of
    // c's phones (the caller being registered). Otherwise (another
    // customer, or a caller on another number) staff are asked first, told
    // whose order it is and what it would lose (the points used, the
    // shares, the bonus); false when they keep it as it is.
    bool mayGiveRegistered(const customerpanel::Customer& c, bool servesCallersRow = false);
    // What the order loses with its customer, each named as staff are told
    // it: the points used, the sharing, the birthday bonus.
    QStringList lostWithTheCustomer() const;
    // The registered customer becomes the order's (mayGiveRegistered said
    // so).
    void takeRegistered(const customerpanel::Customer& customer, qint64 kind) { take(customer, kind); }
    // Registration closed: true when the order on screen is to be committed
    // now, as 確定 commits it (the follow-up was the commit, now done, and
    // the session has an order 確定 would take).
    bool registrationClosed();

    // The caller of an incoming call: number as the number box shows it,
    // lineNumber as the line gave it. A withheld, refused or public-telephone
    // call, or none, names no customer; a number is looked up in the file at
    // path (a failed look-up finds no one and marks the caller unread, its
    // failure logged with the file's note). What was found travels with the
    // caller: its window logs that caller's area, whatever is looked up after.
    customerpanel::Caller lookUpCaller(const QString& path, const QString& number, const QString& lineNumber);

private:
    OrderSession& m_session;
    Questions& m_questions;
    customerpanel::CallerLookup& m_lookup;
    std::function<void()> m_startNewOrder;
    // The follow-up: the caller's row to attach (m_attach), the commit.
    bool m_attach = false;
    qint64 m_callerRow = 0;
    bool m_commit = false;
};

} // namespace order
