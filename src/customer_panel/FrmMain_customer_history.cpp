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

struct FrmMain::HistoryFields {
    explicit HistoryFields(const db::Reader& rs)
        : key(rs, "USEID"), status(rs, "USEJUB"), kind(rs, "USEC2"), slip(rs, "DID"), staff(rs, "USEACC"),
          phone(rs, "USETEL"), type(rs, "USECLA"), name(rs, "USENAM"), amount(rs, "USETAX"),
          delivery(rs, "USEACC2"), guests(rs, "USEPEP"), address(rs, "USEADD"), memo(rs, "USEMEM"),
          customer(rs, "USENO"), time(rs, "USETI")
    {
    }
    // A field's position, and whether its declared type shows what is
    // stored as it is (no date, time or yes/no): both looked up once per
    // query, not once per row.
    struct Field {
        Field(const db::Reader& rs, const char* name)
            : column(rs.column(QLatin1String(name))), plain(IsPlainType(rs.declaredType(column))),
              time(rs.declaredType(column) == u"TIME")
        {
        }
        // The field of the current row, asked of the engine once: its
        // FieldText, and its FieldNumber when asked for.
        FieldValue read(const db::Reader& rs) const { return ReadField(rs, column, plain); }
        QString text(const db::Reader& rs) const { return read(rs).text; }
        // The list's "H:mm" of the field: a time stored "HH:mm:ss" straight
        // from its bytes, anything else from its FieldText.
        QString historyTime(const db::Reader& rs) const
        {
            if (time)
                if (const std::optional<QByteArrayView> stored = rs.plainText(column); stored && stored->size() == 8) {
                    const QByteArrayView t = *stored;
                    const auto digit = [&t](int i) { return t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -100; };
                    const int h = digit(0) * 10 + digit(1), m = digit(3) * 10 + digit(4);
                    const int sec = digit(6) * 10 + digit(7);
                    if (t[2] == ':' && t[5] == ':' && h >= 0 && h <= 23 && m >= 0 && m <= 59 && sec >= 0 && sec <= 59) {
                        const QChar hm[] = {QChar(t[0]), QChar(t[1]), u':', QChar(t[3]), QChar(t[4])};
                        return t[0] == '0' ? QString(hm + 1, 4) : QString(hm, 5);
                    }
                }
            return customerpanel::HistoryTime(text(rs));
        }
        int column;
        bool plain;
        bool time;
    };
    Field key, status, kind, slip, staff, phone, type, name, amount, delivery, guests, address, memo, customer, time;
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
    FieldValue key = f.key.read(rs);
    e.key = key.whole ? key.integer : key.text.toLongLong();
    cell[hKey] = std::move(key.text);
    FieldValue status = f.status.read(rs);
    e.status = status.text;
    e.kind = f.kind.text(rs);
    cell[hSlip] = f.slip.text(rs);
    cell[hStaff] = f.staff.text(rs);
    cell[hPhone] = f.phone.text(rs);
    cell[hType] = f.type.text(rs);
    cell[hName] = f.name.text(rs);
    const FieldValue amount = f.amount.read(rs);
    e.amount = amount.number();
    cell[hAmount] = amountText(amount.text, e.amount);
    cell[hDelivery] = f.delivery.text(rs);
    FieldValue guests = f.guests.read(rs);
    // The day's counts take valid orders (status 0) and their guests.
    if (e.status == u"0") {
        e.order = true;
        if (!guests.text.isEmpty()) {
            e.hasGuests = true;
            e.guests = guests.number();
        }
    }
    cell[hGuests] = std::move(guests.text);
    cell[hAddress] = customerpanel::ShortAddress(f.address.text(rs));
    const QString memo = f.memo.text(rs);
    cell[hMemo] = memo;
    cell[hCustomer] = f.customer.text(rs);
    cell[hTime] = f.time.historyTime(rs);

    // The type cell carries the row's note: the memo on grey, a deleted
    // order's on magenta, a returned one's on red.
    if (!memo.isEmpty()) {
        line.colour = &kMemoNote;
        line.note = memo;
    }
    if (status.number() == 1) {
        line.colour = e.amount < 0 ? &kReturnedNote : &kDeletedNote;
        line.note = memo + (e.amount < 0 ? ":返品処理されたデータになります。" : ":このデータは削除されています。");
    }
    return line;
}

