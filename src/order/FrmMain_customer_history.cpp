// The order screen's day history: every call and order of one day, newest
// first, with the day's counts and sales total; stepping from day to day;
// deleting an order (F1), the order confirmation (F4, 確認), the guests of
// a row (F8 on the ten-key pad), the delivery person (配達), and the double
// click that shows a row's customer, registers a caller or takes a logged
// call over for a new order.
#include "order/FrmMain.h"
#include "platform/log.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/DayHistory.h"
#include "customer_panel/FrmCheck.h"
#include "customers/FrmURec.h"
#include "order/FrmACCT.h"
#include "order/FrmTen.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include "shared/Numbers.h"

using namespace Module1;
using msgbox::Style;
using namespace customerpanel;

namespace {

void showListError(QWidget* parent)
{
    msgbox::show("履歴表示エラ－", Style::Critical, "表示エラー", parent);
}

} // namespace

// ---------------------------------------------------------------- listing

void FrmMain::RefreshDayHistory()
{
    mHistoryDay = clock_::today().addDays(-mHistoryDayOffset).toString("yyyy/MM/dd");
    ShowDayHistory();
}

const FrmMain::HistoryEntry* FrmMain::HistoryRow(int r) const
{
    return mHistory.entry(r);
}

void FrmMain::ShowHistoryCounts()
{
    historyPad()->showCounts(mHistory.counts());
}

void FrmMain::ShowDayHistory()
{
    ui::BusyCursor busy;
    try {
        historyView()->showRows(mHistory.readDay(DataFile("USE.dat"), mHistoryDay));
        historyPad()->showDay(mHistoryDay);
        ShowHistoryCounts();
    } catch (const std::exception& e) {
        logging::failure(e);
        // The list keeps what was read before the failure.
    }
}

void FrmMain::UpdateDayHistory(const QList<qint64>& changedKeys)
{
    mHistoryDay = clock_::today().addDays(-mHistoryDayOffset).toString("yyyy/MM/dd");
    if (!mHistory.lists(mHistoryDay)) {
        ShowDayHistory();
        return;
    }
    ui::BusyCursor busy;
    try {
        // The rows a commit stored are read on the connection that stored them.
        mOrderWriter.setFiles(DataFile("SYSTEM.dat"), DataFile("USE.dat"));
        for (customerpanel::HistoryChange& change : mHistory.update(mOrderWriter.connection(), changedKeys)) {
            // The row chosen before stays chosen.
            if (change.kind == customerpanel::HistoryChange::Insert && mHistoryListRow >= change.row)
                ++mHistoryListRow;
            else if (change.kind == customerpanel::HistoryChange::Remove && mHistoryListRow > change.row)
                --mHistoryListRow;
            historyView()->showChange(std::move(change));
        }
        ShowHistoryCounts();
    } catch (const std::exception& e) {
        logging::failure(e);
        // The next update reads the day whole, the next commit on a fresh
        // connection.
        mOrderWriter.close();
    }
}

// ---------------------------------------------------------------- day buttons, refresh and guests

void FrmMain::ConnectDayHistory()
{
    connect(historyPad(), &DayHistoryPad::dayBeforeWanted, this, &FrmMain::showDayBefore);
    connect(historyPad(), &DayHistoryPad::todayWanted, this, &FrmMain::showToday);
    connect(historyPad(), &DayHistoryPad::dayAfterWanted, this, &FrmMain::showDayAfter);
    connect(historyPad(), &DayHistoryPad::menuWanted, this, &FrmMain::leaveHistory);
    connect(historyView(), &DayHistoryView::rowClicked, this, &FrmMain::chooseHistoryRow);
    connect(historyView(), &DayHistoryView::rowDoubleClicked, this, &FrmMain::openHistoryRow);
    connect(historyView(), &DayHistoryView::keyPressed, this, &FrmMain::historyKeyPressed);
    connect(historyView(), &DayHistoryView::confirmationWanted, this, &FrmMain::confirmHistoryOrder);
    connect(historyView(), &DayHistoryView::deliveryPersonWanted, this, &FrmMain::chooseDeliveryPerson);
}

void FrmMain::showDayBefore()
{
    ui::beep();
    ++mHistoryDayOffset;
    RefreshDayHistory();
}

void FrmMain::showToday()
{
    ui::beep();
    mHistoryDayOffset = 0;
    RefreshDayHistory();
}

