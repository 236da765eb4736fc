// The order screen's day history: every call and order of one day, newest
// first, with the day's counts and sales total; stepping from day to day;
// deleting an order (F1), the order confirmation (F4, 確認), the guests of
// a row (F8 on the ten-key pad), the delivery person (配達), and the double
// click that shows a row's customer, registers a caller or takes a logged
// call over for a new order.
#include "order/FrmMain.h"
#include "platform/log.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>
#include <array>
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

// Item data of the type cell: the row's note.
constexpr int kNoteRole = Qt::UserRole + 3;

const QColor kMemoNote(200, 200, 200);
const QColor kDeletedNote(255, 0, 255);
const QColor kReturnedNote(255, 0, 0);

// The key of data row r of the list; 0 when r is no data row or its key
// cell holds no number.
int dataRowKey(const FlexGrid* list, int r)
{
    if (r < 1 || r >= list->Rows())
        return 0;
    bool ok = false;
    const int key = list->TextMatrix(r, hKey).trimmed().toInt(&ok);
    return ok ? key : 0;
}

// Nothing of the list stays chosen, as in a list made anew: no data row
// is selected, and a current cell on one moves up to the heading row (as
// the view moves it when its row goes).
void unchooseDataRows(FlexGrid* list)
{
    const QAbstractItemModel* model = list->model();
    if (const QModelIndex current = list->currentIndex(); current.isValid() && current.row() > 0)
        list->setCurrentIndex(model->index(0, current.column()));
    else if (list->Rows() > 1 && list->Cols() > 0)
        list->selectionModel()->select(
            QItemSelection(model->index(1, 0), model->index(list->Rows() - 1, list->Cols() - 1)),
            QItemSelectionModel::Deselect);
}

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

void FrmMain::WriteHistoryRow(int r, customerpanel::HistoryLine&& line)
{
    FlexGrid::RowWriter row(historyView()->List2, r);
    for (int c = 0; c < hCols; ++c)
        row.setText(c, std::move(line.cells[c]));
    if (line.note != customerpanel::HistoryNote::None) {
        const QColor& colour = line.note == customerpanel::HistoryNote::Memo      ? kMemoNote
                               : line.note == customerpanel::HistoryNote::Deleted ? kDeletedNote
                                                                                  : kReturnedNote;
        row.setBackColor(hType, colour);
        row.setData(hType, kNoteRole, line.noteText);
        row.setToolTip(hType, line.noteText);
        row.setAlignment(hType, Qt::AlignRight | Qt::AlignTop);
    }
}

void FrmMain::ShowHistoryCounts()
{
    const customerpanel::HistoryCounts& c = mHistory.counts();
    historyPad()->Label26->setText("履歴： " + QString::number(c.listed) + " 件");
    historyPad()->Label27->setText("注文： " + QString::number(c.orders) + " 件");
    historyPad()->Label9->setText(c.guestRows > 0 ? "人数： " + numbers::NumberText(c.guests) + " 人" : QString("枚数： 0 件"));
    if (c.listed == 0)
        historyPad()->Label28->setText("　売上合計： 0円");
    else
        historyPad()->Label28->setText("売上合計： " + numbers::NumberText(c.total) + "円");
}

void FrmMain::ShowDayHistory()
{
    ui::BusyCursor busy;
    try {
        std::vector<customerpanel::HistoryLine> lines = mHistory.readDay(DataFile("USE.dat"), mHistoryDay);
        // The grid is sized once and repainted once: a busy day has
        // thousands of rows. Rows it had keep their place (a day listed
        // again mostly has the rows it had); the lines below replace all
        // they showed, and nothing stays chosen, as in a list made anew.
        historyView()->List2->verticalHeader()->setDefaultSectionSize(ui::tw(400));
        historyView()->List2->setRows(1 + int(lines.size()));
        unchooseDataRows(historyView()->List2);
        {
            const FlexGrid::BulkFill fill(historyView()->List2);
            for (int r = 1; r <= int(lines.size()); ++r)
                WriteHistoryRow(r, std::move(lines[r - 1]));
        }
        historyPad()->Label10->setText(mHistoryDay + "の対応履歴を表示しています。");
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
            const int r = change.row;
            switch (change.kind) {
            case customerpanel::HistoryChange::Insert:
                historyView()->List2->InsertRows(r, 1);
                // The row chosen before stays chosen.
                if (mHistoryListRow >= r)
                    ++mHistoryListRow;
                WriteHistoryRow(r, std::move(change.line));
                break;
            case customerpanel::HistoryChange::Replace:
                WriteHistoryRow(r, std::move(change.line));
                break;
            case customerpanel::HistoryChange::Remove:
                historyView()->List2->RemoveItem(r);
                if (mHistoryListRow > r)
                    --mHistoryListRow;
                break;
            }
        }
        ShowHistoryCounts();
    } catch (const std::exception& e) {
        logging::failure(e);
        // The next update reads the day whole, the next commit on a fresh
        // connection.
        mOrderWriter.close();
    }
}

// ---------------------------------------------------------------- day buttons and doors

void FrmMain::Command20_Click()
{
    ui::beep();
    ++mHistoryDayOffset;
    RefreshDayHistory();
}

void FrmMain::Command21_Click()
{
    ui::beep();
    mHistoryDayOffset = 0;
    RefreshDayHistory();
}

void FrmMain::Command22_Click()
{
    ui::beep();
    --mHistoryDayOffset;
    RefreshDayHistory();
}

void FrmMain::Command6_Click()
{
    RefreshDayHistory();
}

void FrmMain::Command32_Click()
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
    // stored; other presses of the door (the call window's) write nothing.
    // The pad opened by F8 keeps its request: whatever pressed the door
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

