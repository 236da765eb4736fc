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
#include "order/OrderGrids.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "startup/FrmStart.h"

using namespace Module1;
using msgbox::Style;

namespace {

const QString kDiscountName = QStringLiteral("ポイント割引");
const QColor kBalanceUsable(255, 192, 192);

} // namespace

// ---------------------------------------------------------------- point list

void FrmMain::InitPointList()
{
    // Only row 0 is left. ComputeOrderPoints and GrantBirthdayBonus write from row 1 on, and
    // GrantBirthdayBonus and Command34_Click check Rows() >= 2 before they use row 1.
    Point_List->Clear();
    Point_List->setRows(1);
    Point_List->setColumns(ordergrid::kPointColumns);
}

// The shown points are computed from scratch each time. For example, with 30 earned, a bonus of
// 50, the bonus on and already given, both Label2[1] and the list show 80; with the bonus not
// given they show 30.
void FrmMain::ComputeOrderPoints()
{
    // The amount includes any point-discount line, so a discount lowers the points the order
    // earns.
    const qint64 amount = mLines.totals(gSettings.taxRate).amount;
    const qint64 earned = points::EarnedPoints(amount, gSettings.pointRate);
    const qint64 shown = earned + (gSettings.birthdayPointsOn == 1 && gOrder.birthdayGiven == 1 ? gSettings.birthdayPoints : 0);
    Label2[1]->setText(QString::number(shown));

    // A shareCount of 0 or 1 both write row 1. With a shareCount of 3 the list gets 4 rows, and
    // row 3 takes the shown customer and the points.
    const int row = qMax(1, gOrder.shareCount);
    Point_List->setRows(row + 1);
    Point_List->setTextMatrix(row, 0, Text24->text().trimmed());
    Point_List->setTextMatrix(row, 1, Text17->text().trimmed());
    Point_List->setTextMatrix(row, 2, QString::number(shown));
}

// ---------------------------------------------------------------- balance

void FrmMain::ShowPointTotals()
{
    // A bonus granted to a customer no longer shown goes with that customer.
    TakeBackBirthdayBonusOfAnother(Text24->text());

    // The box is reset first, so a failed read leaves it at "0" on the plain background instead of
    // the previous customer's balance.
    ResetBalanceBox();
    try {
        const points::PointTotals totals = points::ReadPointTotals(numbers::StrictWhole(Text24->text()));
        // A customer without a row takes the same logging path as a read error.
        if (!totals.found)
            throw db::Error("no order-log row of the customer");
        ShowBalance(totals.balance, QString::number(totals.visits));
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        // No balance: Text26 keeps its "0"; the visits and the use-points
        // button stay as they were.
    }
    // This is cleared whether or not the read succeeded. A discount line already in mLines is
    // still found later through pointDiscountRow in Command38_Click.
    mPointDiscountLine = 0;
}

void FrmMain::ShowBalance(qint64 balance, const QString& visits)
{
    Text26->setText(QString::number(balance));
    Label11[2]->setText(visits);
    // The same threshold drives the colour and the use-points button. A balance of 5 shows on the
    // plain background with Command36 disabled.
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
    if (!mLines.isEmpty() && gOrder.state != 1) {
        gOrder.shareCount = 1;
        ComputeOrderPoints();
    }
}

// ---------------------------------------------------------------- using points

void FrmMain::Command36_Click()
{
    if (numbers::Val(Text26->text()) < 1)
        return;
    // The mode is set before FrmKK is shown and its Command2 is clicked, so that click already
    // sees mode 4.
    gDoors.padMode = 4;
    forms::showOwned(FrmKK::instance(), this);
    FrmKK::instance()->Command2->click();
}