void FrmMain::showDayAfter()
{
    ui::beep();
    --mHistoryDayOffset;
    RefreshDayHistory();
}

void FrmMain::leaveHistory()
{
    ui::beep();
    ShowHomePad();
}

void FrmMain::refreshHistory()
{
    RefreshDayHistory();
}

void FrmMain::storeGuestEdit()
{
    // Only the row whose guests a confirmed edit stores changes.
    const qint64 edited = mGuestEditOpen && mGuestEditConfirmed ? mHistoryEditUseId : 0;
    SetRowGuests();
    UpdateDayHistory(edited != 0 ? QList<qint64>{edited} : QList<qint64>{});
}

// ---------------------------------------------------------------- guests

void FrmMain::SetRowGuests()
{
    // Only a number the operator confirmed on the pad opened by F8 is
    // stored; other calls (the call window's) write nothing.
    // The pad opened by F8 keeps its request: whatever stored guests
    // meanwhile (a call taken over), the number confirmed there later is
    // still stored for the row it was opened for.
    const bool confirmed = mGuestEditOpen && mGuestEditConfirmed && mHistoryEditUseId != 0;
    mGuestEditOpen = false;
    mGuestEditConfirmed = false;
    if (!confirmed)
        return;

    ui::BusyCursor busy;
    try {
        customerpanel::StoreHistoryGuests(DataFile("USE.dat"), mHistoryEditUseId, mGuestPadNumber);
        mHistoryEditUseId = 0;
    } catch (const std::exception& e) {
        logging::failure(e);
        mHistoryEditUseId = 0;
        msgbox::show("システムエラーの為、利用人数の変更内容を保存させる事が出来ませんでした。", Style::Exclamation,
                     "Tarvoni!", this);
    }
}

void FrmMain::editHistoryGuests(int row)
{
    const HistoryEntry* entry = HistoryRow(row);
    if (!entry || !entry->amountStored)
        throw std::runtime_error("no amount");
    if (entry->amount == 0) {
        msgbox::show("このデータは編集出来ません。", Style::Exclamation, msgbox::kAppTitle, this);
        mHistoryEditUseId = 0;
        return;
    }
    const qint64 useId = entry->key;

    // The pad hands back the guests it was given; a pad closed or taken over
    // by another request without them leaves no edit behind. Any request
    // open before ends first, so the edit below is this one's.
    FrmTen::instance()->open(this, FrmTen::Purpose::HistoryGuests, [this, useId](std::optional<int> guests) {
        if (!guests) {
            if (mGuestEditOpen) {
                mGuestEditOpen = false;
                mGuestEditConfirmed = false;
                mHistoryEditUseId = 0;
            }
            return;
        }
        // The number is for the row the pad was opened for.
        mHistoryEditUseId = useId;
        mGuestEditOpen = true;
        mGuestEditConfirmed = true;
        mGuestPadNumber = *guests;
        storeGuestEdit();
    });
    mHistoryEditUseId = useId;
    mGuestEditOpen = true;
    mGuestEditConfirmed = false;
}

// ---------------------------------------------------------------- delete

void FrmMain::deleteHistoryOrder(int row)
{
    const HistoryEntry* entry = HistoryRow(row);
    if (!entry)
        throw std::runtime_error("no history row");
    const qint64 key = entry->key;
    const QString slip = entry->slip;
    const QString systemFile = DataFile("SYSTEM.dat"), useFile = DataFile("USE.dat");
    // The question says what the deletion leaves of the points of the
    // customers it takes them from, as the order log holds them now; the
    // deletion reads them again in its transaction and, should another
    // counter have spent more meanwhile, the operator is asked again.
    customerpanel::DeleteOrderResult result;
    {
        ui::BusyCursor busy;
        result = customerpanel::CheckHistoryOrderDelete(systemFile, useFile, key);
    }
    bool asked = false;
    for (;;) {
        const QVector<customerpanel::BalanceLeft> overdrawn = result.overdrawn();
        if (msgbox::show(customerpanel::DeleteQuestion(slip, overdrawn), Style::YesNo, QString(), this) != msgbox::Yes)
            break;
        asked = true;
        ui::BusyCursor busy;
        result = customerpanel::DeleteHistoryOrder(systemFile, useFile, key, overdrawn);
        if (result.outcome != customerpanel::DeleteOrderOutcome::Overdrawn)
            break;
        asked = false;
    }
    if (asked && result.outcome == customerpanel::DeleteOrderOutcome::Refused)
        msgbox::show("このデータが削除する事が出来ません。", Style::Exclamation, msgbox::kOperationError, this);
    const bool deleted = asked && result.outcome == customerpanel::DeleteOrderOutcome::Deleted;
    UpdateDayHistory(deleted ? QList<qint64>{key} + result.shareRows : QList<qint64>{});
    // A customer on screen whose points the order counted shows the balance
    // the deletion left, read afresh.
    if (deleted && std::any_of(result.balances.begin(), result.balances.end(), [this](const auto& b) {
            return b.customer == mSession.customer().number;
        }))
        ShowPointTotals();
}

