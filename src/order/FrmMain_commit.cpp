// The order screen's commit: the customer and staff questions, the busy
// notice, and the row writers that hand the order on the screen to the
// order store (order/OrderStore); the door that stores an order without the
// questions, the customer attach to the served call row, and the
// cash-drawer button.
#include "order/FrmMain.h"

#include "order/FrmACCT.h"
#include "order/OrderGrids.h"
#include "platform/cashdrawer.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "startup/Dialog1.h"
#include "startup/FrmStart.h"

using namespace Module1;
using msgbox::Style;

// ---------------------------------------------------------------- doors

void FrmMain::ConnectCommit()
{
    connect(Command7, &QPushButton::clicked, this, &FrmMain::Command7_Click);
    connect(Command26, &QPushButton::clicked, this, &FrmMain::Command26_Click);
    connect(Command41, &QPushButton::clicked, this, &FrmMain::Command41_Click);
}

void FrmMain::Command41_Click()
{
    // The drawer answers later; the screen goes on meanwhile.
    cashdrawer::open([](const QString&) {
        msgbox::post("レシートプリンターに接続出来ない為、ドロアーを開く事が出来ませんでした。", Style::Exclamation,
                     "Tarvoni!");
    });
}

void FrmMain::Command26_Click()
{
    // A stored order is never stored a second time, and an order without
    // lines is no order.
    if (gOrder.state == 1 || mLines.isEmpty())
        return;
    if (AddOrderRow())
        gOrder.state = 1;
}

// ---------------------------------------------------------------- commit

void FrmMain::AwaitStaffChoice()
{
    mAwaitingStaff = true;
    FrmACCT* dialog = FrmACCT::instance();
    QObject::disconnect(mStaffDialogClosed);
    // Closed without a choice: the commit is abandoned and 確定 can be
    // pressed again (it then stores without staff).
    mStaffDialogClosed = connect(dialog, &QObject::destroyed, this, [this] {
        mAwaitingStaff = false;
        if (gOrder.state != 1 && !mLines.isEmpty())
            Command7->setEnabled(true);
    });
    forms::showOwned(dialog, this);
}

void FrmMain::StaffChosen()
{
    QObject::disconnect(mStaffDialogClosed);
    mAwaitingStaff = false;
    Command7->setEnabled(true);
    Command7->click();
}

void FrmMain::Command7_Click()
{
    // A press while the staff dialog is open does nothing; 確定 stays
    // disabled from its first press until the commit ends.
    if (mAwaitingStaff)
        return;
    Command7->setEnabled(false);
    Dialog1* notice = nullptr;
    bool stored = false;
    try {
        // Customer question: asked until a staff member is chosen.
        if (gOrder.staffName.isEmpty() && gSettings.askCustomerOnCommit == 1 && Trim(Text24->text()).isEmpty()) {
            if (msgbox::show("顧客情報が表示されていません。顧客情報を設定しますか？", Style::YesNoQuestion, QString(),
                             this)
                == msgbox::Yes) {
                Command7->setEnabled(true);
                return;
            }
        }

        // Staff question: the dialog sets gOrder.staffName and goes on with the commit.
        if (gStartup.editionMode == 0 && gOrder.staffName.isEmpty() && mStaffAsked == 0) {
            gOrder.staffEditUseId = 0;
            mStaffAsked = 1;
            ui::beep();
            AwaitStaffChoice();
            return;
        }

        ui::beep();

        // The words the incoming call writes for a number it does not have
        // are no phone number.
        if (Trim(Text24->text()).isEmpty()) {
            const QString phone = Trim(Text15->text());
            if (phone == "非通知" || phone == "通知拒否" || phone == "公衆電話")
                Text15->clear();
        }

        notice = Dialog1::instance();
        notice->Label1->setText("レシートと伝票を発行しています。　伝票No = ");
        forms::showOwned(notice, this);

        mNoticeWaitsForSlip = true;
        stored = SaveOrder();
        mNoticeWaitsForSlip = false;

        if (stored) {
            mStaffAsked = 0;
            gOrder.birthdayPending = 0;
            gOrder.birthdayGiven = 0;
        }
    } catch (const std::exception& e) {
        logging::failure("FrmMain.Command7_Click", e);
        mNoticeWaitsForSlip = false;
        msgbox::show("システムエラーの為清算作業を完了する事が出来ませんでした。", Style::Exclamation, "Tarvoni!",
                     this);
    }
    // The notice closes whatever happened: its own button is hidden.
    if (notice && Dialog1::loaded())
        Dialog1::instance()->Command1->click();
    // An order that was not stored can be committed again.
    if (!stored && gOrder.state != 1 && !mLines.isEmpty())
        Command7->setEnabled(true);
}

