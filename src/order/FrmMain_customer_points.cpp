// The order screen's points: the shown customer's balance and visits, the
// points the order earns (with the birthday bonus), the point list of the
// order's recipients and its sharing, points spent as a discount line, and
// the birthday flag put down once the bonus has been given. The share rows
// are stored with the order (order/OrderStore).
#include "order/FrmMain.h"
#include "platform/log.h"

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/FrmKK.h"
#include "customer_panel/FrmPointAD.h"
#include "customer_panel/Points.h"
#include "customers/CustomerStore.h"
#include "order/OrderGrids.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

#include <stdexcept>

using namespace Module1;
using msgbox::Style;

namespace {

const QString kDiscountName = QStringLiteral("ポイント割引");
const QColor kBalanceUsable(255, 192, 192);

} // namespace

// ---------------------------------------------------------------- point list

void FrmMain::InitPointList()
{
    Point_List->Clear();
    Point_List->setRows(1);
    Point_List->setColumns(ordergrid::kPointColumns);
}

void FrmMain::ComputeOrderPoints()
{
    order::OrderPoints p = mSession.points();
    const qint64 earned = points::EarnedPoints(mSession.lines().amount(), gSettings.pointRate);
    p.earned = earned + (gSettings.birthdayPointsOn == true && p.birthdayGiven ? gSettings.birthdayPoints : 0);
    // The points go to the customer shown alone; a sharing is made again.
    const order::OrderCustomer& c = mSession.customer();
    p.recipients = {{c.number, c.name.trimmed(), p.earned * points::kScale}};
    SetOrderPoints(p);
}

void FrmMain::SetOrderPoints(const order::OrderPoints& p)
{
    mSession.setPoints(p);
    ShowPoints();
}

void FrmMain::ShowPoints()
{
    const order::OrderPoints& p = mSession.points();
    Label2[1]->setText(QString::number(p.earned));
    const int n = int(p.recipients.size());
    Point_List->setRows(n + 1);
    for (int r = 1; r <= n; ++r) {
        const order::PointRecipient& who = p.recipients[r - 1];
        Point_List->setTextMatrix(r, 0, who.customerNo != 0 ? QString::number(who.customerNo) : QString());
        Point_List->setTextMatrix(r, 1, who.name);
        Point_List->setTextMatrix(r, 2, numbers::DecimalText(who.units));
    }
    Label15->setText(p.usedUnits ? numbers::DecimalText(*p.usedUnits) : QString());
}

void FrmMain::applyPointShares(const QVector<order::PointRecipient>& recipients)
{
    order::OrderPoints p = mSession.points();
    p.recipients = recipients;
    SetOrderPoints(p);
}

void FrmMain::SetPointsUsed(std::optional<qint64> units)
{
    order::OrderPoints p = mSession.points();
    p.usedUnits = units;
    SetOrderPoints(p);
}

void FrmMain::applyPointDiscount(qint64 usedUnits)
{
    SetPointsUsed(usedUnits);
    Command38->click();
}

// ---------------------------------------------------------------- balance

void FrmMain::ShowPointTotals()
{
    // A bonus granted to a customer no longer shown goes with that customer.
    TakeBackBirthdayBonusOfAnother(Text24->text());

    ResetBalanceBox();
    try {
        const points::PointTotals totals = points::ReadPointTotals(numbers::StrictWhole(Text24->text()));
        if (!totals.found)
            throw std::runtime_error("no order-log row of the customer");
        ShowBalance(totals.balance, QString::number(totals.visits));
    } catch (const std::exception& e) {
        logging::failure(e);
        // No balance: Text26 keeps its "0"; the visits and the use-points
        // button stay as they were.
    }
    mPointDiscountLine = 0;
}

void FrmMain::ShowBalance(qint64 balance, const QString& visits)
{
    Text26->setText(QString::number(balance));
    Label11[2]->setText(visits);
    const bool usable = balance >= 20;
    ui::setBackColor(Text26, usable ? kBalanceUsable : ui::scrollBars());
    Command36->setEnabled(usable);
}

void FrmMain::ResetBalanceBox()
{
    Text26->setText("0");
    ui::setBackColor(Text26, ui::scrollBars());
}

void FrmMain::Command40_Click()
{
    CustomerShown();
}

void FrmMain::CustomerShown()
{
    ShowPointTotals();
    // The points of the lines entered so far are the new customer's.
    if (!mSession.lines().isEmpty() && !mSession.isStored()) {
        ComputeOrderPoints();
    }
}

// ---------------------------------------------------------------- using points

void FrmMain::Command36_Click()
{
    if (numbers::Val(Text26->text()) < 1)
        return;
    FrmKK::instance()->openPointsToUse(
        this,
        [this] {
            return FrmKK::PointsLimit{session().points().usedUnits.value_or(0),
                                      numbers::DecimalUnits(session().customer().pointBalance)};
        },
        [this](qint64 usedUnits) { applyPointDiscount(usedUnits); });
}