// ---------------------------------------------------------------- list events

void FrmMain::chooseHistoryRow(int row)
{
    // A click only chooses the row the history buttons and keys act on; it
    // never changes which row the next commit or hand-over writes.
    mHistoryListRow = row;
}

void FrmMain::historyKeyPressed(int row, int key, Qt::KeyboardModifiers)
{
    mHistoryListRow = row;
    const HistoryEntry* entry = HistoryRow(row);
    try {
        switch (key) {
        case Qt::Key_F1:
            if (entry)
                deleteHistoryOrder(row);
            break;
        case Qt::Key_F4:
            ShowOrderCheck(entry ? QString::number(entry->key) : QString(), CheckOpener::Key, this);
            break;
        case Qt::Key_F8:
            if (!entry)
                throw std::runtime_error("no history row");
            editHistoryGuests(row);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        showListError(this);
    }
}

void FrmMain::confirmHistoryOrder()
{
    const HistoryEntry* entry = HistoryRow(mHistoryListRow);
    ShowOrderCheck(entry ? QString::number(entry->key) : QString(), CheckOpener::Button, this);
}

void FrmMain::chooseDeliveryPerson()
{
    const HistoryEntry* entry = HistoryRow(mHistoryListRow);
    if (!entry || entry->key == 0)
        return;
    // Refused while the dialog waits for the staff member of a commit.
    FrmACCT* dialog = FrmACCT::openForDelivery(this, int(entry->key));
    if (!dialog)
        return;
    QObject::disconnect(dialog, &FrmACCT::deliveryStored, this, nullptr);
    connect(dialog, &FrmACCT::deliveryStored, this, &FrmMain::refreshHistory);
}

void FrmMain::openHistoryRow()
{
    const HistoryEntry* entry = HistoryRow(mHistoryListRow);
    if (!entry)
        return;
    try {
        // The entry may go with the list's rows below: what it decides is
        // taken first.
        const double customer = entry->customer;
        const double amount = entry->amount;
        const qint64 key = entry->key;
        const QString phone = entry->phone;
        const bool callRow =
            (entry->status.isEmpty() || numbers::Val(entry->status) == 3) && numbers::Val(entry->kind) != 2;
        // A logged call is taken over: the order on screen gives way to it,
        // only when the operator gives it up.
        const bool takeOver = amount == 0 && callRow;
        if (takeOver && !MayReplaceOrder())
            return;
        const bool unregistered = customer == 0 || (amount == 0 && entry->type.trimmed() == "出前");
        if (takeOver || !unregistered) {
            // The guests are the order's, not the customer's: showing another
            // customer keeps them (a call taken over starts a new order).
            const qint64 guests = mSession.guests();
            ClearCustomerPanel();
            if (!takeOver)
                mSession.setGuests(guests);
        }
        if (customer >= 1 && (takeOver || !unregistered)) {
            ShowCustomerById(int(numbers::RoundHalfEven(customer)));
            CustomerShown();
        }

        if (unregistered) {
            // An unregistered caller: registration of the caller, whose
            // save attaches the new customer to this row (a stored order
            // with the points it earned). A call row is taken over as a
            // new order; a stored order is never served, and the order on
            // screen stays as it is.
            if (takeOver) {
                StartNewOrder();
                ServeCallRow(key, phone);
            }
            if (OpenRegistration(0, FollowUp::AttachCaller, key) && !phone.isEmpty())
                FrmURec::instance()->offerPhone(phone);
        } else if (takeOver) {
            ResetOrderPanel();
            orderPad()->showCommitEnabled(false);
            // The logged call is taken over: the order fills its row.
            ServeCallRow(key, phone);
            // The order panels mark the registration's follow-up as an order's.
            ShowOrderPanels();
            chooseCategory(0);
            ShowPointTotals();
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}
