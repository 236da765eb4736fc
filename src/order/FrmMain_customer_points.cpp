// The order screen's points row and points: the shown customer's balance
// and visits, the points the order earns (with the birthday bonus), the
// point list of the order's recipients and its sharing, points spent as a
// discount line, the birthday flag put down once the bonus has been given,
// the order's guests and the two cash buttons. The share rows are stored
// with the order (order/OrderStore). The row (PointsBox) shows what the
// session holds and asks through its signals; nothing here touches its
// controls.
#include "order/FrmMain.h"
#include "platform/log.h"

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/CustomerPanelBox.h"
#include "customer_panel/PointsBox.h"
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customer_panel/Points.h"
#include "order/FrmCash.h"
#include "order/OrderGrids.h"
#include "platform/cashdrawer.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <stdexcept>

using namespace Module1;
using msgbox::Style;

// ---------------------------------------------------------------- the row

void FrmMain::ConnectPointsBox()
{
    connect(mPointsBox, &PointsBox::shareWanted, this, &FrmMain::sharePoints);
    connect(mPointsBox, &PointsBox::pointUseWanted, this, &FrmMain::choosePointsToUse);
    connect(mPointsBox, &PointsBox::guestsStepped, this, &FrmMain::stepGuests);
    connect(mPointsBox, &PointsBox::cashDrawerWanted, this, &FrmMain::openCashDrawer);
    connect(mPointsBox, &PointsBox::checkoutWanted, this, &FrmMain::openCheckout);
    // The guests are the order's: the box shows what the session holds.
    connect(&mSession, &order::OrderSession::guestsChanged, this, [this] { mPointsBox->showGuests(mSession.guests()); });
}

void FrmMain::stepGuests(int step)
{
    mSession.stepGuests(step);
}

void FrmMain::openCashDrawer()
{
    // The drawer answers later; the screen goes on meanwhile.
    cashdrawer::open([](const QString&) {
        msgbox::post("レシートプリンターに接続出来ない為、ドロアーを開く事が出来ませんでした。", Style::Exclamation,
                     "Tarvoni!");
    });
}

