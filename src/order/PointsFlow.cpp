/*
 * Runs the order screen's point dialogs against an OrderSession and speaks to the operator through
 * Questions. It covers preparing and applying point shares, the points pad, reading the stored
 * balance, applying a point use with its discount, and the notices that follow. An answer from the
 * sharing screen or the points pad captures the session serial and the customer number when it is
 * opened. It is applied only while both still match (answerIsFor); otherwise the operator is told
 * and the answer is dropped. A point use flows from the pad's answer to usePoints, then
 * confirmDiscount, then addDiscount.
 */
#include "order/PointsFlow.h"

#include "customer_panel/Points.h"
#include "platform/db.h"
#include "platform/log.h"
#include "shared/DataFiles.h"
#include "shared/Numbers.h"

#include <QStringList>

using msgbox::Style;

namespace order {

// Both references are held rather than owned, and the returned callbacks capture this, so the
// session, the questions and this flow must outlive any open pad or screen.
PointsFlow::PointsFlow(OrderSession& session, Questions& questions) : m_session(session), m_questions(questions) {}

// ---------------------------------------------------------------- sharing

std::optional<QVector<PointsFlow::ShareRow>> PointsFlow::sharing()
{
    const OrderPoints& p = m_session.points();
    if (p.recipients.isEmpty())
        return std::nullopt;
    // The first recipient stands for the main customer; sharing is refused until one is shown.
    if (p.recipients[0].customerNo == 0) {
        m_questions.tell("メインになる顧客情報が表示されていません。\r\n顧客情報を表示した上でポイントの分配作業を行って下さい。",
                         Style::Exclamation, QString());
        return std::nullopt;
    }
    QVector<ShareRow> rows;
    // A single share becomes one row for the shown customer holding every point the order earns.
    // Two or more become one row per recipient, with an empty number for customer 0 and the points
    // as decimal text. A share count of 0 gives no rows.
    const int shares = p.shareCount();
    if (shares == 1)
        rows.append({QString::number(m_session.customer().number), m_session.customer().name, QString::number(p.earned)});
    for (int k = 1; shares >= 2 && k <= shares; ++k) {
        const PointRecipient& who = p.recipients[k - 1];
        rows.append({who.customerNo != 0 ? QString::number(who.customerNo) : QString(), who.name,
                     numbers::DecimalText(who.units)});
    }
    return rows;
}

QVector<PointRecipient> PointsFlow::Recipients(const QVector<ShareRow>& decided)
{
    QVector<PointRecipient> recipients;
    for (const ShareRow& s : decided)
        recipients.append({numbers::ValWhole(s.customerNo), s.name, numbers::DecimalUnits(s.points)});
    return recipients;
}

void PointsFlow::takeShares(const QVector<PointRecipient>& recipients, qint64 sharedPoints)
{
    // The session decides whether the split still fits the order. For each refusal, the log keeps
    // the reason and the operator is told that the points stay with the shown customer.
    switch (m_session.setShares(recipients, sharedPoints)) {
    case OrderSession::SharesResult::Taken:
        return;
    case OrderSession::SharesResult::PointsChanged:
        logging::failure(QString("a sharing of %1 points was dropped: the order now earns %2")
                             .arg(sharedPoints)
                             .arg(m_session.points().earned));
        m_questions.tell("分配の画面を開いた後に注文が変わり、獲得ポイントが" + QString::number(sharedPoints) + "ポイントから"
                             + QString::number(m_session.points().earned)
                             + "ポイントになった為、分配を反映出来ませんでした。\r\n"
                               "ポイントは表示中の顧客に付きます。分配する場合は、もう一度分配して下さい。",
                         Style::Exclamation, msgbox::kOperationError);
        return;
    case OrderSession::SharesResult::NotForThisCustomer:
        logging::failure(QString("a sharing for another customer or a closed order was dropped"));
        m_questions.tell("ポイントの分配先に表示中の顧客が含まれていない為、分配を反映出来ませんでした。\r\n"
                         "ポイントは表示中の顧客に付きます。",
                         Style::Exclamation, msgbox::kOperationError);
        return;
    }
}

std::function<void(const QVector<PointsFlow::ShareRow>&)> PointsFlow::takeSharesLater()
{
    const quint64 serial = m_session.serial();
    const qint64 customer = m_session.customer().number;
    // The screen shares the points the order earns now: a split of them is
    // refused once the lines have changed what the order earns.
    const qint64 sharedPoints = m_session.points().earned;
    return [this, serial, customer, sharedPoints](const QVector<ShareRow>& decided) {
        if (answerIsFor(Pad::Sharing, serial, customer))
            takeShares(Recipients(decided), sharedPoints);
    };
}

// A changed order is reported ahead of a changed customer, giving four messages across the two
// pads.
bool PointsFlow::answerIsFor(Pad pad, quint64 serial, qint64 customerNo)
{
    const bool sameOrder = serial == m_session.serial();
    if (sameOrder && customerNo == m_session.customer().number)
        return true;
    logging::failure(QString("an answer of the %1 for another order or customer was not applied")
                         .arg(pad == Pad::Points ? "points pad" : "sharing screen"));
    QString text;
    if (pad == Pad::Points && !sameOrder)
        text = "ポイントの入力中に別の注文に切り替わった為、入力したポイントは使用しませんでした。\r\n"
               "表示中の注文でポイントを使う場合は、もう一度ポイント利用から入力して下さい。";
    else if (pad == Pad::Points)
        text = "ポイントの入力中に別の顧客に切り替わった為、入力したポイントは使用しませんでした。\r\n"
               "表示中の顧客のポイントを使う場合は、もう一度ポイント利用から入力して下さい。";
    else if (!sameOrder)
        text = "分配の画面を開いた後に別の注文に切り替わった為、ポイントの分配は反映しませんでした。\r\n"
               "表示中の注文で分配する場合は、もう一度分配して下さい。";
    else
        text = "分配の画面を開いた後に別の顧客に切り替わった為、ポイントの分配は反映しませんでした。\r\n"
               "表示中の顧客で分配する場合は、もう一度分配して下さい。";
    m_questions.tell(text, Style::Exclamation, msgbox::kOperationError);
    return false;
}

void PointsFlow::tellAdjusted(const PointsAdjusted& adjusted)
{
    QStringList said;
    // Up to two sentences are joined with CRLF: a discount that was cancelled (nothing left to
    // discount) or reduced, and shares that were undone.
    if (adjusted.discountChanged()) {
        if (adjusted.usedAfter == 0)
            said << "割り引く商品が無くなった為、ポイント割引（" + QString::number(adjusted.usedBefore) + "ポイント）を取り消しました。";
        else
            said << "ポイント割引が商品の合計を超える為、" + QString::number(adjusted.usedBefore) + "ポイントから"
                        + QString::number(adjusted.usedAfter) + "ポイントに減らしました。";
    }
    if (adjusted.sharesUndone)
        said << "獲得ポイントが変わった為、ポイントの分配を取り消しました。ポイントは表示中の顧客に付きます。";
    m_questions.tell(said.join("\r\n"), Style::Information, msgbox::kAppTitle);
}

// ---------------------------------------------------------------- using points

bool PointsFlow::mayUsePoints() const
{
    // A balance that was never read counts as 0, so points can be used only once a balance of at
    // least one whole point is known.
    return m_session.customer().number != 0 && m_session.customer().balance.value_or(0) >= 1;
}

PointsFlow::PointsPad PointsFlow::pointsPad()
{
    const quint64 serial = m_session.serial();
    const qint64 customer = m_session.customer().number;
    PointsPad pad;
    // The typed points add to those the order already uses: the running
    // total stays within the balance.
    pad.limit = [this, serial, customer]() -> std::optional<qint64> {
        if (serial != m_session.serial() || customer != m_session.customer().number)
            return std::nullopt;
        return qMax<qint64>(0, m_session.customer().balance.value_or(0) * points::kScale
                                   - m_session.points().usedUnits.value_or(0));
    };
    // The typed units are added to those already used, so usePoints gets the running total, not
    // the last entry.
    pad.answer = [this, serial, customer](qint64 typedUnits) {
        if (answerIsFor(Pad::Points, serial, customer))
            usePoints(m_session.points().usedUnits.value_or(0) + typedUnits);
    };
    return pad;
}

PointsFlow::StoredBalance PointsFlow::storedBalance() const
{
    const qint64 customer = m_session.customer().number;
    if (customer == 0)
        return {};
    try {
        // Each call opens its own read-only connection that does not wait. A customer with no
        // totals reads as balance 0 with empty visits text.
        db::Database use(Module1::DataFile("USE.dat"), db::Mode::ReadOnly, db::Wait::No);
        const points::PointTotals totals = points::ReadPointTotals(use, customer);
        return {Balance{totals.found ? totals.balance : 0, totals.found ? QString::number(totals.visits) : QString()}};
    } catch (const db::Error& e) {
        // Another counter holds the log: the screen does not wait for it,
        // and shows the balance as not read until it is read again.
        if (db::isBusy(e)) {
            logging::failure(QString::fromUtf8(e.what()) + " (the balance is read again once the order log is free)");
            // A busy log gives no balance but sets the retry flag; any other failure gives an
            // empty result with the flag unset.
            return {std::nullopt, true};
        }
        logging::failure(e);
        return {};
    } catch (const std::exception& e) {
        logging::failure(e);
        return {};
    }
}

void PointsFlow::usePoints(qint64 usedUnits)
{
    switch (m_session.usePoints(usedUnits)) {
    case OrderSession::PointsUse::Used:
        confirmDiscount();
        return;
    case OrderSession::PointsUse::NoCustomer:
        m_questions.tell("顧客情報が表示されていない為、ポイントを使用する事が出来ません。", Style::Exclamation,
                         msgbox::kOperationError);
        return;
    case OrderSession::PointsUse::AboveBalance:
        m_questions.tell("使用ポイントが現在のポイント（" + QString::number(m_session.customer().balance.value_or(0))
                             + "ポイント）を超えています。",
                         Style::Exclamation, msgbox::kOperationError);
        return;
    case OrderSession::PointsUse::NotComposing:
        m_questions.tell("保存済みの注文の為、入力したポイントは使用しませんでした。", Style::Exclamation,
                         msgbox::kOperationError);
        return;
    }
}

void PointsFlow::confirmDiscount()
{
    try {
        // When a discount already exists, declining the question keeps the old one rather than
        // adding a second. Failures are logged and told, never passed on.
        if (!m_session.hasPointDiscount())
            addDiscount();
        else if (m_questions.ask("既存のポイント割引が存在します。ひとつ前の割引内容を削除してもいいですか？", QString()))
            addDiscount();
        else
            m_session.keepPointDiscount();
    } catch (const std::exception& e) {
        logging::failure(e);
        m_questions.tell("システムエラーの為ポイント処理を完全に行う事が出来ませんでした。", Style::Exclamation,
                         msgbox::kAppTitle);
    }
}

void PointsFlow::addDiscount()
{
    const qint64 typed = numbers::ValWhole(numbers::DecimalText(m_session.points().usedUnits.value_or(0)));
    // The room is read before the discount is added. With 500 points typed, room of 300 yen and
    // 300 taken, the operator is told the use is capped at 300 yen and 300 points are used.
    const qint64 total = m_session.pointDiscountRoom();
    const qint64 taken = m_session.addPointDiscount();
    // Nothing is said when no whole points were typed or when everything typed was taken.
    if (typed <= 0 || taken == typed)
        return;
    if (total <= 0)
        m_questions.tell("合計金額が0円の為、ポイントは利用出来ません。", Style::Exclamation, msgbox::kOperationError);
    else
        m_questions.tell("ポイントの利用は合計金額（" + QString::number(total) + "円）までです。" + QString::number(taken)
                             + "ポイントを利用します。",
                         Style::Information, msgbox::kAppTitle);
}

// ---------------------------------------------------------------- birthday

QString PointsFlow::BirthdayNotice(const QString& name, qint64 bonusPoints)
{
    // The notice combines the customer's name with the bonus points that will be added.
    return name + "様は誕生日以降の来店になります。\r\n表示されているポイントに誕生日ポイントとして"
           + QString::number(bonusPoints) + "ポイントが追加されます。";
}

} // namespace order