bool FrmMain::SaveOrder()
{
    const bool stored = mCommitTarget.servesCall() ? UpdateOrderRow() : AddOrderRow();
    if (stored) {
        gOrder.state = 1;
        Command7->setEnabled(false);
    }
    return stored;
}

// ---------------------------------------------------------------- row writers

void FrmMain::ServeCallRow(qint64 callRowId, const QString& callPhone)
{
    mCommitTarget = {callRowId, callPhone};
}

order::OrderRecord FrmMain::OrderOnScreen() const
{
    order::OrderRecord r;
    const bool customerShown = !Trim(Text24->text()).isEmpty();
    r.customerNo = customerShown ? numbers::ValWhole(Text24->text()) : 0;
    r.name = Text17->text();
    r.address = Text33->text() + Text18->text() + Text21->text();
    r.phone = Text15->text();
    r.area = Trim(Text10->text());
    r.customerKind = numbers::ValWhole(Text14->text());
    r.staff = gOrder.staffName;
    r.orderType = gOrder.type;
    r.guests = numbers::ValWhole(Text31->text());
    r.total = mLines.totals(gSettings.taxRate).amount;
    r.pointsUsed = numbers::ValWhole(Label15->text());
    if (Point_List->Rows() >= 2 && Point_List->Cols() >= 3)
        r.pointsEarned = numbers::ValWhole(Point_List->TextMatrix(1, 2));
    for (int k = 2; k <= gOrder.shareCount && k < Point_List->Rows(); ++k)
        r.shares.append({numbers::ValWhole(Point_List->TextMatrix(k, 0)), Point_List->TextMatrix(k, 1),
                         numbers::ValWhole(Point_List->TextMatrix(k, 2))});
    r.lines = mLines;
    return r;
}

bool FrmMain::AddOrderRow()
{
    if (!StoreOrder(order::CommitTarget{}, "データベースにエラーが発生しました。L-reg"))
        return false;
    if (gSettings.birthdayPointsOn == 1 && gOrder.birthdayPending == 1 && gOrder.birthdayGiven == 1)
        MarkBirthdayPointsUsed();
    return true;
}

bool FrmMain::UpdateOrderRow()
{
    if (!StoreOrder(mCommitTarget, "データベースにエラーが発生しました。His_reg"))
        return false;
    if (gSettings.birthdayPointsOn == 1 && gOrder.birthdayGiven == 1)
        MarkBirthdayPointsUsed();
    return true;
}

bool FrmMain::StoreOrder(const order::CommitTarget& target, const QString& failure)
{
    // The clock is read once: a date and a time read apart could fall on
    // either side of midnight.
    const QDateTime at = clock_::now();
    BuildMenuDetailList(at.time());
    ui::BusyCursor busy;
    order::OrderRecord record = OrderOnScreen();
    record.target = target;
    order::StoredOrder stored;
    try {
        stored = order::StoreOrder(DataFile("SYSTEM.dat"), DataFile("USE.dat"), record, at.date(), at.time());
    } catch (const std::exception& e) {
        logging::failure(target.servesCall() ? "FrmMain.UpdateOrderRow" : "FrmMain.AddOrderRow", e);
        msgbox::show(failure, Style::OkOnly, "システムエラー", this);
        return false;
    }
    // The call is served: the next order is a new row until another call
    // is taken over.
    mCommitTarget = {};
    gOrder.staffEditUseId = 0;
    OrderStored(stored);
    return true;
}