void FrmMain::openCheckout()
{
    try {
        FrmCash::openCheckout(this);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// ---------------------------------------------------------------- point list

void FrmMain::InitPointList()
{
    mPointsBox->clearPointList(ordergrid::kPointColumns);
}

order::PointRules FrmMain::PointRulesOfShop()
{
    order::PointRules r;
    r.rate = gSettings.pointRate;
    r.taxRate = gSettings.taxRate;
    r.birthdayOn = gSettings.birthdayPointsOn == true;
    r.birthdayPoints = gSettings.birthdayPoints;
    return r;
}

void FrmMain::ShowPoints()
{
    const order::OrderPoints& p = mSession.points();
    QVector<PointsBox::Recipient> rows;
    for (const order::PointRecipient& who : p.recipients)
        rows.append({who.customerNo, who.name, numbers::DecimalText(who.units)});
    mPointsBox->showPoints(p.earned, rows,
                           p.usedUnits ? std::optional<QString>(numbers::DecimalText(*p.usedUnits)) : std::nullopt);
}

void FrmMain::applyPointShares(const QVector<order::PointRecipient>& recipients, qint64 sharedPoints)
{
    switch (mSession.setShares(recipients, sharedPoints)) {
    case order::OrderSession::SharesResult::Taken:
        return;
    case order::OrderSession::SharesResult::PointsChanged:
        logging::failure(QString("a sharing of %1 points was dropped: the order now earns %2")
                             .arg(sharedPoints)
                             .arg(mSession.points().earned));
        msgbox::show("分配の画面を開いた後に注文が変わり、獲得ポイントが" + QString::number(sharedPoints) + "ポイントから"
                         + QString::number(mSession.points().earned)
                         + "ポイントになった為、分配を反映出来ませんでした。\r\n"
                           "ポイントは表示中の顧客に付きます。分配する場合は、もう一度分配して下さい。",
                     Style::Exclamation, msgbox::kOperationError, this);
        return;
    case order::OrderSession::SharesResult::NotForThisCustomer:
        logging::failure(QString("a sharing for another customer or a closed order was dropped"));
        msgbox::show("ポイントの分配先に表示中の顧客が含まれていない為、分配を反映出来ませんでした。\r\n"
                     "ポイントは表示中の顧客に付きます。",
                     Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
}

void FrmMain::ShowPointsAdjusted(const order::PointsAdjusted& adjusted)
{
    QStringList said;
    if (adjusted.discountChanged()) {
        if (adjusted.usedAfter == 0)
            said << "割り引く商品が無くなった為、ポイント割引（" + QString::number(adjusted.usedBefore) + "ポイント）を取り消しました。";
        else
            said << "ポイント割引が商品の合計を超える為、" + QString::number(adjusted.usedBefore) + "ポイントから"
                        + QString::number(adjusted.usedAfter) + "ポイントに減らしました。";
    }
    if (adjusted.sharesUndone)
        said << "獲得ポイントが変わった為、ポイントの分配を取り消しました。ポイントは表示中の顧客に付きます。";
    msgbox::show(said.join("\r\n"), Style::Information, msgbox::kAppTitle, this);
}

void FrmMain::applyPointDiscount(qint64 usedUnits)
{
    switch (mSession.usePoints(usedUnits)) {
    case order::OrderSession::PointsUse::Used:
        confirmPointDiscount();
        return;
    case order::OrderSession::PointsUse::NoCustomer:
        msgbox::show("顧客情報が表示されていない為、ポイントを使用する事が出来ません。", Style::Exclamation,
                     msgbox::kOperationError, this);
        return;
    case order::OrderSession::PointsUse::AboveBalance:
        msgbox::show("使用ポイントが現在のポイント（" + QString::number(mSession.customer().balance.value_or(0))
                         + "ポイント）を超えています。",
                     Style::Exclamation, msgbox::kOperationError, this);
        return;
    case order::OrderSession::PointsUse::NotComposing:
        return;
    }
}

// ---------------------------------------------------------------- balance

void FrmMain::ShowPointTotals()
{
    // The balance box follows the session (customerChanged): without a
    // customer, or without a balance read, none is offered to spend.
    const qint64 customer = mSession.customer().number;
    if (customer == 0)
        return;
    try {
        const points::PointTotals totals = points::ReadPointTotals(customer);
        // A customer without a counted row has no points yet.
        ShowBalance(totals.found ? totals.balance : 0, totals.found ? QString::number(totals.visits) : QString());
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmMain::ShowBalance(qint64 balance, const QString& visits)
{
    mSession.setBalance(mSession.customer().number, balance);
    customerPanel()->showVisits(visits);
}

void FrmMain::ShowCustomerBalance()
{
    const bool usable = mSession.pointsOffered();
    mCustomerPanelBox->showBalance(mSession.customer().balance, usable);
    mPointsBox->allowPointUse(usable);
}

void FrmMain::CustomerShown()
{
    // The order's points follow the customer on their own; the balance and
    // visits are read for them.
    ShowPointTotals();
}

// ---------------------------------------------------------------- using points

void FrmMain::choosePointsToUse()
{
    if (mSession.customer().number == 0 || mSession.customer().balance.value_or(0) < 1)
        return;
    // The points are for the order and the customer they were asked for.
    const quint64 serial = mSession.serial();
    const qint64 customer = mSession.customer().number;
    FrmKK::instance()->openPointsToUse(
        this,
        [this] {
            return FrmKK::PointsLimit{session().points().usedUnits.value_or(0),
                                      session().customer().balance.value_or(0) * points::kScale};
        },
        [this, serial, customer](qint64 usedUnits) {
            if (serial == mSession.serial() && customer == mSession.customer().number)
                applyPointDiscount(usedUnits);
        });
}

void FrmMain::confirmPointDiscount()
{
    try {
        if (!mSession.hasPointDiscount()) {
            AddPointDiscount();
        } else {
            const int answer = msgbox::show("既存のポイント割引が存在します。ひとつ前の割引内容を削除してもいいですか？",
                                            Style::YesNoQuestion, QString(), this);
            if (answer == msgbox::Yes)
                AddPointDiscount();
            else
                mSession.keepPointDiscount();
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為ポイント処理を完全に行う事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle,
                     this);
    }
}

void FrmMain::AddPointDiscount()
{
    const qint64 typed = numbers::ValWhole(numbers::DecimalText(mSession.points().usedUnits.value_or(0)));
    const qint64 total = mSession.pointDiscountRoom();
    const qint64 taken = mSession.addPointDiscount();
    if (typed <= 0 || taken == typed)
        return;
    if (total <= 0)
        msgbox::show("合計金額が0円の為、ポイントは利用出来ません。", Style::Exclamation, msgbox::kOperationError, this);
    else
        msgbox::show("ポイントの利用は合計金額（" + QString::number(total) + "円）までです。" + QString::number(taken)
                         + "ポイントを利用します。",
                     Style::Information, msgbox::kAppTitle, this);
}

// ---------------------------------------------------------------- birthday

bool FrmMain::GrantBirthdayBonus(QWidget* noticeParent)
{
    if (!mSession.grantBirthdayBonus())
        return false;
    msgbox::show(mSession.customer().name + "様は誕生日以降の来店になります。\r\n表示されているポイントに誕生日ポイントとして"
                     + QString::number(gSettings.birthdayPoints) + "ポイントが追加されます。",
                 Style::Information, msgbox::kAppTitle, noticeParent);
    return true;
}

// ---------------------------------------------------------------- sharing

void FrmMain::sharePoints()
{
    try {
        const order::OrderPoints& p = mSession.points();
        if (p.recipients.isEmpty())
            return;
        if (p.recipients[0].customerNo == 0) {
            msgbox::show("メインになる顧客情報が表示されていません。\r\n顧客情報を表示した上でポイントの分配作業を行って下さい。",
                         Style::Exclamation, QString(), this);
            return;
        }
        QVector<FrmPointAD::Share> rows;
        const int shares = p.shareCount();
        if (shares == 1)
            rows.append({QString::number(mSession.customer().number), mSession.customer().name, QString::number(p.earned)});
        for (int k = 1; shares >= 2 && k <= shares; ++k) {
            const order::PointRecipient& who = p.recipients[k - 1];
            rows.append({who.customerNo != 0 ? QString::number(who.customerNo) : QString(), who.name,
                         numbers::DecimalText(who.units)});
        }
        FrmPointAD* share = FrmPointAD::instance();
        forms::showOwned(share, this);
        share->Open(QString::number(p.earned), rows);
        // The sharing answers the order that opened it.
        // It shares the points the order earns now: a split of them is
        // refused once the lines have changed what the order earns.
        const quint64 serial = mSession.serial();
        const qint64 sharedPoints = p.earned;
        connect(share, &FrmPointAD::sharesDecided, this,
                [this, serial, sharedPoints](const QVector<FrmPointAD::Share>& decided) {
            if (serial != mSession.serial())
                return;
            QVector<order::PointRecipient> recipients;
            for (const FrmPointAD::Share& s : decided)
                recipients.append({numbers::ValWhole(s.customerNo), s.name, numbers::DecimalUnits(s.points)});
            applyPointShares(recipients, sharedPoints);
        });
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("ポイント分配エラー", Style::OkOnly, QString(), this);
    }
}