void FrmMain::Command38_Click()
{
    try {
        // A return of 0 means mLines has no discount line; any other value is that line's row.
        const int existing = mLines.pointDiscountRow();
        // The discount is added directly only if neither the flag nor the lines show one. Either
        // one being set leads to the question.
        if (mPointDiscountLine == 0 && existing == 0) {
            AddPointDiscountLine();
        } else {
            const int answer = msgbox::show("既存のポイント割引が存在します。ひとつ前の割引内容を削除してもいいですか？",
                                            Style::YesNoQuestion, QString(), this);
            if (answer == msgbox::Yes) {
                if (existing) {
                    // Each row height from the discount row to mNextLineRow - 2 takes the height
                    // of the row below it, so the heights follow the lines that move up after the
                    // removal.
                    for (int r = existing; r <= mNextLineRow - 2; ++r)
                        MList1->QTableView::setRowHeight(r, MList1->rowHeight(r + 1));
                    mLines.remove(existing, mEditLineRow);
                    ShowOrderLines();
                }
                // An mNextLineRow below 2 is taken as no lines left, so the total boxes are zeroed
                // instead of recomputed.
                if (mNextLineRow >= 2) {
                    RecomputeTotals();
                } else {
                    Text3->setText("0");
                    Text4->setText("0");
                    Text19->setText("0");
                }
                // The flag must be cleared here because AddPointDiscountLine returns at once while
                // it is set.
                mPointDiscountLine = 0;
                AddPointDiscountLine();
            } else {
                // The previous discount stays; the amount just typed is taken
                // back out of the running total, which again equals the
                // discount lines.
                qint64 discount = 0;
                // Discount lines carry negative amounts, so subtracting gives a positive sum. One
                // line of -300 leaves "300" in Label15; with no lines Label15 is emptied.
                for (const order::OrderLine& l : mLines.lines())
                    if (l.name == kDiscountName)
                        discount -= l.amount();
                Label15->setText(discount > 0 ? QString::number(discount) : QString());
            }
        }
        // The discount is a line of the order: the points it earns follow.
        gOrder.shareCount = 1;
        ComputeOrderPoints();
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        msgbox::show("システムエラーの為ポイント処理を完全に行う事が出来ませんでした。", Style::Exclamation, "Tarvoni!",
                     this);
    }
}

void FrmMain::AddPointDiscountLine()
{
    // Only one discount line is added until the flag is cleared.
    if (mPointDiscountLine != 0)
        return;
    try {
        // The discount never takes the order below 0; the points used are
        // what the discount takes off.
        const qint64 others = mLines.totals(gSettings.taxRate).amount;
        // The result is min(typed, max(0, total)). Typing 500 with lines totalling 320 uses 320; a
        // total of -10 uses 0, and Label15 is cleared below.
        const qint64 used = qMin(numbers::ValWhole(Label15->text()), qMax<qint64>(0, others));
        if (used <= 0) {
            Label15->clear();
            return;
        }
        // Label15 is rewritten with the clamped amount, so it shows what was actually used.
        Label15->setText(QString::number(used));

        mPointDiscountLine = 1;
        // The discount is no menu item: it has no menu number.
        order::OrderLine discount;
        discount.name = kDiscountName;
        // A negative unit price with quantity 1 gives the line an amount of -used. Command38_Click
        // later sums these amounts back.
        discount.unitPrice = -used;
        discount.quantity = 1;
        mLines.add(discount);
        ShowOrderLines();
        RecomputeTotals();
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        msgbox::show("システムエラーの為、ポイント処理を行う事が出来ませんでした。", Style::OkOnly, QString(), this);
    }
}

// ---------------------------------------------------------------- birthday

bool FrmMain::GrantBirthdayBonus(const QString& customerNo, const QString& name, QWidget* noticeParent)
{
    // Another customer's bonus is removed before this one is checked, so the bonus belongs to one
    // customer at a time.
    TakeBackBirthdayBonusOfAnother(customerNo);
    // A second call for the same customer returns false, because birthdayGiven is then 1.
    if (!(gOrder.birthdayPending == 1 && gOrder.birthdayGiven == 0 && gSettings.birthdayPointsOn == 1))
        return false;

    msgbox::show(name + "様は誕生日以降の来店になります。\r\n表示されているポイントに誕生日ポイントとして"
                     + QString::number(gSettings.birthdayPoints) + "ポイントが追加されます。",
                 Style::Information, "Tarvoni!", noticeParent);
    // The bonus is added to whatever is shown. A later ComputeOrderPoints reaches the same total
    // from scratch, since birthdayGiven is set next.
    Label2[1]->setText(QString::number(numbers::ValWhole(Label2[1]->text()) + gSettings.birthdayPoints));
    gOrder.birthdayGiven = 1;
    // The number is stored trimmed because TakeBackBirthdayBonusOfAnother compares trimmed
    // numbers.
    mBirthdayCustomerNo = customerNo.trimmed();
    // If the list has only row 0, only the label gets the bonus.
    if (Point_List->Rows() >= 2) {
        Point_List->setTextMatrix(1, 0, customerNo);
        Point_List->setTextMatrix(1, 1, name);
        Point_List->setTextMatrix(1, 2, QString::number(numbers::ValWhole(Point_List->TextMatrix(1, 2)) + gSettings.birthdayPoints));
    }
    return true;
}

