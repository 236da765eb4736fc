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

#include <QShowEvent>

using namespace Module1;
using msgbox::Style;

// ---------------------------------------------------------------- connections

void FrmMain::ConnectCommit()
{
    connect(orderPad(), &OrderPad::commitPressed, this, &FrmMain::commit);
    // The screen shows what the session holds.
    connect(&mDesk.session(), &order::OrderSession::pointsChanged, this, &FrmMain::ShowPoints);
    connect(&mDesk.session(), &order::OrderSession::customerChanged, this, &FrmMain::ShowCustomerBalance);
    connect(&mDesk, &order::OrderDesk::balanceUnreadChanged, this, &FrmMain::ShowCustomerBalance);
    // A new order's empty totals are the new order's own to clear.
    connect(&mDesk.session(), &order::OrderSession::linesChanged, this, [this] {
        ShowOrderLines();
        if (!mDesk.session().lines().isEmpty())
            RecomputeTotals();
    });
    ConnectDesk();
}

void FrmMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The staff dialog and the busy notice of the first commit are ready
    // before 確定 is pressed: built once the screen shows, and not while a
    // call that loaded the screen hidden (at the main menu) waits to show.
    if (!e->spontaneous()) {
        FrmACCT::prepareLater(this);
        Dialog1::prepareLater(this);
    }
}

void FrmMain::ConnectDesk()
{
    // 確定 takes presses when the desk says so.
    orderPad()->showCommitEnabled(mDesk.commitAvailable());
    connect(&mDesk, &order::OrderDesk::commitAvailableChanged, orderPad(), &OrderPad::showCommitEnabled);
    connect(&mDesk, &order::OrderDesk::visitsRead, this, [this](const QString& visits) {
        customerPanel()->showVisits(visits);
    });
    connect(&mDesk, &order::OrderDesk::rowChanged, this, [this](qint64 row) { ShowHistoryAfterStore(row); });
}

// ---------------------------------------------------------------- commit

bool FrmMain::openStaffDialog()
{
    ui::beep();
    // Refused while the dialog waits for a delivery person.
    FrmACCT* dialog = FrmACCT::openFor(this);
    if (!dialog)
        return false;
    followStaffDialog(dialog);
    return true;
}

void FrmMain::followStaffDialog(FrmACCT* dialog)
{
    connect(dialog, &FrmACCT::waits, &mDesk, &order::OrderDesk::staffDialogWaits, Qt::UniqueConnection);
    mDesk.staffDialogWaits(dialog->waitingFor());
}

void FrmMain::staffDialogAwaits(quint64 ticket)
{
    FrmACCT* dialog = FrmACCT::instance();
    QObject::disconnect(dialog, &FrmACCT::staffChosen, this, nullptr);
    QObject::disconnect(mStaffDialogClosed);
    connect(dialog, &FrmACCT::staffChosen, this, [this, ticket](const QString& staff) { StaffChosen(ticket, staff); });
    // Closed without a choice: the desk abandons the commit.
    mStaffDialogClosed = connect(dialog, &QObject::destroyed, this, [this, ticket] {
        mDesk.staffDialogClosed(ticket);
        FrmACCT::prepareLater(this);
    });
}

void FrmMain::StaffChosen(quint64 ticket, const QString& staff)
{
    QObject::disconnect(mStaffDialogClosed);
    // The next commit's dialog is ready when staff press 確定 again.
    FrmACCT::prepareLater(this);
    mDesk.staffChosen(ticket, staff);
}

void FrmMain::commit()
{
    mDesk.commit();
}

void FrmMain::showBusyNotice(const QString& text)
{
    ui::beep();
    Dialog1::showNotice(this, text);
}

void FrmMain::setBusyNoticeText(const QString& text)
{
    Dialog1::setNoticeText(text);
}

void FrmMain::closeBusyNotice()
{
    // Its own button is hidden.
    Dialog1::closeNotice();
    Dialog1::prepareLater(this);
}

order::CommitNote FrmMain::printDue()
{
    return {[this](const order::StoredOrder& expected) {
                mPrintRun.recordDue(expected, order::PrintDetailsOf(mDesk.session()));
            },
            [this](const order::StoredOrder& stored) {
                mPrintRun.confirmDue(stored, order::PrintDetailsOf(mDesk.session()));
            },
            [this] { mPrintRun.withdrawDue(); }};
}

void FrmMain::openSharing()
{
    sharePoints();
}

// ---------------------------------------------------------------- row writers

order::OrderRecord FrmMain::OrderOnScreen() const
{
    return mDesk.session().record();
}

void FrmMain::customerDeleted(qint64 customerNo)
{
    mDesk.customerDeleted(customerNo);
}

void FrmMain::orderStored(const order::StoredOrder& stored)
{
    mPointsBox->allowSharing(false);
    orderPad()->showStored();
    // The order is stored: printing and the history list report their own
    // troubles and never undo it.
    mPrintRun.print(stored, order::PrintDetailsOf(mDesk.session()));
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