void FrmMain::OrderStored(const order::StoredOrder& stored)
{
    mLastStored = stored;
    mOrderSummary = stored.summary;
    FrmStart::instance()->setSlipCounter(stored.slipNumber);
    if (mNoticeWaitsForSlip && Dialog1::loaded())
        Dialog1::instance()->Label1->setText("レシートと伝票を発行しています。　伝票No = "
                                             + QString::number(stored.slipNumber));
    FinishStoredOrder();
}

void FrmMain::FinishStoredOrder()
{
    Command34->setEnabled(false);
    Command7->setEnabled(false);
    MList1->setBackColor(ui::scrollBars());
    // The order is stored: printing and the history list report their own
    // troubles and never undo it.
    try {
        PrintOrderDocuments(mLastStored);
    } catch (const std::exception& e) {
        logging::failure("FrmMain.PrintOrderDocuments", e);
    }
    ShowHistoryAfterStore(mLastStored.useId);
}

void FrmMain::ShowHistoryAfterStore(qint64 changedKey)
{
    try {
        UpdateDayHistory({changedKey});
    } catch (const std::exception& e) {
        logging::failure("FrmMain.ShowDayHistory", e);
    }
}

// ---------------------------------------------------------------- detail list

void FrmMain::BuildMenuDetailList(const QTime& storedAt)
{
    using namespace ordergrid;
    // Written whole, row by row: the grid hears of it once.
    FlexGrid::BulkFill fill(OList);
    OList->Clear();
    const QVector<order::DetailRow> rows = mLines.detailRows();
    mDetailRows = int(rows.size()) + 1;
    OList->setRows(mDetailRows);
    OList->setColumns(kDetailColumns);
    const QString now = storedAt.toString("H:mm:ss");
    QString texts[dCols];
    for (int r = 1; r < mDetailRows; ++r) {
        const order::DetailRow& d = rows[r - 1];
        texts[dMenuNumber] = d.menuNumber ? QString::number(*d.menuNumber) : QString();
        texts[dMenu] = d.menu;
        texts[dQuantity] = QString::number(d.quantity);
        texts[dTime] = now;
        texts[dMenhan] = d.menhan ? QString::number(d.quantity) : QString();
        texts[dPrice] = QString::number(d.price);
        OList->setRowTexts(r, texts);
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
        if (mCommitTarget.servesCall()) {
            db::Database d(DataFile("USE.dat"), db::Mode::Shared);
            db::Transaction tx(d);
            if (orderlog::IsOpenCallRow(d, mCommitTarget.callRowId, QDate())) {
                orderlog::FillRow(d, mCommitTarget.callRowId,
                                  {qMakePair(QString("USENO"), QVariant(numbers::ValWhole(Text24->text()))),
                                   qMakePair(QString("USENAM"), QVariant(Text17->text())),
                                   qMakePair(QString("USEADD"), QVariant(Text33->text() + Text18->text() + Text21->text())),
                                   qMakePair(QString("USEC1"), QVariant(Trim(Text10->text()))),
                                   qMakePair(QString("USEC2"), QVariant(numbers::ValWhole(Text14->text())))});
            }
            tx.commit();
        }
    } catch (const std::exception& e) {
        logging::failure("FrmMain.AttachCustomerToRow", e);
        msgbox::show("データベースにエラーが発生しました。 His_reg1", Style::OkOnly, "システムエラー", this);
        return;
    }
    ShowHistoryAfterStore(mCommitTarget.callRowId);
}
