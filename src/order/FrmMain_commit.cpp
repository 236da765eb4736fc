// The order screen's commit: the customer and staff questions, the busy
// notice, and the row writers that hand the order on the screen to the
// order store (order/OrderStore), and the customer attach to the served
// call row.
#include "order/FrmMain.h"

#include "customer_panel/PointsBox.h"
#include "order/FrmACCT.h"
#include "order/SlipNumber.h"
#include "platform/cashdrawer.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Dialog1.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

using namespace Module1;
using msgbox::Style;

namespace {

// A customer as the commit's messages name one: "顧客No.3　高田　由美様".
QString CustomerNamed(qint64 customerNo, const QString& name)
{
    const QString trimmed = Trim(name);
    return "顧客No." + QString::number(customerNo) + (trimmed.isEmpty() ? QString() : "　" + trimmed + "様");
}

// Each share with its points: "顧客No.3　高田　由美様（15ポイント）、…".
QString SharesNamed(const QVector<order::PointShare>& shares)
{
    QStringList named;
    for (const order::PointShare& s : shares)
        named << CustomerNamed(s.customerNo, s.name) + "（" + QString::number(s.points) + "ポイント）";
    return named.join("、");
}

} // namespace

// ---------------------------------------------------------------- connections

void FrmMain::ConnectCommit()
{
    connect(orderPad(), &OrderPad::commitPressed, this, &FrmMain::commit);
    // The screen shows what the session holds.
    connect(&mSession, &order::OrderSession::pointsChanged, this, &FrmMain::ShowPoints);
    connect(&mSession, &order::OrderSession::pointsAdjusted, this, &FrmMain::ShowPointsAdjusted);
    connect(&mSession, &order::OrderSession::customerChanged, this, &FrmMain::ShowCustomerBalance);
    // A new order's empty totals are the new order's own to clear.
    connect(&mSession, &order::OrderSession::linesChanged, this, [this] {
        ShowOrderLines();
        if (!mSession.lines().isEmpty())
            RecomputeTotals();
    });
    // The staff dialog and the busy notice of the first commit are ready
    // before 確定 is pressed.
    FrmACCT::prepareLater(this);
    Dialog1::prepareLater(this);
}

// ---------------------------------------------------------------- commit

bool FrmMain::AwaitStaffChoice()
{
    // Refused while the dialog waits for a delivery person.
    FrmACCT* dialog = FrmACCT::openFor(this);
    if (!dialog)
        return false;
    QObject::disconnect(dialog, &FrmACCT::staffChosen, this, nullptr);
    QObject::disconnect(mStaffDialogClosed);
    // The choice belongs to this order: one that arrives after the order
    // was replaced or stored is dropped by the session.
    const quint64 ticket = mSession.askStaff();
    connect(dialog, &FrmACCT::staffChosen, this, [this, ticket](const QString& staff) { StaffChosen(ticket, staff); });
    // Closed without a choice: the commit is abandoned and 確定 can be
    // pressed again (it then stores without staff).
    mStaffDialogClosed = connect(dialog, &QObject::destroyed, this, [this, ticket] {
        mSession.staffDialogClosed(ticket);
        if (mSession.canCommit() && !mSession.isAwaitingStaff())
            orderPad()->showCommitEnabled(true);
        FrmACCT::prepareLater(this);
    });
    return true;
}

void FrmMain::StaffChosen(quint64 ticket, const QString& staff)
{
    QObject::disconnect(mStaffDialogClosed);
    // The next commit's dialog is ready when staff press 確定 again.
    FrmACCT::prepareLater(this);
    // The order may have been stored or replaced meanwhile (the
    // registration's save, a call taken over, 全てクリア): then the choice
    // stores nothing.
    if (!mSession.chooseStaff(ticket, staff))
        return;
    orderPad()->showCommitEnabled(true);
    commit();
}

void FrmMain::commitRequested()
{
    // As a press of 確定: nothing while it is disabled.
    if (orderPad()->commitEnabled())
        commit();
}

