// The commit of the order on the screen, without widgets: the question
// before it (is the order for no customer on purpose?), whether the staff
// member is still to be asked, and the store through the order writer with
// what each refusal of the store tells or asks staff: the customer or a
// share recipient deleted on another counter, points spent there, a total
// below 0, a birthday bonus given there first. The order screen answers
// through Questions and does what the flow gives back (the staff dialog,
// the sharing screen, the print run). It also gives a served call's row its
// customer.
#pragma once

#include "order/OrderSession.h"
#include "order/OrderStore.h"
#include "order/Questions.h"

#include <functional>

namespace order {

class CommitFlow {
public:
    // rereadBalance reads the balance of the order's customer again and
    // shows it.
    CommitFlow(OrderSession& session, OrderWriter& writer, Questions& questions, std::function<void()> rereadBalance);

    enum class Next {
        SetCustomer, // staff want to set the customer first: the commit stops
        AskStaff,    // the staff member is to be chosen; the commit goes on with the choice
        Store,       // the order is ready to be stored
    };
    // What 確定 does next for a session that can commit. Until a staff
    // member is chosen, an order for no customer asks whether the customer
    // is to be set first (when askCustomer); the staff member is asked once
    // (when askStaff). Before the store, a phone that is only the word the
    // incoming call writes for a withheld number goes from an order for no
    // customer.
    Next next(bool askCustomer, bool askStaff);

    enum class Outcome {
        Stored,
        NotStored,  // refused, with its message; the order stays composing
        ShareAgain, // staff chose to make the sharing again: the sharing screen opens
    };
    struct Result {
        Outcome outcome = Outcome::NotStored;
        StoredOrder stored; // when Stored
    };
    // Stores the session into target (a new row when it serves no call),
    // once: a session that cannot begin its commit stores nothing. A refusal
    // of the store is told or asked here, and the order is stored again when
    // staff agree to what the refusal asks. beforeCommit runs inside the
    // store's transaction (OrderWriter::store). Any other failure is thrown,
    // the session composing again; nothing is stored then.
    Result store(const CommitTarget& target, const std::function<void(const StoredOrder&)>& beforeCommit = {});

    // The order's customer goes to the call row the order serves, while it
    // is still a call row: a stored order never moves to another customer,
    // and the row keeps the number the call was logged under. False (told)
    // when the row cannot be written.
    bool attachCustomerToCall();
    // The customer c (of kind), registered for the caller of order-log row
    // `row`, goes to that row; an order stored there without a customer
    // also takes its points at pointRate. Staff are told when another
    // counter gave the row its customer first. False (told) when the row
    // cannot be written.
    bool attachRegisteredCaller(qint64 row, const customerpanel::Customer& c, qint64 kind,
                                const numbers::Decimal& pointRate);

private:
    Result storeForDeletedCustomer(qint64 customerNo, const CommitTarget& target,
                                   const std::function<void(const StoredOrder&)>& beforeCommit);
    Result storeForDeletedRecipients(const QVector<PointShare>& shares, const CommitTarget& target,
                                     const std::function<void(const StoredOrder&)>& beforeCommit);

    OrderSession& m_session;
    OrderWriter& m_writer;
    Questions& m_questions;
    std::function<void()> m_rereadBalance;
};

} // namespace order
