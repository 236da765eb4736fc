#include "order/CommitFlow.h"

#include "customer_panel/CallerWords.h"
#include "customers/CustomerStore.h"
#include "order/SlipNumber.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "shared/DataFiles.h"
#include "shared/Trim.h"

using msgbox::Style;

namespace order {

namespace {

// A customer as the commit's messages name one: "顧客No.3　高田　由美様".
QString CustomerNamed(qint64 customerNo, const QString& name)
{
    const QString trimmed = Module1::Trim(name);
    return "顧客No." + QString::number(customerNo) + (trimmed.isEmpty() ? QString() : "　" + trimmed + "様");
}

// Each share with its points: "顧客No.3　高田　由美様（15ポイント）、…".
QString SharesNamed(const QVector<PointShare>& shares)
{
    QStringList named;
    for (const PointShare& s : shares)
        named << CustomerNamed(s.customerNo, s.name) + "（" + QString::number(s.points) + "ポイント）";
    return named.join("、");
}

} // namespace

CommitFlow::CommitFlow(OrderSession& session, OrderWriter& writer, Questions& questions,
                       std::function<void()> rereadBalance)
    : m_session(session), m_writer(writer), m_questions(questions), m_rereadBalance(std::move(rereadBalance))
{
}

CommitFlow::Next CommitFlow::next(bool askCustomer, bool askStaff)
{
    // Control characters (pasted or sent by a scanner) never reach the
    // stored order, its slips or the history, named as the panel's boxes are.
    const OrderCustomer& c = m_session.customer();
    const std::pair<const QString&, const char*> typed[] = {
        {c.name, "顧客名"}, {c.phone, "電話番号1"}, {c.address, "住所"}, {c.building, "建物名"}, {c.room, "号室"}};
    for (const auto& [text, caption] : typed)
        if (Module1::HasControlCharacter(text)) {
            m_questions.tell(Module1::ControlCharacterMessage(caption), Style::Exclamation, msgbox::kInputError);
            return Next::Refused;
        }
    // Customer question: asked until a staff member is chosen.
    if (m_session.staff().isEmpty() && askCustomer && m_session.customer().number == 0
        && m_questions.ask("顧客情報が表示されていません。顧客情報を設定しますか？", QString()))
        return Next::SetCustomer;
    if (askStaff && m_session.staff().isEmpty() && !m_session.staffAsked())
        return Next::AskStaff;
    // The words the incoming call writes for a number it does not have
    // are no phone number.
    if (m_session.customer().number == 0) {
        if (customerpanel::isCodeWord(Module1::Trim(m_session.customer().phone))) {
            OrderCustomer withoutWord = m_session.customer();
            withoutWord.phone.clear();
            m_session.editCustomerDetails(withoutWord);
        }
    }
    return Next::Store;
}

CommitFlow::Result CommitFlow::store(const CommitTarget& target,
                                     const CommitNote& note)
{
    // The one gate of every store: a session is stored once, whichever
    // screen asks; a request while it is being stored or after is refused.
    if (!m_session.beginCommit())
        return {};
    // The clock is read once: a date and a time read apart could fall on
    // either side of midnight.
    const QDateTime at = clock_::now();
    OrderRecord record = m_session.record();
    record.target = target;
    StoredOrder stored;
    try {
        m_writer.setFiles(Module1::DataFile("SYSTEM.dat"), Module1::DataFile("USE.dat"));
        stored = m_writer.store(record, at.date(), at.time(), note);
    } catch (const BonusNoLongerDue& e) {
        // Another counter gave the birthday bonus first: the sharing made
        // with it is not stored.
        m_session.commitFailed();
        logging::failure(e);
        m_session.withdrawBirthdayBonus();
        m_questions.tell("誕生日ポイントは他の端末で既に付与されていた為、この注文から取り消しました。\r\n"
                      "注文は保存されていません。ポイントの分配も取り消しましたので、分配し直してから、もう一度確定して下さい。",
                      Style::Exclamation, msgbox::kOperationError);
        return {};
    } catch (const CustomerDeleted& e) {
        // Another counter deleted the customer meanwhile: nothing was
        // stored; the order goes to no customer only when the operator
        // agrees.
        m_session.commitFailed();
        logging::failure(e);
        return storeForDeletedCustomer(e.customerNo, target, note);
    } catch (const ShareRecipientsDeleted& e) {
        // Another counter deleted customers the points were shared with:
        // nothing was stored; their points go where the operator says.
        m_session.commitFailed();
        logging::failure(e);
        return storeForDeletedRecipients(e.shares, target, note);
    } catch (const CallAlreadyServed& e) {
        // Another order filled the call's row meanwhile: the kitchen has
        // that order already, so a second one goes only when staff say so.
        m_session.commitFailed();
        logging::failure(e);
        if (!m_questions.ask("この着信の注文は既に保存されています（伝票No." + QString::number(e.slipNumber)
                                 + "）。\r\n注文は保存されていません。この注文を別の注文として保存しますか？\r\n"
                                   "「いいえ」で注文は画面に残ります。",
                             msgbox::kOperationError))
            return {};
        return store(newRow().target, note);
    } catch (const PointsNotAvailable& e) {
        // The balance fell below the points used since they were entered
        // (spent on another counter, or an order that earned them deleted):
        // nothing was stored; the order stays to be corrected against the
        // balance read again: the discount line removed, and the points
        // used again on the pad while it is offered (the pad adds to the
        // points the order uses).
        m_session.commitFailed();
        logging::failure(e);
        if (m_rereadBalance)
            m_rereadBalance();
        const QString balance = QString::number(e.balance);
        m_questions.tell("ポイントを入力した後に顧客のポイントが減った為、注文は保存されていません。\r\n現在のポイントは" + balance
                             + "ポイント、この注文で使うポイントは" + QString::number(e.used) + "ポイントです。\r\n"
                             + "ポイント割引の行を消去してから、"
                             + (m_session.pointsOffered() ? "ポイント利用で" + balance + "ポイント以下を使い直して、" : QString())
                             + "もう一度確定して下さい。",
                         Style::Exclamation, msgbox::kOperationError);
        return {};
    } catch (const TotalBelowZero& e) {
        m_session.commitFailed();
        logging::failure(e);
        // Named for what took the total below 0: the point discount, or the
        // lines themselves.
        if (m_session.hasPointDiscount())
            m_questions.tell("ポイント割引を引いた合計が" + QString::number(e.total) + "円になる為、注文を保存出来ませんでした。\r\n"
                              "注文は保存されていません。ポイント割引を直してから、もう一度確定して下さい。",
                          Style::Exclamation, msgbox::kOperationError);
        else
            m_questions.tell("合計が" + QString::number(e.total) + "円になる為、注文を保存出来ませんでした。\r\n"
                              "注文は保存されていません。金額を直してから、もう一度確定して下さい。",
                          Style::Exclamation, msgbox::kOperationError);
        return {};
    } catch (...) {
        // Told by the screen, which names the writer that failed.
        m_session.commitFailed();
        throw;
    }
    // What the screen shows and the receipt prints is what was stored: the
    // points without a bonus another counter gave first, the balance as the
    // commit read it.
    if (stored.bonusWithdrawn)
        m_session.withdrawBirthdayBonus();
    if (stored.balanceBefore)
        m_session.setBalance(stored.record.customerNo, *stored.balanceBefore);
    // Stored: the session can never be stored again. The call is served:
    // the next order is a new row until another call is taken over.
    m_session.markStored();
    m_lastStored = stored;
    SetLastSlipNumber(int(stored.slipNumber));
    Result result{Outcome::Stored, stored, {}};
    if (m_noticeWaits)
        result.notice = busyNotice(stored.slipNumber);
    return result;
}

CommitFlow::RowWriter CommitFlow::newRow()
{
    return {CommitTarget{}, "データベースにエラーが発生しました。L-reg"};
}

CommitFlow::RowWriter CommitFlow::callRow() const
{
    return {m_session.target(), "データベースにエラーが発生しました。His_reg"};
}

CommitFlow::RowWriter CommitFlow::rowToWrite() const
{
    return m_session.target().servesCall() || m_session.target().servesUnwrittenCall() ? callRow() : newRow();
}

QString CommitFlow::busyNotice(std::optional<qint64> slipNumber)
{
    return "レシートと伝票を発行しています。　伝票No = " + (slipNumber ? QString::number(*slipNumber) : QString());
}

std::shared_ptr<void> CommitFlow::noticeWaits()
{
    m_noticeWaits = true;
    return std::shared_ptr<void>(this, [](CommitFlow* flow) { flow->m_noticeWaits = false; });
}

CommitFlow::Result CommitFlow::storeForDeletedCustomer(qint64 customerNo, const CommitTarget& target,
                                                       const CommitNote& note)
{
    // The shares go with the customer: the operator hears whose they were.
    const QVector<PointShare> shares = m_session.record().shares;
    if (!m_questions.ask(CustomerNamed(customerNo, m_session.customer().name)
                          + "は" + whereDeleted({customerNo}) + "削除されています。\r\n注文は保存されていません。顧客なしの注文として保存しますか？"
                          + (shares.isEmpty() ? QString()
                                              : "\r\nポイントの分配先の" + SharesNamed(shares) + "にもポイントは付きません。"),
                      msgbox::kOperationError))
        return {};
    // The order keeps the name, address and phone as typed, for no
    // customer: the points used, the shares and the bonus go with the
    // customer number.
    const bool pointsUsed = m_session.hasPointDiscount();
    m_session.changeCustomer(m_session.customer().unregistered());
    if (pointsUsed) {
        // The total is not the one the operator confirmed.
        m_questions.tell("ポイント割引を取り消しました。合計金額を確かめてから、もう一度確定して下さい。", Style::Exclamation,
                      msgbox::kOperationError);
        return {};
    }
    return store(target, note);
}

CommitFlow::Result CommitFlow::storeForDeletedRecipients(const QVector<PointShare>& shares, const CommitTarget& target,
                                                         const CommitNote& note)
{
    QVector<qint64> gone;
    for (const PointShare& s : shares)
        gone.append(s.customerNo);
    if (!m_questions.ask("ポイントの分配先の" + SharesNamed(shares) + "は" + whereDeleted(gone) + "削除されています。\r\n"
                          "注文は保存されていません。この分のポイントを"
                          + CustomerNamed(m_session.customer().number, m_session.customer().name)
                          + "に付けて保存しますか？\r\n「いいえ」で分配の画面に戻ります。",
                      msgbox::kOperationError)) {
        // The sharing opens as the order holds it, the deleted rows among
        // them, to be made again.
        return {Outcome::ShareAgain, {}, {}};
    }
    // A share the session no longer holds is never asked about again.
    if (!m_session.giveSharesToCustomer(gone))
        return {};
    return store(target, note);
}

void CommitFlow::customerDeletedHere(qint64 customerNo)
{
    m_deletedHere.insert(customerNo);
}

QString CommitFlow::whereDeleted(const QVector<qint64>& customers) const
{
    const auto here = std::count_if(customers.begin(), customers.end(),
                                    [this](qint64 c) { return m_deletedHere.count(c) != 0; });
    if (here == 0)
        return "他の端末で";
    return here == customers.size() ? "この端末で" : QString();
}

bool CommitFlow::attachCustomerToCall()
{
    try {
        if (m_session.target().servesCall())
            AttachCustomerToCallRow(Module1::DataFile("USE.dat"), m_session.record());
    } catch (const std::exception& e) {
        logging::failure(e);
        m_questions.tell("データベースにエラーが発生しました。 His_reg1", Style::OkOnly, msgbox::kSystemError);
        return false;
    }
    return true;
}

bool CommitFlow::attachRegisteredCaller(qint64 row, const customerpanel::Customer& c, qint64 kind,
                                        const numbers::Decimal& pointRate)
{
    try {
        if (!customers::AttachToOrderLogRow(Module1::DataFile("USE.dat"), row, c, QString::number(kind), pointRate)) {
            // Another counter gave the row its customer meanwhile: the
            // customer registered here stays registered, on no order.
            logging::failure(QString("order-log row %1 takes no customer").arg(row));
            m_questions.tell("この注文には他の端末で既に顧客が登録されていた為、登録した顧客（No." + c.id + "　" + c.name
                                 + "）を注文に付ける事が出来ませんでした。\r\n同じ方が二重に登録されていないか確かめて下さい。",
                             Style::Exclamation, msgbox::kOperationError);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        m_questions.tell("データベースにエラーが発生しました。 His_reg1", Style::OkOnly, msgbox::kSystemError);
        return false;
    }
    return true;
}

} // namespace order
