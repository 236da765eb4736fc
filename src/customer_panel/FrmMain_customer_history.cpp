// The order screen's day history: every call and order of one day, newest
// first, with the day's counts and sales total; stepping from day to day;
// deleting an order (F1), the order confirmation (F4, 確認), the guests of
// a row (F8 on the ten-key pad), the delivery person (配達), and the double
// click that shows a row's customer, registers a caller or takes a logged
// call over for a new order.
#include "order/FrmMain.h"
#include "platform/log.h"

#include <QHeaderView>

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/FrmCheck.h"
#include "customers/FrmURec.h"
#include "order/FrmACCT.h"
#include "order/FrmTen.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

using namespace Module1;
using msgbox::Style;

namespace {

// Columns of the history list.
enum HistoryCol {
    hKey = 0,
    hSlip = 1,
    hTime = 2,
    hType = 3,
    hPhone = 4,
    hName = 5,
    hAddress = 6,
    hAmount = 7,
    hStaff = 8,
    hMemo = 9,
    hCustomer = 10,
    hDelivery = 11,
    hGuests = 12
};

// Item data of a row's key cell: the row's status and customer kind, which
// the list does not show.
constexpr int kStatusRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;
// Item data of the type cell: the row's note.
constexpr int kNoteRole = Qt::UserRole + 3;

const QColor kMemoNote(200, 200, 200);
const QColor kDeletedNote(255, 0, 255);
const QColor kReturnedNote(255, 0, 0);

// A list amount "#,####": digit groups; the empty text stays empty.
QString amountText(const QString& stored)
{
    if (stored.isEmpty())
        return stored;
    return amounts::Grouped(numbers::ValWhole(stored));
}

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

void FrmMain::ShowDayHistory()
{
    ui::BusyCursor busy;
    try {
        int listed = 0;
        // The day's counts come from the same rows: valid orders (status 0)
        // and their guests.
        int orders = 0;
        double guests = 0;
        bool anyGuests = false;
        double total = 0;
        {
            db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
            db::Recordset rs(d, "SELECT * FROM USE WHERE USEDAY = ? ORDER BY USEID DESC", {mHistoryDay});
            for (QLabel* l : {Label26, Label27, Label28, Label9})
                l->clear();
            // The grid is sized once and repainted once: a busy day has
            // hundreds of rows and the list is rebuilt after every order.
            List2->setRows(1);
            List2->verticalHeader()->setDefaultSectionSize(ui::tw(400));
            List2->setRows(1 + rs.RecordCount());
            const FlexGrid::BulkFill fill(List2);
            for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r) {
                const QString status = FieldText(rs, "USEJUB");
                List2->setTextMatrix(r, hKey, FieldText(rs, "USEID"));
                List2->item(r, hKey)->setData(kStatusRole, status);
                List2->item(r, hKey)->setData(kKindRole, FieldText(rs, "USEC2"));
                List2->setTextMatrix(r, hSlip, FieldText(rs, "DID"));
                List2->setTextMatrix(r, hStaff, FieldText(rs, "USEACC"));
                List2->setTextMatrix(r, hPhone, FieldText(rs, "USETEL"));
                List2->setTextMatrix(r, hType, FieldText(rs, "USECLA"));
                List2->setTextMatrix(r, hName, FieldText(rs, "USENAM"));
                const QString amount = FieldText(rs, "USETAX");
                List2->setTextMatrix(r, hAmount, amountText(amount));
                total += numbers::Val(amount);
                List2->setTextMatrix(r, hDelivery, FieldText(rs, "USEACC2"));
                const QString guestsText = FieldText(rs, "USEPEP");
                List2->setTextMatrix(r, hGuests, guestsText);
                if (status == "0") {
                    ++orders;
                    if (!guestsText.isEmpty()) {
                        guests += numbers::Val(guestsText);
                        anyGuests = true;
                    }
                }
                List2->setTextMatrix(r, hAddress, customerpanel::ShortAddress(FieldText(rs, "USEADD")));
                const QString memo = FieldText(rs, "USEMEM");
                List2->setTextMatrix(r, hMemo, memo);
                List2->setTextMatrix(r, hCustomer, FieldText(rs, "USENO"));

                auto note = [this, r](const QColor& colour, const QString& text) {
                    List2->setCellBackColor(r, hType, colour);
                    QTableWidgetItem* it = List2->item(r, hType);
                    it->setData(kNoteRole, text);
                    it->setToolTip(text);
                    it->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
                };
                if (!memo.isEmpty())
                    note(kMemoNote, memo);
                List2->setTextMatrix(r, hTime, customerpanel::HistoryTime(FieldText(rs, "USETI")));
                if (numbers::Val(status) == 1) {
                    note(kDeletedNote, memo + ":このデータは削除されています。");
                    if (numbers::Val(amount) < 0)
                        note(kReturnedNote, memo + ":返品処理されたデータになります。");
                }
                ++listed;
            }
        }
        Label10->setText(mHistoryDay + "の対応履歴を表示しています。");
        Label26->setText("履歴： " + QString::number(listed) + " 件");
        Label27->setText("注文： " + QString::number(orders) + " 件");
        Label9->setText(anyGuests ? "人数： " + numbers::NumberText(guests) + " 人" : QString("枚数： 0 件"));
        if (listed == 0)
            Label28->setText("　売上合計： 0円");
        else
            Label28->setText("売上合計： " + numbers::NumberText(total) + "円");
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        // The list keeps what was read before the failure.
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
    SetRowGuests();
    RefreshDayHistory();
}

// ---------------------------------------------------------------- guests

void FrmMain::SetRowGuests()
{
    // Only a number the operator confirmed on the pad opened by F8 is
    // stored; other presses of the door (the call window's) write nothing.
    const bool confirmed = mGuestEditOpen && mGuestEditConfirmed && gOrder.historyEditUseId != 0;
    mGuestEditOpen = false;
    mGuestEditConfirmed = false;
    QObject::disconnect(mGuestPadConfirm);
    QObject::disconnect(mGuestPadClosed);
    if (!confirmed)
        return;

    ui::BusyCursor busy;
    try {
        db::Database d(DataFile("USE.dat"), db::Mode::Shared);
        auto rs = db::Recordset::table(d, "USE", "WHERE USEID = ?", {gOrder.historyEditUseId});
        if (rs.EOF_())
            throw db::Error("no such order row");
        rs.Edit();
        rs.setValue("USEPEP", gDoors.tenKeyValue);
        rs.Update();
        gOrder.historyEditUseId = 0;
        gDoors.tenKeyValue = 0;
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        gOrder.historyEditUseId = 0;
        msgbox::show("システムエラーの為、利用人数の変更内容を保存させる事が出来ませんでした。", Style::Exclamation,
                     "Tarvoni!", this);
    }
}

void FrmMain::EditHistoryGuests(int row)
{
    const QString amount = List2->TextMatrix(row, hAmount);
    if (amount.trimmed().isEmpty())
        throw db::Error("no amount");
    if (numbers::Val(amount) == 0) {
        msgbox::show("このデータは編集出来ません。", Style::Exclamation, "Tarvoni!", this);
        gOrder.historyEditUseId = 0;
        return;
    }
    gDoors.tenKeyMode = 2;
    gOrder.historyEditUseId = numbers::StrictInt(List2->TextMatrix(row, hKey));

    FrmTen* pad = FrmTen::instance();
    QObject::disconnect(mGuestPadConfirm);
    QObject::disconnect(mGuestPadClosed);
    mGuestEditOpen = true;
    mGuestEditConfirmed = false;
    // The pad's confirm button presses Command32; its press comes first.
    mGuestPadConfirm = connect(pad->Command2, &QPushButton::pressed, this, [this] { mGuestEditConfirmed = true; });
    // A pad closed without confirming leaves no edit behind.
    mGuestPadClosed = connect(pad, &QObject::destroyed, this, [this] {
        if (mGuestEditOpen) {
            mGuestEditOpen = false;
            mGuestEditConfirmed = false;
            gOrder.historyEditUseId = 0;
        }
    });
    forms::showOwned(pad, this);
}

// ---------------------------------------------------------------- delete

void FrmMain::DeleteHistoryOrder(int row)
{
    const QString keyText = List2->TextMatrix(row, hKey);
    const int answer = msgbox::show("伝票番号" + List2->TextMatrix(row, hSlip) + "のオーダー詳細を削除してもよろしいですか？",
                                    Style::YesNo, QString(), this);
    if (answer == msgbox::Yes) {
        const qint64 key = numbers::StrictWhole(keyText);
        ui::BusyCursor busy;
        db::Database d(DataFile("USE.dat"), db::Mode::Shared);
        // The mark and the removal of the lines stand or fall together.
        db::Transaction tx(d);
        auto rs = db::Recordset::table(d, "USE", "WHERE USEID = ?", {key});
        if (!rs.EOF_() && numbers::Val(FieldText(rs, "USETAX")) == 0) {
            msgbox::show("このデータが削除する事が出来ません。", Style::Exclamation, "操作エラー", this);
        } else {
            if (!rs.EOF_()) {
                rs.Edit();
                rs.setValue("USEORD", "このデータは削除されています。");
                rs.setValue("USETAX", 0);
                rs.setValue("USEDIM", 0);
                rs.setValue("USEJUB", 1);
                rs.Update();
            }
            d.exec("DELETE FROM ORD WHERE ORDNO = ?", {key});
            tx.commit();
        }
    }
    RefreshDayHistory();
}

// ---------------------------------------------------------------- list events

void FrmMain::List2_Click()
{
    // A click only chooses the row the history buttons and keys act on; it
    // never changes which row the next commit or hand-over writes.
    mHistoryListRow = List2->Row();
}

void FrmMain::List2_KeyDown(int key, Qt::KeyboardModifiers)
{
    mHistoryListRow = List2->Row();
    const int r = mHistoryListRow;
    const bool dataRow = r >= 1 && r < List2->Rows();
    try {
        switch (key) {
        case Qt::Key_F1:
            if (dataRow)
                DeleteHistoryOrder(r);
            break;
        case Qt::Key_F4:
            ShowOrderCheck(dataRow ? List2->TextMatrix(r, hKey) : QString(), CheckOpener::Key, this);
            break;
        case Qt::Key_F8:
            if (!dataRow)
                throw db::Error("no history row");
            EditHistoryGuests(r);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        showListError(this);
    }
}

void FrmMain::Command35_Click()
{
    const int r = mHistoryListRow;
    const bool dataRow = r >= 1 && r < List2->Rows();
    ShowOrderCheck(dataRow ? List2->TextMatrix(r, hKey) : QString(), CheckOpener::Button, this);
}

void FrmMain::Command39_Click()
{
    const int key = dataRowKey(List2, mHistoryListRow);
    if (key == 0)
        return;
    gOrder.staffEditUseId = key;
    forms::showOwned(FrmACCT::instance(), this);
}

void FrmMain::List2_DblClick()
{
    const int r = mHistoryListRow;
    if (r < 1 || r >= List2->Rows())
        return;
    try {
        ClearCustomerPanel();
        const double customer = numbers::Val(List2->TextMatrix(r, hCustomer));
        if (customer >= 1) {
            mCustomerNo = int(numbers::RoundHalfEven(customer));
            ShowCustomerById();
            CustomerShown();
        }
        const double amount = numbers::Val(List2->TextMatrix(r, hAmount));
        const QString status = List2->item(r, hKey)->data(kStatusRole).toString();
        const QString kind = List2->item(r, hKey)->data(kKindRole).toString();
        const bool callRow = (status.isEmpty() || numbers::Val(status) == 3) && numbers::Val(kind) != 2;

        if (customer == 0 || (amount == 0 && List2->TextMatrix(r, hType).trimmed() == "出前")) {
            // An unregistered caller: registration of the caller, whose
            // save attaches the new customer to this call row. The call is
            // taken over; a stored order is never served (its customer
            // stays).
            const QString number = List2->TextMatrix(r, hPhone);
            if (amount == 0 && callRow)
                ServeCallRow(numbers::StrictWhole(List2->TextMatrix(r, hKey)), number);
            OpenRegistration(0, 2);
            if (!number.isEmpty())
                FrmURec::instance()->Text15->setText(number);
        } else if (amount == 0 && callRow) {
            ResetOrderPanel();
            Command7->setEnabled(false);
            gOrder.type = 5;
            // The logged call is taken over: the order fills its row.
            ServeCallRow(numbers::StrictWhole(List2->TextMatrix(r, hKey)), List2->TextMatrix(r, hPhone));
            ShowOrderPanels();
            gDoors.customerFormFollowUp = 1;
            Command1[0]->click();
            ShowPointTotals();
        }
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
    }
}