void FrmMain::EditHistoryGuests(int row)
{
    const QString amount = historyView()->List2->TextMatrix(row, hAmount);
    if (amount.trimmed().isEmpty())
        throw std::runtime_error("no amount");
    if (numbers::Val(amount) == 0) {
        msgbox::show("このデータは編集出来ません。", Style::Exclamation, msgbox::kAppTitle, this);
        mHistoryEditUseId = 0;
        return;
    }
    const qint64 useId = numbers::StrictInt(historyView()->List2->TextMatrix(row, hKey));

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
        Command32_Click();
    });
    mHistoryEditUseId = useId;
    mGuestEditOpen = true;
    mGuestEditConfirmed = false;
}

// ---------------------------------------------------------------- delete

void FrmMain::DeleteHistoryOrder(int row)
{
    const QString keyText = historyView()->List2->TextMatrix(row, hKey);
    const int answer = msgbox::show("伝票番号" + historyView()->List2->TextMatrix(row, hSlip) + "のオーダー詳細を削除してもよろしいですか？",
                                    Style::YesNo, QString(), this);
    qint64 key = 0;
    QList<qint64> shareRows;
    if (answer == msgbox::Yes) {
        key = numbers::StrictWhole(keyText);
        ui::BusyCursor busy;
        if (customerpanel::DeleteHistoryOrder(DataFile("SYSTEM.dat"), DataFile("USE.dat"), key, &shareRows)
            == customerpanel::DeleteOrderOutcome::Refused)
            msgbox::show("このデータが削除する事が出来ません。", Style::Exclamation, msgbox::kOperationError, this);
    }
    UpdateDayHistory(key != 0 ? QList<qint64>{key} + shareRows : QList<qint64>{});
}

// ---------------------------------------------------------------- list events

void FrmMain::List2_Click()
{
    // A click only chooses the row the history buttons and keys act on; it
    // never changes which row the next commit or hand-over writes.
    mHistoryListRow = historyView()->List2->Row();
}

void FrmMain::List2_KeyDown(int key, Qt::KeyboardModifiers)
{
    mHistoryListRow = historyView()->List2->Row();
    const int r = mHistoryListRow;
    const bool dataRow = r >= 1 && r < historyView()->List2->Rows();
    try {
        switch (key) {
        case Qt::Key_F1:
            if (dataRow)
                DeleteHistoryOrder(r);
            break;
        case Qt::Key_F4:
            ShowOrderCheck(dataRow ? historyView()->List2->TextMatrix(r, hKey) : QString(), CheckOpener::Key, this);
            break;
        case Qt::Key_F8:
            if (!dataRow)
                throw std::runtime_error("no history row");
            EditHistoryGuests(r);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        showListError(this);
    }
}

void FrmMain::Command35_Click()
{
    const int r = mHistoryListRow;
    const bool dataRow = r >= 1 && r < historyView()->List2->Rows();
    ShowOrderCheck(dataRow ? historyView()->List2->TextMatrix(r, hKey) : QString(), CheckOpener::Button, this);
}

void FrmMain::Command39_Click()
{
    const int key = dataRowKey(historyView()->List2, mHistoryListRow);
    if (key == 0)
        return;
    // Refused while the dialog waits for the staff member of a commit.
    FrmACCT* dialog = FrmACCT::openForDelivery(this, key);
    if (!dialog)
        return;
    QObject::disconnect(dialog, &FrmACCT::deliveryStored, this, nullptr);
    connect(dialog, &FrmACCT::deliveryStored, this, &FrmMain::refreshHistory);
}

void FrmMain::List2_DblClick()
{
    const int r = mHistoryListRow;
    if (r < 1 || r >= historyView()->List2->Rows() || !HistoryRow(r))
        return;
    try {
        const double customer = numbers::Val(historyView()->List2->TextMatrix(r, hCustomer));
        const double amount = numbers::Val(historyView()->List2->TextMatrix(r, hAmount));
        const QString status = HistoryRow(r)->status;
        const QString kind = HistoryRow(r)->kind;
        const bool callRow = (status.isEmpty() || numbers::Val(status) == 3) && numbers::Val(kind) != 2;
        // A logged call is taken over: the order on screen gives way to it,
        // only when the operator gives it up.
        const bool takeOver = amount == 0 && callRow;
        if (takeOver && !MayReplaceOrder())
            return;
        const bool unregistered = customer == 0 || (amount == 0 && historyView()->List2->TextMatrix(r, hType).trimmed() == "出前");
        if (takeOver || !unregistered) {
            // The guests are the order's, not the customer's: showing another
            // customer keeps them (a call taken over starts a new order).
            const qint64 guests = mSession.guests();
            ClearCustomerPanel();
            if (!takeOver)
                pointsBox()->showGuests(guests);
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
            const QString number = historyView()->List2->TextMatrix(r, hPhone);
            const qint64 key = numbers::StrictWhole(historyView()->List2->TextMatrix(r, hKey));
            if (takeOver) {
                StartNewOrder();
                ServeCallRow(key, number);
            }
            if (OpenRegistration(0, FollowUp::AttachCaller, key) && !number.isEmpty())
                FrmURec::instance()->offerPhone(number);
        } else if (takeOver) {
            ResetOrderPanel();
            orderPad()->Command7->setEnabled(false);
            // The logged call is taken over: the order fills its row.
            ServeCallRow(numbers::StrictWhole(historyView()->List2->TextMatrix(r, hKey)), historyView()->List2->TextMatrix(r, hPhone));
            // The order panels mark the registration's follow-up as an order's.
            ShowOrderPanels();
            menuPad()->Command1[0]->click();
            ShowPointTotals();
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}