void FrmMain::commit()
{
    // A press while the staff dialog is open does nothing; 確定 stays
    // disabled from its first press until the commit ends.
    if (mSession.isAwaitingStaff())
        return;
    orderPad()->showCommitEnabled(false);
    // A stored session, or one without lines, has nothing to commit.
    if (!mSession.canCommit())
        return;
    bool noticeShown = false;
    bool stored = false;
    try {
        // Customer question: asked until a staff member is chosen.
        if (mSession.staff().isEmpty() && gSettings.askCustomerOnCommit == true && mSession.customer().number == 0) {
            if (msgbox::show("顧客情報が表示されていません。顧客情報を設定しますか？", Style::YesNoQuestion, QString(),
                             this)
                == msgbox::Yes) {
                orderPad()->showCommitEnabled(true);
                return;
            }
        }

        // Staff question: the dialog hands the staff member back and the
        // commit goes on.
        if (kEditionMode == 0 && mSession.staff().isEmpty() && !mSession.staffAsked()) {
            ui::beep();
            if (!AwaitStaffChoice())
                orderPad()->showCommitEnabled(true);
            return;
        }

        ui::beep();

        // The words the incoming call writes for a number it does not have
        // are no phone number.
        if (mSession.customer().number == 0) {
            const QString phone = Trim(mSession.customer().phone);
            if (phone == "非通知" || phone == "通知拒否" || phone == "公衆電話") {
                order::OrderCustomer withoutWord = mSession.customer();
                withoutWord.phone.clear();
                mSession.editCustomerDetails(withoutWord);
            }
        }

        Dialog1::showNotice(this, "レシートと伝票を発行しています。　伝票No = ");
        noticeShown = true;

        mNoticeWaitsForSlip = true;
        stored = SaveOrder();
        mNoticeWaitsForSlip = false;

    } catch (const std::exception& e) {
        logging::failure(e);
        mNoticeWaitsForSlip = false;
        msgbox::show("システムエラーの為清算作業を完了する事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle,
                     this);
    }
    // The notice closes whatever happened: its own button is hidden.
    if (noticeShown) {
        Dialog1::closeNotice();
        Dialog1::prepareLater(this);
    }
    // An order that was not stored can be committed again.
    if (!stored && mSession.canCommit())
        orderPad()->showCommitEnabled(true);
}

bool FrmMain::SaveOrder()
{
    const bool stored = mSession.target().servesCall() ? UpdateOrderRow() : AddOrderRow();
    if (stored)
        orderPad()->showCommitEnabled(false);
    return stored;
}

// ---------------------------------------------------------------- row writers

void FrmMain::ServeCallRow(qint64 callRowId, const QString& callPhone)
{
    mSession.serveCall({callRowId, callPhone});
}

order::OrderRecord FrmMain::OrderOnScreen() const
{
    return mSession.record();
}

void FrmMain::customerDeleted(qint64 customerNo)
{
    if (customerNo == 0 || mSession.customer().number != customerNo)
        return;
    ClearCustomerPanel();
}

bool FrmMain::AddOrderRow()
{
    return StoreOrder(order::CommitTarget{}, "データベースにエラーが発生しました。L-reg");
}

bool FrmMain::UpdateOrderRow()
{
    return StoreOrder(mSession.target(), "データベースにエラーが発生しました。His_reg");
}

bool FrmMain::StoreOrder(const order::CommitTarget& target, const QString& failure)
{
    // The clock is read once: a date and a time read apart could fall on
    // either side of midnight.
    // The one gate of every store: a session is stored once, whichever
    // screen asks; a request while it is being stored or after is refused.
    if (!mSession.beginCommit())
        return false;
    const QDateTime at = clock_::now();
    ui::BusyCursor busy;
    order::OrderRecord record = mSession.record();
    record.target = target;
    order::StoredOrder stored;
    try {
        mOrderWriter.setFiles(DataFile("SYSTEM.dat"), DataFile("USE.dat"));
        stored = mOrderWriter.store(record, at.date(), at.time(),
                                    [this](const order::StoredOrder& s) { RecordPrintDue(s); });
    } catch (const order::BonusNoLongerDue& e) {
        // Another counter gave the birthday bonus first: the sharing made
        // with it is not stored.
        mSession.commitFailed();
        logging::failure(e);
        mSession.withdrawBirthdayBonus();
        msgbox::show("誕生日ポイントは他の端末で既に付与されていた為、この注文から取り消しました。\r\n"
                     "注文は保存されていません。ポイントの分配も取り消しましたので、分配し直してから、もう一度確定して下さい。",
                     Style::Exclamation, msgbox::kOperationError, this);
        return false;
    } catch (const order::CustomerDeleted& e) {
        // Another counter deleted the customer meanwhile: nothing was
        // stored; the order goes to no customer only when the operator
        // agrees.
        mSession.commitFailed();
        logging::failure(e);
        return StoreForDeletedCustomer(e.customerNo, target, failure);
    } catch (const order::ShareRecipientsDeleted& e) {
        // Another counter deleted customers the points were shared with:
        // nothing was stored; their points go where the operator says.
        mSession.commitFailed();
        logging::failure(e);
        return StoreForDeletedRecipients(e.shares, target, failure);
    } catch (const order::PointsNotAvailable& e) {
        // Another counter spent the points meanwhile: nothing was stored;
        // the order stays to be corrected against the balance read again.
        mSession.commitFailed();
        logging::failure(e);
        ShowPointTotals();
        msgbox::show("使用ポイント（" + QString::number(e.used) + "ポイント）が現在のポイント（" + QString::number(e.balance)
                         + "ポイント）を超えています。他の端末でポイントが使われた可能性があります。\r\n注文は保存されていません。"
                           "ポイント割引を直してから、もう一度確定して下さい。",
                     Style::Exclamation, msgbox::kOperationError, this);
        return false;
    } catch (const order::TotalBelowZero& e) {
        mSession.commitFailed();
        logging::failure(e);
        // Named for what took the total below 0: the point discount, or the
        // lines themselves.
        if (mSession.hasPointDiscount())
            msgbox::show("ポイント割引を引いた合計が" + QString::number(e.total) + "円になる為、注文を保存出来ませんでした。\r\n"
                             "注文は保存されていません。ポイント割引を直してから、もう一度確定して下さい。",
                         Style::Exclamation, msgbox::kOperationError, this);
        else
            msgbox::show("合計が" + QString::number(e.total) + "円になる為、注文を保存出来ませんでした。\r\n"
                             "注文は保存されていません。金額を直してから、もう一度確定して下さい。",
                         Style::Exclamation, msgbox::kOperationError, this);
        return false;
    } catch (const std::exception& e) {
        mSession.commitFailed();
        logging::failure(e);
        msgbox::show(order::CommitFailureText(failure, e), Style::OkOnly, msgbox::kSystemError, this);
        return false;
    }
    // What the screen shows and the receipt prints is what was stored: the
    // points without a bonus another counter gave first, the balance as the
    // commit read it.
    if (stored.bonusWithdrawn)
        mSession.withdrawBirthdayBonus();
    if (stored.balanceBefore)
        mSession.setBalance(stored.record.customerNo, *stored.balanceBefore);
    // Stored: the session can never be stored again. The call is served:
    // the next order is a new row until another call is taken over.
    mSession.markStored();
    OrderStored(stored);
    return true;
}