void FrmMain::TakeBackBirthdayBonus()
{
    // The bonus is subtracted only while birthdayGiven is 1, so a second call takes nothing off.
    if (gOrder.birthdayGiven != 1)
        return;
    Label2[1]->setText(QString::number(numbers::ValWhole(Label2[1]->text()) - gSettings.birthdayPoints));
    if (Point_List->Rows() >= 2)
        Point_List->setTextMatrix(1, 2, QString::number(numbers::ValWhole(Point_List->TextMatrix(1, 2)) - gSettings.birthdayPoints));
    gOrder.birthdayGiven = 0;
    mBirthdayCustomerNo.clear();
}

void FrmMain::TakeBackBirthdayBonusOfAnother(const QString& customerNo)
{
    // An empty stored number means no known holder, and nothing is taken back.
    if (gOrder.birthdayGiven == 1 && !mBirthdayCustomerNo.isEmpty() && customerNo.trimmed() != mBirthdayCustomerNo)
        TakeBackBirthdayBonus();
}

void FrmMain::MarkBirthdayPointsUsed()
{
    ui::BusyCursor busy;
    try {
        bool ok = false;
        // A customer number that is not numeric skips the update, but Text32 is still set to "0".
        const qint64 customer = Text24->text().trimmed().toLongLong(&ok);
        if (ok) {
            db::Database d(DataFile("SYSTEM.dat"), db::Mode::Shared);
            // Only the shown customer's CUSBIRF is set to 0.
            d.exec("UPDATE CUSTOMER SET CUSBIRF = 0 WHERE CUSID = ?", {customer});
        }
        Text32->setText("0");
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        msgbox::show("誕生日フラグを下げる事が出来ませんでした。Bir_PF", Style::Exclamation, "Tarvoni!", this);
    }
}

// ---------------------------------------------------------------- sharing

void FrmMain::Command34_Click()
{
    try {
        if (Point_List->Rows() < 2)
            return;
        // Row 1, column 0 holds the main customer's number, written by ComputeOrderPoints or
        // GrantBirthdayBonus.
        if (Point_List->TextMatrix(1, 0).isEmpty()) {
            msgbox::show("メインになる顧客情報が表示されていません。\r\n顧客情報を表示した上でポイントの分配作業を行って下さい。",
                         Style::Exclamation, QString(), this);
            return;
        }
        FrmPointAD* share = FrmPointAD::instance();
        // The order of steps matters: the rows are cleared, the total is set, the form is shown
        // and filled, and then Command3 computes the difference over the filled rows.
        share->Command1->click();
        share->Label4->setText(Label2[1]->text());
        forms::showOwned(share, this);
        // With one share, row 0 is filled from the customer boxes and the shown points, not from
        // the list.
        if (gOrder.shareCount == 1) {
            share->Label2[0]->setText(Text24->text());
            share->Label3[0]->setText(Text17->text());
            share->Text1[0]->setText(Label2[1]->text());
        }
        share->setHeightForRows(gOrder.shareCount);
        if (gOrder.shareCount >= 2) {
            // The loop stops at the smallest of shareCount, the form's kRows and the list's rows.
            // List row k fills form row k-1.
            for (int k = 1; k <= gOrder.shareCount && k <= FrmPointAD::kRows && k < Point_List->Rows(); ++k) {
                share->Label2[k - 1]->setText(Point_List->TextMatrix(k, 0));
                share->Label3[k - 1]->setText(Point_List->TextMatrix(k, 1));
                share->Text1[k - 1]->setText(Point_List->TextMatrix(k, 2));
            }
        }
        share->Command3->click();
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        msgbox::show("ポイント分配エラー", Style::OkOnly, QString(), this);
    }
}

