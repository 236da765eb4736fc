#include "order/CustomerFlow.h"

#include "customers/CustomerStore.h"
#include "platform/log.h"
#include "platform/msgstyle.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "shared/Trim.h"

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
    const std::optional<customerpanel::Customer> c = readListed(path, number);
    if (!c)
        return false;
    take(*c, 0);
    return true;
}

std::optional<customerpanel::Customer> CustomerFlow::readListed(const QString& path, const QString& number)
{
    try {
        bool ok = false;
        const qint64 id = number.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::runtime_error("no customer number in the result row");
        std::optional<customerpanel::Customer> c = customers::ReadCustomer(path, id);
        if (!c)
            throw std::runtime_error("no such customer");
        return c;
    } catch (const std::exception& e) {
        logging::failure(e);
        m_questions.tell("システムエラー（M-06)", msgbox::Style::Critical, msgbox::kSystemError);
        return std::nullopt;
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

CustomerFlow::FollowUp CustomerFlow::followUp() const
{
    return m_commit ? FollowUp::Commit : m_attach ? FollowUp::AttachCaller : FollowUp::None;
}

void CustomerFlow::followRegistrationWith(FollowUp followUp, qint64 callerRow)
{
    m_attach = followUp == FollowUp::AttachCaller;
    m_callerRow = m_attach ? callerRow : 0;
    m_commit = followUp == FollowUp::Commit;
}

CustomerFlow::Registered CustomerFlow::registered()
{
    Registered next;
    if (m_attach)
        next.attachToRow = m_callerRow;
    next.commit = m_commit;
    followRegistrationWith(FollowUp::None);
    return next;
}

namespace {

// The digits of a telephone number as typed or logged (half- or full-width,
// with or without hyphens); empty for a withheld call's word.
QString PhoneDigits(const QString& phone)
{
    QString digits;
    for (const QChar ch : phone)
        if (ch.isDigit())
            digits += QChar(u'0' + ch.digitValue());
    return digits;
}

// Whose the order on screen is, as the question names it.
QString OrderOwner(const OrderCustomer& customer, const QString& callerPhone)
{
    const QString name = Module1::Trim(customer.name);
    if (customer.number != 0)
        return name.isEmpty() ? QStringLiteral("顧客番号%1のお客様").arg(customer.number) : name + "様";
    return callerPhone + "からの電話";
}

} // namespace

QStringList CustomerFlow::lostWithTheCustomer() const
{
    const OrderPoints& points = m_session.points();
    QStringList lost;
    if (points.usedUnits.value_or(0) > 0)
        lost << QStringLiteral("使用ポイント（%1ポイント）").arg(numbers::DecimalText(*points.usedUnits));
    if (points.recipients.size() > 1)
        lost << QStringLiteral("ポイントの分配");
    if (points.birthdayGiven)
        lost << QStringLiteral("誕生日ポイント（%1ポイント）").arg(m_session.rules().birthdayPoints);
    return lost;
}

bool CustomerFlow::mayGiveRegistered(const customerpanel::Customer& c, bool servesCallersRow)
{
    bool ok = false;
    const qint64 number = c.id.trimmed().toLongLong(&ok);
    if ((ok && isOrderCustomer(number)) || m_session.isStored())
        return true;
    // The order's caller: the call it serves, else the number the order
    // has for no registered customer. The call of the row registered is
    // c's own, whatever number c was registered with.
    const OrderCustomer& customer = m_session.customer();
    if (servesCallersRow && customer.number == 0)
        return true;
    QString callerPhone = m_session.target().callPhone.trimmed();
    if (callerPhone.isEmpty() && customer.number == 0)
        callerPhone = customer.phone.trimmed();
    if (customer.number == 0) {
        if (callerPhone.isEmpty())
            return true;
        const QString caller = PhoneDigits(callerPhone);
        if (!caller.isEmpty() && (caller == PhoneDigits(c.tel1) || caller == PhoneDigits(c.tel2)))
            return true;
    }
    const QStringList lost = lostWithTheCustomer();
    const QString newOwner = Module1::Trim(c.name).isEmpty() ? QStringLiteral("登録したお客様")
                                                             : Module1::Trim(c.name) + "様";
    QString text = "表示中の注文は" + OrderOwner(customer, callerPhone) + "の注文です。\r\n";
    if (!lost.isEmpty())
        text += newOwner + "の注文にすると、" + lost.join("、") + "は取り消されます。\r\n";
    text += newOwner + "の注文にしますか？";
    return m_questions.ask(text, msgbox::kAppTitle);
}

bool CustomerFlow::registrationClosed()
{
    if (!m_commit)
        return false;
    // Closed without the hand-over: the order is committed as 確定 commits
    // it (into the call row it serves, with the staff asked); 確定 refuses
    // an order already stored or empty.
    followRegistrationWith(FollowUp::None);
    return m_session.canCommit() && !m_session.isAwaitingStaff();
}

customerpanel::Caller CustomerFlow::lookUpCaller(const QString& path, const QString& number,
                                                 const QString& lineNumber)
{
    return customerpanel::LookUpCaller(m_lookup, path, number, lineNumber);
}

} // namespace order
