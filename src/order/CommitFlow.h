// The commit of the order on the screen, without widgets: the question
// before it (is the order for no customer on purpose?), whether the staff
// member is still to be asked, and the store through the order writer with
// what each refusal of the store tells or asks staff: the customer or a
// share recipient deleted on another counter, a birthday bonus given there
// first, points no longer in the customer's balance, a total below 0, the
// call's row filled by another order first (stored as an order of its own
// only when staff say so). The order screen answers through Questions and
// does what the flow gives back (the staff dialog, the sharing screen, the
// print run). The flow also
// keeps what a store leaves behind: the row writer it used, the last order
// stored and the day's slip counter, the busy notice's slip number. It also
// gives a served call's row its customer.
#pragma once

#include "order/OrderSession.h"
#include "order/OrderStore.h"
#include "order/Questions.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace order {

class CommitFlow {
public:
    // rereadBalance reads the balance of the order's customer again and
    // shows it.
    CommitFlow(OrderSession& session, OrderWriter& writer, Questions& questions, std::function<void()> rereadBalance);

    enum class Next {
        Refused,     // a typed detail the order stores holds a control character: told, the commit stops
        SetCustomer, // staff want to set the customer first: the commit stops
        AskStaff,    // the staff member is to be chosen; the commit goes on with the choice
        Store,       // the order is ready to be stored
    };
    // What 確定 does next for a session that can commit. A name, phone,
    // address, building or room holding a control character (typed into
    // the customer panel) is named first, and nothing is asked. Until a staff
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
        // When Stored while 確定's busy notice waits for the slip number
        // (noticeWaits): the notice's text with it.
        std::optional<QString> notice;
    };
    // Stores the session into target (a new row when it serves no call),
    // once: a session that cannot begin its commit stores nothing. A refusal
    // of the store is told or asked here, and the order is stored again when
    // staff agree to what the refusal asks. note records the order outside
    // the files as each store goes (OrderWriter::store). Any other failure
    // is thrown, the session composing again; nothing is stored then.
    Result store(const CommitTarget& target, const CommitNote& note = {});

    // The row writers: the order as a new row, or into the call row the
    // session serves. Each names itself in the message of a failure the
    // flow does not name.
    struct RowWriter {
        CommitTarget target;
        QString failure;
    };
    static RowWriter newRow();
    RowWriter callRow() const;
    // The writer 確定 stores with: the call row while the session serves a
    // call, else a new row.
    RowWriter rowToWrite() const;

    // 確定's busy notice: its text while the order is being stored, and with
    // the slip number once it is.
    static QString busyNotice(std::optional<qint64> slipNumber = {});
    // While the object given lives, 確定's busy notice waits for the slip
    // number: an order stored meanwhile gives the notice's text with it
    // (Result::notice). A store without the notice (a row writer called by
    // another screen) gives none.
    [[nodiscard]] std::shared_ptr<void> noticeWaits();
    // The last order this flow stored. Each store also moves the day's slip
    // counter (LastSlipNumber) to its number.
    const StoredOrder& lastStored() const { return m_lastStored; }
    // After a commit that ended: 確定 takes presses again only while the
    // session can still be committed (it was not stored, and has lines).
    bool mayCommitAgain() const { return m_session.canCommit(); }

    // The order's customer goes to the call row the order serves, while it
    // is still a call row: a stored order never moves to another customer,
    // and the row keeps the number the call was logged under. False (told)
    // when the row cannot be written.
    bool attachCustomerToCall();
    // The customer c (of kind), registered for the caller of order-log row
    // `row`, goes to that row; an order stored there without a customer
    // also takes its points at pointRate, and a row without a phone the
    // customer's phone 1, else phone 2. Staff are told when another
    // counter gave the row its customer first. False (told) when the row
    // cannot be written.
    bool attachRegisteredCaller(qint64 row, const customerpanel::Customer& c, qint64 kind,
                                const numbers::Decimal& pointRate);

    // Customer customerNo was deleted on this counter: a refusal naming
    // them says so, not that another counter deleted them.
    void customerDeletedHere(qint64 customerNo);

private:
    // Where customers were deleted, as a refusal says it: "他の端末で",
    // "この端末で", or nothing when some were deleted here and some there.
    QString whereDeleted(const QVector<qint64>& customers) const;
    Result storeForDeletedCustomer(qint64 customerNo, const CommitTarget& target,
                                   const CommitNote& note);
    Result storeForDeletedRecipients(const QVector<PointShare>& shares, const CommitTarget& target,
                                     const CommitNote& note);

    OrderSession& m_session;
    OrderWriter& m_writer;
    Questions& m_questions;
    std::function<void()> m_rereadBalance;
    StoredOrder m_lastStored;
    bool m_noticeWaits = false;
    std::set<qint64> m_deletedHere;
};

} // namespace order