bool FrmMain::StoreForDeletedCustomer(qint64 customerNo, const order::CommitTarget& target, const QString& failure)
{
    // The shares go with the customer: the operator hears whose they were.
    const QVector<order::PointShare> shares = mSession.record().shares;
    const int answer = msgbox::show(CustomerNamed(customerNo, mSession.customer().name)
                                        + "は他の端末で削除されています。\r\n注文は保存されていません。"
                                          "顧客なしの注文として保存しますか？"
                                        + (shares.isEmpty() ? QString()
                                                            : "\r\nポイントの分配先の" + SharesNamed(shares)
                                                                  + "にもポイントは付きません。"),
                                    Style::YesNoQuestion, msgbox::kOperationError, this);
    if (answer != msgbox::Yes)
        return false;
    // The order keeps the name, address and phone as typed, for no
    // customer: the points used, the shares and the bonus go with the
    // customer number.
    const bool pointsUsed = mSession.hasPointDiscount();
    mSession.changeCustomer(mSession.customer().unregistered());
    if (pointsUsed) {
        // The total is not the one the operator confirmed.
        msgbox::show("ポイント割引を取り消しました。合計金額を確かめてから、もう一度確定して下さい。", Style::Exclamation,
                     msgbox::kOperationError, this);
        return false;
    }
    return StoreOrder(target, failure);
}

bool FrmMain::StoreForDeletedRecipients(const QVector<order::PointShare>& shares, const order::CommitTarget& target,
                                        const QString& failure)
{
    const int answer = msgbox::show("ポイントの分配先の" + SharesNamed(shares) + "は他の端末で削除されています。\r\n"
                                        "注文は保存されていません。この分のポイントを"
                                        + CustomerNamed(mSession.customer().number, mSession.customer().name)
                                        + "に付けて保存しますか？\r\n「いいえ」で分配の画面に戻ります。",
                                    Style::YesNoQuestion, msgbox::kOperationError, this);
    if (answer != msgbox::Yes) {
        // The sharing opens as the order holds it, the deleted rows among
        // them, to be made again.
        sharePoints();
        return false;
    }
    QVector<qint64> gone;
    for (const order::PointShare& s : shares)
        gone.append(s.customerNo);
    // A share the session no longer holds is never asked about again.
    if (!mSession.giveSharesToCustomer(gone))
        return false;
    return StoreOrder(target, failure);
}

void FrmMain::OrderStored(const order::StoredOrder& stored)
{
    mLastStored = stored;
    SetLastSlipNumber(int(stored.slipNumber));
    if (mNoticeWaitsForSlip)
        Dialog1::setNoticeText("レシートと伝票を発行しています。　伝票No = " + QString::number(stored.slipNumber));
    FinishStoredOrder();
}

void FrmMain::FinishStoredOrder()
{
    mPointsBox->allowSharing(false);
    orderPad()->showCommitEnabled(false);
    orderPad()->showStored();
    // The order is stored: printing and the history list report their own
    // troubles and never undo it.
    try {
        PrintOrderDocuments(mLastStored);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    ShowHistoryAfterStore(mLastStored.useId);
}

void FrmMain::ShowHistoryAfterStore(qint64 changedKey)
{
    try {
        UpdateDayHistory({changedKey});
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// ---------------------------------------------------------------- customer attach

void FrmMain::AttachCustomerToRow()
{
    ui::BusyCursor busy;
    try {
        // Only the call row being served takes the customer, and only while
        // it is still a call row: a stored order is never moved to another
        // customer. The row keeps the number the call was logged under.
        if (mSession.target().servesCall())
            order::AttachCustomerToCallRow(DataFile("USE.dat"), mSession.record());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("データベースにエラーが発生しました。 His_reg1", Style::OkOnly, msgbox::kSystemError, this);
        return;
    }
    ShowHistoryAfterStore(mSession.target().callRowId);
}
