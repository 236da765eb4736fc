// The order screen's day history: every call and order of one day, newest
// first, with the day's counts and sales total; stepping from day to day;
// deleting an order (F1), the order confirmation (F4, 確認), the guests of
// a row (F8 on the ten-key pad), the delivery person (配達), and the double
// click that shows a row's customer, registers a caller or takes a logged
// call over for a new order.
#include "order/FrmMain.h"
#include "platform/log.h"

#include <QHeaderView>
#include <algorithm>
#include <array>
#include <vector>

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/FrmCheck.h"
#include "customers/FrmURec.h"
#include "order/FrmACCT.h"
#include "order/FrmTen.h"
#include "order/OrderGrids.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Amounts.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"

using namespace Module1;
using msgbox::Style;
using namespace ordergrid;

namespace {

// Item data of the type cell: the row's note.
constexpr int kNoteRole = Qt::UserRole + 3;

const QColor kMemoNote(200, 200, 200);
const QColor kDeletedNote(255, 0, 255);
const QColor kReturnedNote(255, 0, 0);

// A list amount "#,####" of the stored amount text (its value v): digit
// groups; the empty text stays empty.
QString amountText(const QString& stored, double v)
{
    if (stored.isEmpty())
        return stored;
    return amounts::Grouped(numbers::RoundHalfEven(v));
}

// The fields the list shows or counts, and nothing else.
const QString kHistoryFields = "USEID, USEJUB, USEC2, DID, USEACC, USETEL, USECLA, USENAM, USETAX, USEACC2, USEPEP,"
                               " USEADD, USEMEM, USENO, USETI";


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

struct FrmMain::HistoryFields {
    explicit HistoryFields(const db::Reader& rs)
        : key(rs.column("USEID")), status(rs.column("USEJUB")), kind(rs.column("USEC2")), slip(rs.column("DID")),
          staff(rs.column("USEACC")), phone(rs.column("USETEL")), type(rs.column("USECLA")),
          name(rs.column("USENAM")), amount(rs.column("USETAX")), delivery(rs.column("USEACC2")),
          guests(rs.column("USEPEP")), address(rs.column("USEADD")), memo(rs.column("USEMEM")),
          customer(rs.column("USENO")), time(rs.column("USETI"))
    {
    }
    int key, status, kind, slip, staff, phone, type, name, amount, delivery, guests, address, memo, customer, time;
};

struct FrmMain::HistoryLine {
    std::array<QString, hCols> cells;
    // The type cell's note and its colour; no note without a colour.
    const QColor* colour = nullptr;
    QString note;
    HistoryEntry entry;
};

const FrmMain::HistoryEntry* FrmMain::HistoryRow(int r) const
{
    return r >= 1 && r <= mHistoryEntries.size() ? &mHistoryEntries[r - 1] : nullptr;
}

FrmMain::HistoryLine FrmMain::ReadHistoryLine(const db::Reader& rs, const HistoryFields& f)
{
    HistoryLine line;
    HistoryEntry& e = line.entry;
    auto& cell = line.cells;
    e.key = rs.kind(f.key) == db::Reader::Kind::Integer ? rs.integer(f.key) : FieldText(rs, f.key).toLongLong();
    cell[hKey] = FieldText(rs, f.key);
    e.status = FieldText(rs, f.status);
    e.kind = FieldText(rs, f.kind);
    cell[hSlip] = FieldText(rs, f.slip);
    cell[hStaff] = FieldText(rs, f.staff);
    cell[hPhone] = FieldText(rs, f.phone);
    cell[hType] = FieldText(rs, f.type);
    cell[hName] = FieldText(rs, f.name);
    e.amount = FieldNumber(rs, f.amount);
    cell[hAmount] = amountText(FieldText(rs, f.amount), e.amount);
    cell[hDelivery] = FieldText(rs, f.delivery);
    cell[hGuests] = FieldText(rs, f.guests);
    // The day's counts take valid orders (status 0) and their guests.
    if (e.status == u"0") {
        e.order = true;
        if (!cell[hGuests].isEmpty()) {
            e.hasGuests = true;
            e.guests = FieldNumber(rs, f.guests);
        }
    }
    cell[hAddress] = customerpanel::ShortAddress(FieldText(rs, f.address));
    const QString memo = FieldText(rs, f.memo);
    cell[hMemo] = memo;
    cell[hCustomer] = FieldText(rs, f.customer);
    cell[hTime] = customerpanel::HistoryTime(FieldText(rs, f.time));

    // The type cell carries the row's note: the memo on grey, a deleted
    // order's on magenta, a returned one's on red.
    if (!memo.isEmpty()) {
        line.colour = &kMemoNote;
        line.note = memo;
    }
    if (FieldNumber(rs, f.status) == 1) {
        line.colour = e.amount < 0 ? &kReturnedNote : &kDeletedNote;
        line.note = memo + (e.amount < 0 ? ":返品処理されたデータになります。" : ":このデータは削除されています。");
    }
    return line;
}

void FrmMain::WriteHistoryRow(int r, const HistoryLine& line)
{
    FlexGrid::RowWriter row(List2, r);
    for (int c = 0; c < hCols; ++c)
        row.setText(c, line.cells[c]);
    if (line.colour) {
        row.setBackColor(hType, *line.colour);
        row.setData(hType, kNoteRole, line.note);
        row.setToolTip(hType, line.note);
        row.setAlignment(hType, Qt::AlignRight | Qt::AlignTop);
    }
}

void FrmMain::CountHistoryEntry(const HistoryEntry& e, int sign)
{
    mHistoryTotal += sign * e.amount;
    if (e.order)
        mHistoryOrders += sign;
    if (e.hasGuests) {
        mHistoryGuestRows += sign;
        mHistoryGuests += sign * e.guests;
    }
}

void FrmMain::ShowHistoryCounts()
{
    const int listed = int(mHistoryEntries.size());
    Label26->setText("履歴： " + QString::number(listed) + " 件");
    Label27->setText("注文： " + QString::number(mHistoryOrders) + " 件");
    Label9->setText(mHistoryGuestRows > 0 ? "人数： " + numbers::NumberText(mHistoryGuests) + " 人" : QString("枚数： 0 件"));
    if (listed == 0)
        Label28->setText("　売上合計： 0円");
    else
        Label28->setText("売上合計： " + numbers::NumberText(mHistoryTotal) + "円");
}

void FrmMain::ShowDayHistory()
{
    ui::BusyCursor busy;
    // Until the whole day is listed, an update reads it whole.
    mHistoryListedDay.clear();
    try {
        std::vector<HistoryLine> lines;
        // A day listed again mostly has the rows it had.
        lines.reserve(mHistoryEntries.size() + 16);
        qint64 top = 0;
        {
            db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
            // The top key first: a row logged between the two reads is listed
            // and read once more by the next update, never missed.
            top = d.scalar("SELECT MAX(USEID) FROM USE").toLongLong();
            db::Reader rs(d, "SELECT " + kHistoryFields + " FROM USE WHERE USEDAY = ? ORDER BY USEID DESC",
                          {mHistoryDay});
            const HistoryFields f(rs);
            while (rs.next())
                lines.push_back(ReadHistoryLine(rs, f));
        }
        for (QLabel* l : {Label26, Label27, Label28, Label9})
            l->clear();
        mHistoryEntries.clear();
        mHistoryOrders = mHistoryGuestRows = 0;
        mHistoryGuests = mHistoryTotal = 0;
        // The grid is sized once and repainted once: a busy day has
        // thousands of rows.
        List2->setRows(1);
        List2->verticalHeader()->setDefaultSectionSize(ui::tw(400));
        List2->setRows(1 + int(lines.size()));
        mHistoryEntries.reserve(lines.size());
        {
            const FlexGrid::BulkFill fill(List2);
            for (int r = 1; r <= int(lines.size()); ++r) {
                const HistoryLine& line = lines[r - 1];
                WriteHistoryRow(r, line);
                mHistoryEntries.append(line.entry);
                CountHistoryEntry(line.entry, 1);
            }
        }
        mHistoryTopKey = top;
        mHistoryListedDay = mHistoryDay;
        Label10->setText(mHistoryDay + "の対応履歴を表示しています。");
        ShowHistoryCounts();
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        // The list keeps what was read before the failure.
    }
}

void FrmMain::PutHistoryRow(const HistoryLine& line)
{
    const qint64 key = line.entry.key;
    // The list runs from the highest key down.
    const auto at = std::lower_bound(mHistoryEntries.begin(), mHistoryEntries.end(), key,
                                     [](const HistoryEntry& e, qint64 k) { return e.key > k; });
    const int index = int(at - mHistoryEntries.begin());
    const int r = index + 1;
    if (at != mHistoryEntries.end() && at->key == key) {
        CountHistoryEntry(*at, -1);
        mHistoryEntries[index] = line.entry;
    } else {
        List2->InsertRows(r, 1);
        // The row chosen before stays chosen.
        if (mHistoryListRow >= r)
            ++mHistoryListRow;
        mHistoryEntries.insert(index, line.entry);
    }
    WriteHistoryRow(r, line);
    CountHistoryEntry(mHistoryEntries[index], 1);
}

void FrmMain::RemoveHistoryRow(int r)
{
    CountHistoryEntry(mHistoryEntries[r - 1], -1);
    mHistoryEntries.removeAt(r - 1);
    List2->RemoveItem(r);
    if (mHistoryListRow > r)
        --mHistoryListRow;
}

void FrmMain::UpdateDayHistory(const QList<qint64>& changedKeys)
{
    mHistoryDay = clock_::today().addDays(-mHistoryDayOffset).toString("yyyy/MM/dd");
    if (mHistoryListedDay.isEmpty() || mHistoryListedDay != mHistoryDay) {
        ShowDayHistory();
        return;
    }
    ui::BusyCursor busy;
    try {
        db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
        const qint64 top = d.scalar("SELECT MAX(USEID) FROM USE").toLongLong();
        {
            // The rows logged since the list was read, by key alone (the
            // day is no index here: it would read the whole day).
            db::Reader rs(d, "SELECT " + kHistoryFields + " FROM USE WHERE USEID > ? AND +USEDAY = ?",
                          {mHistoryTopKey, mHistoryDay});
            const HistoryFields f(rs);
            while (rs.next())
                PutHistoryRow(ReadHistoryLine(rs, f));
        }
        for (const qint64 key : changedKeys) {
            if (key > mHistoryTopKey)
                continue; // read with the rows logged since
            db::Reader rs(d, "SELECT USEDAY, " + kHistoryFields + " FROM USE WHERE USEID = ?", {key});
            const HistoryFields f(rs);
            if (rs.next() && FieldText(rs, rs.column("USEDAY")) == mHistoryDay) {
                PutHistoryRow(ReadHistoryLine(rs, f));
                continue;
            }
            // A row no longer of the day, or gone, leaves the list.
            for (int r = 1; r <= mHistoryEntries.size(); ++r)
                if (mHistoryEntries[r - 1].key == key) {
                    RemoveHistoryRow(r);
                    break;
                }
        }
        mHistoryTopKey = qMax(top, mHistoryTopKey);
        ShowHistoryCounts();
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        // The next update reads the day whole.
        mHistoryListedDay.clear();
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
    const qint64 edited = mGuestEditOpen && mGuestEditConfirmed ? gOrder.historyEditUseId : 0;
    SetRowGuests();
    UpdateDayHistory(edited != 0 ? QList<qint64>{edited} : QList<qint64>{});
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
    qint64 key = 0;
    if (answer == msgbox::Yes) {
        key = numbers::StrictWhole(keyText);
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
    UpdateDayHistory(key != 0 ? QList<qint64>{key} : QList<qint64>{});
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
    if (r < 1 || r >= List2->Rows() || !HistoryRow(r))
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
        const QString status = HistoryRow(r)->status;
        const QString kind = HistoryRow(r)->kind;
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
