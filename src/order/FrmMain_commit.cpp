// The order screen's commit: 確定 and the staff dialog, the busy notice,
// the row writers and what follows a stored order. What the commit asks and
// decides, and the store with its refusals, are the commit flow's
// (order/CommitFlow); the screen shows its questions and what it gives back.
#include "order/FrmMain.h"

#include "customer_panel/PointsBox.h"
#include "order/FrmACCT.h"
#include "order/PrintRun.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Dialog1.h"
#include "shared/Module1.h"

using namespace Module1;
using msgbox::Style;

// ---------------------------------------------------------------- connections

void FrmMain::ConnectCommit()
{
    connect(orderPad(), &OrderPad::commitPressed, this, &FrmMain::commit);
    // The screen shows what the session holds.
    connect(&mSession, &order::OrderSession::pointsChanged, this, &FrmMain::ShowPoints);
    connect(&mSession, &order::OrderSession::pointsAdjusted, this,
            [this](const order::PointsAdjusted& adjusted) { mPointsFlow.tellAdjusted(adjusted); });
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
        if (mSession.staffDialogClosed(ticket))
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
    try {
        switch (mCommitFlow.next(gSettings.askCustomerOnCommit == true, kEditionMode == 0)) {
        case order::CommitFlow::Next::SetCustomer:
            orderPad()->showCommitEnabled(true);
            return;
        case order::CommitFlow::Next::AskStaff:
            // The dialog hands the staff member back and the commit goes on.
            ui::beep();
            if (!AwaitStaffChoice())
                orderPad()->showCommitEnabled(true);
            return;
        case order::CommitFlow::Next::Store:
            break;
        }
        ui::beep();

        Dialog1::showNotice(this, order::CommitFlow::busyNotice());
        noticeShown = true;

        const auto noticeWaits = mCommitFlow.noticeWaits();
        StoreOrder(mCommitFlow.rowToWrite());

    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為清算作業を完了する事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle,
                     this);
    }
    // The notice closes whatever happened: its own button is hidden.
    if (noticeShown) {
        Dialog1::closeNotice();
        Dialog1::prepareLater(this);
    }
    // An order that was not stored can be committed again.
    if (mCommitFlow.mayCommitAgain())
        orderPad()->showCommitEnabled(true);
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
    if (mCustomerFlow.isOrderCustomer(customerNo))
        ClearCustomerPanel();
}

bool FrmMain::AddOrderRow()
{
    return StoreOrder(order::CommitFlow::newRow());
}

bool FrmMain::UpdateOrderRow()
{
    return StoreOrder(mCommitFlow.callRow());
}

bool FrmMain::StoreOrder(const order::CommitFlow::RowWriter& writer)
{
    ui::BusyCursor busy;
    order::CommitFlow::Result result;
    try {
        // The run is recorded as due in the store's transaction.
        result = mCommitFlow.store(writer.target, [this](const order::StoredOrder& s) {
            mPrintRun.recordDue(s, order::PrintDetailsOf(mSession));
        });
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(order::CommitFailureText(writer.failure, e), Style::OkOnly, msgbox::kSystemError, this);
        return false;
    }
    switch (result.outcome) {
    case order::CommitFlow::Outcome::Stored:
        if (result.notice)
            Dialog1::setNoticeText(*result.notice);
        FinishStoredOrder();
        return true;
    case order::CommitFlow::Outcome::ShareAgain:
        sharePoints();
        return false;
    case order::CommitFlow::Outcome::NotStored:
        return false;
    }
    return false;
}

void FrmMain::FinishStoredOrder()
{
    mPointsBox->allowSharing(false);
    orderPad()->showCommitEnabled(false);
    orderPad()->showStored();
    // The order is stored: printing and the history list report their own
    // troubles and never undo it.
    const order::StoredOrder& stored = mCommitFlow.lastStored();
    mPrintRun.print(stored, order::PrintDetailsOf(mSession));
    if (isVisible())
        menuPad()->focusFirstCategory();
    ShowHistoryAfterStore(stored.useId);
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
    if (mCommitFlow.attachCustomerToCall())
        ShowHistoryAfterStore(mSession.target().callRowId);
}