void FrmMain::WriteHistoryRow(int r, HistoryLine&& line)
{
    FlexGrid::RowWriter row(List2, r);
    for (int c = 0; c < hCols; ++c)
        row.setText(c, std::move(line.cells[c]));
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
            // The day's keys from the day's index, then the rows by key from
            // the highest down: no sort of the whole rows.
            db::Reader rs(d,
                          "SELECT " + kHistoryFields
                              + " FROM USE WHERE USEID IN (SELECT USEID FROM USE WHERE USEDAY = ?) ORDER BY USEID DESC",
                          {mHistoryDay});
            const HistoryFields f(rs);
            while (rs.next())
                lines.push_back(ReadHistoryLine(rs, f));
        }
        mHistoryEntries.clear();
        mHistoryOrders = mHistoryGuestRows = 0;
        mHistoryGuests = mHistoryTotal = 0;
        // The grid is sized once and repainted once: a busy day has
        // thousands of rows. Rows it had keep their place (a day listed
        // again mostly has the rows it had); the lines below replace all
        // they showed, and nothing stays chosen, as in a list made anew.
        List2->verticalHeader()->setDefaultSectionSize(ui::tw(400));
        List2->setRows(1 + int(lines.size()));
        unchooseDataRows(List2);
        mHistoryEntries.reserve(lines.size());
        {
            const FlexGrid::BulkFill fill(List2);
            for (int r = 1; r <= int(lines.size()); ++r) {
                HistoryLine& line = lines[r - 1];
                mHistoryEntries.append(line.entry);
                CountHistoryEntry(line.entry, 1);
                WriteHistoryRow(r, std::move(line));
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

void FrmMain::PutHistoryRow(HistoryLine&& line)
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
    WriteHistoryRow(r, std::move(line));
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
    const qint64 edited = mGuestEditOpen && mGuestEditConfirmed ? mHistoryEditUseId : 0;
    SetRowGuests();
    UpdateDayHistory(edited != 0 ? QList<qint64>{edited} : QList<qint64>{});
}

// ---------------------------------------------------------------- guests

void FrmMain::SetRowGuests()
{
    // Only a number the operator confirmed on the pad opened by F8 is
    // stored; other presses of the door (the call window's) write nothing.
    const bool confirmed = mGuestEditOpen && mGuestEditConfirmed && mHistoryEditUseId != 0;
    mGuestEditOpen = false;
    mGuestEditConfirmed = false;
    QObject::disconnect(mGuestPadConfirm);
    QObject::disconnect(mGuestPadClosed);
    if (!confirmed)
        return;

    ui::BusyCursor busy;
    try {
        db::Database d(DataFile("USE.dat"), db::Mode::Shared);
        auto rs = db::Recordset::table(d, "USE", "WHERE USEID = ?", {mHistoryEditUseId});
        if (rs.EOF_())
            throw db::Error("no such order row");
        rs.Edit();
        rs.setValue("USEPEP", mGuestPadNumber);
        rs.Update();
        mHistoryEditUseId = 0;
    } catch (const std::exception& e) {
        logging::failure(Q_FUNC_INFO, e);
        mHistoryEditUseId = 0;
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
        mHistoryEditUseId = 0;
        return;
    }
    mHistoryEditUseId = numbers::StrictInt(List2->TextMatrix(row, hKey));

    FrmTen* pad = FrmTen::instance();
    QObject::disconnect(mGuestPadConfirm);
    QObject::disconnect(mGuestPadClosed);
    mGuestEditOpen = true;
    mGuestEditConfirmed = false;
    // The pad hands back the guests it was given.
    mGuestPadConfirm = connect(pad, &FrmTen::numberConfirmed, this, [this](int guests) {
        mGuestEditConfirmed = true;
        mGuestPadNumber = guests;
        Command32_Click();
    });
    // A pad closed without confirming leaves no edit behind.
    mGuestPadClosed = connect(pad, &QObject::destroyed, this, [this] {
        if (mGuestEditOpen) {
            mGuestEditOpen = false;
            mGuestEditConfirmed = false;
            mHistoryEditUseId = 0;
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
    FrmACCT* dialog = FrmACCT::instance();
    dialog->setDeliveryRow(key);
    forms::showOwned(dialog, this);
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
            // save attaches the new customer to this row (a stored order
            // with the points it earned). A call row is taken over; a
            // stored order is never served.
            const QString number = List2->TextMatrix(r, hPhone);
            const qint64 key = numbers::StrictWhole(List2->TextMatrix(r, hKey));
            if (amount == 0 && callRow)
                ServeCallRow(key, number);
            if (OpenRegistration(0, 2, key) && !number.isEmpty())
                FrmURec::instance()->Text15->setText(number);
        } else if (amount == 0 && callRow) {
            ResetOrderPanel();
            Command7->setEnabled(false);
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
