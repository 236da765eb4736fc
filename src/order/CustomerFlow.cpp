#include "order/CustomerFlow.h"

#include "customers/CustomerStore.h"
#include "order/CallFlow.h"
#include "platform/log.h"
#include "platform/msgstyle.h"
#include "shared/Module1.h"

#include <stdexcept>

namespace order {

CustomerFlow::CustomerFlow(OrderSession& session, Questions& questions, customerpanel::CallerLookup& lookup,
                           std::function<void()> startNewOrder)
    : m_session(session)
    , m_questions(questions)
    , m_lookup(lookup)
    , m_startNewOrder(std::move(startNewOrder))
{
}

void CustomerFlow::take(const customerpanel::Customer& customer, qint64 kind)
{
    // A customer chosen once the order was stored is the next order's: a new
    // order starts for them, so that nothing of the stored one clears them.
    if (m_session.isStored())
        m_startNewOrder();
    m_session.changeCustomer(OrderCustomer::fromCustomer(customer, kind));
}

void CustomerFlow::takeStored(const QString& path, qint64 customerNo)
{
    try {
        if (const std::optional<customerpanel::Customer> c = customers::ReadCustomer(path, customerNo))
            take(*c, 1);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

bool CustomerFlow::takeListed(const QString& path, const QString& number)
{
    try {
        bool ok = false;
        const qint64 id = number.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::runtime_error("no customer number in the result row");
        const std::optional<customerpanel::Customer> c = customers::ReadCustomer(path, id);
        if (!c)
            throw std::runtime_error("no such customer");
        take(*c, 0);
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        m_questions.tell("システムエラー（M-06)", msgbox::Style::Critical, msgbox::kSystemError);
        return false;
    }
}

void CustomerFlow::takeFirstWithPhone(const QString& path, const QString& number)
{
    try {
        if (const std::optional<customerpanel::Customer> c = customers::FirstCustomerWithPhone(path, number.trimmed()))
            take(*c, 0);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void CustomerFlow::drop(qint64 guests, bool keepMail)
{
    m_session.setGuests(guests);
    // No points used, no shares, no bonus; the mail address stays as it was.
    OrderCustomer none;
    none.mail = m_session.customer().mail;
    m_session.changeCustomer(none);
    if (keepMail)
        return;
    none = m_session.customer();
    none.mail.clear();
    m_session.editCustomerDetails(none);
}

bool CustomerFlow::takeInPlaceOfOrder(const customerpanel::Customer& customer, qint64 kind)
{
    if (m_session.hasUnstoredLines()) {
        if (!CallFlow(m_questions).confirmDiscardOrder())
            return false;
        m_startNewOrder();
    }
    take(customer, kind);
    return true;
}

std::optional<customerpanel::Customer> CustomerFlow::customerToEdit(const QString& path)
{
    const customerpanel::Customer shown = m_session.customer().toCustomer();
    if (shown.id.isEmpty()) {
        m_questions.tell("顧客情報を表示した上で、編集ボタンをクリックして下さい。", msgbox::Style::Exclamation,
                         msgbox::kOperationError);
        return std::nullopt;
    }
    // The form shows the customer as stored, so a save without edits leaves
    // the row as it is; a customer no longer stored is shown as the order
    // has it (its save then says it is gone).
    const std::optional<customerpanel::Customer> stored = customers::ReadCustomer(path, m_session.customer().number);
    return stored ? *stored : shown;
}

bool CustomerFlow::isOrderCustomer(qint64 customerNo) const
{
    return customerNo != 0 && m_session.customer().number == customerNo;
}

void CustomerFlow::followRegistrationWith(FollowUp followUp, qint64 callerRow)
{
    m_followUp = followUp;
    m_callerRow = callerRow;
}

CustomerFlow::Registered CustomerFlow::registered()
{
    Registered next;
    if (m_followUp == FollowUp::AttachCaller)
        next.attachToRow = m_callerRow;
    next.commit = m_followUp == FollowUp::Commit;
    m_followUp = FollowUp::None;
    return next;
}

bool CustomerFlow::takeRegistered(const customerpanel::Customer& customer, qint64 kind, const Registered& registered)
{
    // The caller of a logged row: the order on screen is another one; it
    // goes to the new customer only when the operator gives it up.
    if (registered.attachToRow)
        return takeInPlaceOfOrder(customer, kind);
    take(customer, kind);
    return true;
}

bool CustomerFlow::registrationClosed()
{
    if (m_followUp != FollowUp::Commit)
        return false;
    // Closed without the hand-over: the order is committed as 確定 commits
    // it (into the call row it serves, with the staff asked); 確定 refuses
    // an order already stored or empty.
    m_followUp = FollowUp::None;
    return m_session.canCommit() && !m_session.isAwaitingStaff();
}

customerpanel::Caller CustomerFlow::lookUpCaller(const QString& path, const QString& number,
                                                 const QString& lineNumber)
{
    using Module1::gCall;
    customerpanel::Caller caller;
    caller.number = number;
    caller.kind = customerpanel::CallerKind(lineNumber);
    gCall.callerArea.clear();
    gCall.callerRegistered = 0;
    if (caller.kind != customerpanel::Caller::Kind::Number)
        return caller;
    try {
        caller.customer = m_lookup.find(path, lineNumber.trimmed());
    } catch (const std::exception& e) {
        // The file and its fault are told with the failure's note; the
        // caller is shown as not read, never as not registered.
        logging::failure(e);
        caller.customer.reset();
        caller.unread = true;
    }
    if (caller.customer) {
        gCall.callerArea = caller.customer->area;
        gCall.callerRegistered = 1;
    }
    return caller;
}

} // namespace order