void FrmMain::Command38_Click()
{
    try {
        const int existing = mSession.lines().pointDiscountRow();
        if (mPointDiscountLine == 0 && existing == 0) {
            AddPointDiscountLine();
        } else {
            const int answer = msgbox::show("既存のポイント割引が存在します。ひとつ前の割引内容を削除してもいいですか？",
                                            Style::YesNoQuestion, QString(), this);
            if (answer == msgbox::Yes) {
                if (existing) {
                    for (int r = existing; r <= mNextLineRow - 2; ++r)
                        MList1->QTableView::setRowHeight(r, MList1->rowHeight(r + 1));
                    mSession.removeLine(existing, mEditLineRow);
                    ShowOrderLines();
                }
                if (mNextLineRow >= 2) {
                    RecomputeTotals();
                } else {
                    Text3->setText("0");
                    Text4->setText("0");
                    Text19->setText("0");
                }
                mPointDiscountLine = 0;
                AddPointDiscountLine();
            } else {
                // The previous discount stays; the amount just typed is taken
                // back out of the running total, which again equals the
                // discount lines.
                qint64 discount = 0;
                for (const order::OrderLine& l : mSession.lines().lines())
                    if (l.name == kDiscountName)
                        discount -= l.amount();
                SetPointsUsed(discount > 0 ? std::optional<qint64>(discount * points::kScale) : std::nullopt);
            }
        }
        // The discount is a line of the order: the points it earns follow.
        ComputeOrderPoints();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為ポイント処理を完全に行う事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle,
                     this);
    }
}

void FrmMain::AddPointDiscountLine()
{
    if (mPointDiscountLine != 0)
        return;
    try {
        // The discount never takes the order below 0; the points used are
        // what the discount takes off.
        const qint64 others = mSession.lines().totals(gSettings.taxRate).amount;
        const qint64 typed = numbers::ValWhole(numbers::DecimalText(mSession.points().usedUnits.value_or(0)));
        const qint64 used = qMin(typed, qMax<qint64>(0, others));
        if (used <= 0) {
            SetPointsUsed(std::nullopt);
            return;
        }
        SetPointsUsed(used * points::kScale);

        mPointDiscountLine = 1;
        // The discount is no menu item: it has no menu number.
        order::OrderLine discount;
        discount.name = kDiscountName;
        discount.unitPrice = -used;
        discount.quantity = 1;
        mSession.addLine(discount);
        ShowOrderLines();
        RecomputeTotals();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、ポイント処理を行う事が出来ませんでした。", Style::OkOnly, QString(), this);
    }
}

// ---------------------------------------------------------------- birthday

bool FrmMain::GrantBirthdayBonus(const QString& customerNo, const QString& name, QWidget* noticeParent)
{
    TakeBackBirthdayBonusOfAnother(customerNo);
    if (!(mSession.points().birthdayPending && !mSession.points().birthdayGiven && gSettings.birthdayPointsOn == true))
        return false;

    msgbox::show(name + "様は誕生日以降の来店になります。\r\n表示されているポイントに誕生日ポイントとして"
                     + QString::number(gSettings.birthdayPoints) + "ポイントが追加されます。",
                 Style::Information, msgbox::kAppTitle, noticeParent);
    order::OrderPoints p = mSession.points();
    p.earned += gSettings.birthdayPoints;
    p.birthdayGiven = true;
    mBirthdayCustomerNo = customerNo.trimmed();
    if (!p.recipients.isEmpty()) {
        p.recipients[0].customerNo = numbers::ValWhole(customerNo);
        p.recipients[0].name = name;
        p.recipients[0].units += gSettings.birthdayPoints * points::kScale;
    }
    SetOrderPoints(p);
    return true;
}

void FrmMain::TakeBackBirthdayBonus()
{
    order::OrderPoints p = mSession.points();
    if (!p.birthdayGiven)
        return;
    p.earned -= gSettings.birthdayPoints;
    if (!p.recipients.isEmpty())
        p.recipients[0].units -= gSettings.birthdayPoints * points::kScale;
    p.birthdayGiven = false;
    SetOrderPoints(p);
    mBirthdayCustomerNo.clear();
}

void FrmMain::TakeBackBirthdayBonusOfAnother(const QString& customerNo)
{
    if (mSession.points().birthdayGiven && !mBirthdayCustomerNo.isEmpty() && customerNo.trimmed() != mBirthdayCustomerNo)
        TakeBackBirthdayBonus();
}

void FrmMain::MarkBirthdayPointsUsed()
{
    ui::BusyCursor busy;
    try {
        const qint64 customer = mSession.customer().number;
        if (customer != 0)
            customers::ClearBirthdayFlag(DataFile("SYSTEM.dat"), customer);
        Text32->setText("0");
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("誕生日フラグを下げる事が出来ませんでした。Bir_PF", Style::Exclamation, msgbox::kAppTitle, this);
    }
}

// ---------------------------------------------------------------- sharing

void FrmMain::Command34_Click()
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
            rows.append({Text24->text(), mSession.customer().name, QString::number(p.earned)});
        for (int k = 1; shares >= 2 && k <= shares; ++k) {
            const order::PointRecipient& who = p.recipients[k - 1];
            rows.append({who.customerNo != 0 ? QString::number(who.customerNo) : QString(), who.name,
                         numbers::DecimalText(who.units)});
        }
        FrmPointAD* share = FrmPointAD::instance();
        forms::showOwned(share, this);
        share->Open(QString::number(p.earned), rows);
        connect(share, &FrmPointAD::sharesDecided, this, [this](const QVector<FrmPointAD::Share>& decided) {
            QVector<order::PointRecipient> recipients;
            for (const FrmPointAD::Share& s : decided)
                recipients.append({numbers::ValWhole(s.customerNo), s.name, numbers::DecimalUnits(s.points)});
            applyPointShares(recipients);
        });
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("ポイント分配エラー", Style::OkOnly, QString(), this);
    }
}

