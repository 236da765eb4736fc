/*
 * Runs the stock panel, where a stock list is loaded, a replenishment quantity is entered per
 * material, and then confirmed or the purchase information corrected. Command7_Click fixes one
 * moment and reads the last stock update from SYSTEM.dat. It then reads the menu totals from
 * USE.dat since that update, fills the menu grid, and derives material usage into mRows and
 * TList6. mRows mirrors TList6 row for row, offset by the header, and holds the figures a
 * confirmation stores. A click selects a row by id and row number, and Command11 writes a quantity
 * into that row. Command8 refuses unless a load has set mLoadMoment, and reloads after storing.
 */
#include "statistics/FrmTotal_stock.h"

#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include "shared/Trim.h"
#include "shared/TypedBoxes.h"
#include <optional>
#include "shared/Numbers.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <algorithm>

using namespace controls;
using msgbox::Style;

namespace {

const QString kNothingSelected = "何も選択されていません。";
const QString kClickLoad = "データ読込をクリックして下さい。";
const QString kSelectMaterial = "材料を選択して下さい。";

// Numbers in cells are plain decimal text, no grouping.
QString num(double v)
{
    return numbers::NumberText(v);
}

// A figure of a list: a sign, digits (grouped or not) and a fraction, and
// nothing else; "10kg" stays text.
bool isPlainNumber(const QString& text)
{
    // Compiled once, this pattern needs a leading digit: "-3", "1,200" and "12.5" match, while
    // ".5", "-" and "10kg" do not.
    static const QRegularExpression number("^-?[0-9][0-9,]*(\\.[0-9]+)?$");
    return number.match(text).hasMatch();
}

} // namespace

namespace stockpanel {

void SetUpMenuCountList(FlexGrid* TList3)
{
    // Column 0 has width 0 and is never written by FillMenuCounts. The three visible columns are
    // filled from row 1 down, under the header row.
    static const FlexGrid::Column columns[] = {{"", 0}, {"オーダー", 2000}, {"個数", 900}, {"金額", 1100}};
    TList3->setRows(1);
    TList3->setColumns(columns);
}

void SetUpUsageList(FlexGrid* TList4)
{
    static const FlexGrid::Column columns[] = {{"", 0}, {"材料", 1800}, {"個数", 1000}};
    TList4->setRows(1);
    TList4->setColumns(columns);
}

void FillMenuCounts(FlexGrid* TList3, const QVector<stockbook::MenuCount>& counts)
{
    FlexGrid::BulkFill bulk(TList3);
    TList3->setRows(1);
    TList3->setRows(int(counts.size()) + 1);
    // Row i of counts goes to grid row i + 1, below the header; an empty vector leaves only the
    // header.
    for (int i = 0; i < counts.size(); ++i) {
        TList3->setTextMatrix(i + 1, 1, counts[i].menu);
        TList3->setTextMatrix(i + 1, 2, num(counts[i].quantity));
        TList3->setTextMatrix(i + 1, 3, num(counts[i].amount));
    }
}

// Called with an empty Expansion when usage cannot be read, which leaves the grid with its header
// row alone.
void FillUsage(FlexGrid* TList4, const recipes::Expansion& use)
{
    FlexGrid::BulkFill bulk(TList4);
    TList4->setRows(1);
    TList4->setRows(int(use.uses.size()) + 1);
    for (int i = 0; i < use.uses.size(); ++i) {
        TList4->setTextMatrix(i + 1, 1, use.uses[i].material);
        TList4->setTextMatrix(i + 1, 2, num(use.uses[i].used));
    }
}

// Copies grid rows 0 to dataRows, shrunk to the grid's last row, into sheet rows one higher, and
// only grid columns 1 to 7. Example: dataRows 5 on a grid of 3 rows copies grid rows 0 to 2 into
// sheet rows 1 to 3.
std::unique_ptr<xl::Workbook> ListWorkbook(const FlexGrid* grid, int dataRows, std::initializer_list<int> numberColumns)
{
    auto book = std::make_unique<xl::Workbook>();
    xl::Worksheet& ws = book->addWorksheet();
    const int last = std::min(dataRows, grid->Rows() - 1);
    for (int r = 0; r <= last; ++r) {
        for (int c = 1; c <= 7; ++c) {
            const QString text = grid->TextMatrix(r, c);
            // The header row is always text; in a listed column only a plain figure becomes a
            // number, so "10kg" is kept as text.
            const bool number = r > 0 && std::find(numberColumns.begin(), numberColumns.end(), c) != numberColumns.end();
            if (number && isPlainNumber(text))
                ws.cells(r + 1, c).setNumber(numbers::Val(text));
            else
                ws.cells(r + 1, c).setText(text);
        }
    }
    return book;
}

} // namespace stockpanel

// The menu and usage grids are passed in and only filled here. The four edit boxes get this panel
// as event filter for key moves, and ResetForLoad comes after buildControls because it uses the
// controls.
StockBookPanel::StockBookPanel(QWidget* parent, const QString& name, FlexGrid* menuCounts, FlexGrid* usage)
    : QFrame(parent), mMenuCounts(menuCounts), mUsage(usage)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    buildControls();
    connect(Command7, &QPushButton::clicked, this, &StockBookPanel::Command7_Click);
    connect(TList6, &FlexGrid::Click, this, &StockBookPanel::TList6_Click);
    connect(Command11, &QPushButton::clicked, this, &StockBookPanel::Command11_Click);
    connect(Command8, &QPushButton::clicked, this, &StockBookPanel::Command8_Click);
    connect(Command10, &QPushButton::clicked, this, &StockBookPanel::Command10_Click);
    for (QLineEdit* t : {Text7, Text8, Text9, Text10})
        t->installEventFilter(this);
    ResetForLoad();
}

void StockBookPanel::buildControls()
{
    Command7 = button(this, "Command7", "データ読込", ui::twRect(120, 120, 1500, 600));
    Label17 = label(this, "Label17", kClickLoad, ui::twRect(1740, 270, 6000, 300));
    Command9 = button(this, "Command9", "", ui::twRect(9000, 120, 1500, 600));
    TList6 = new FlexGrid(this);
    TList6->setObjectName("TList6");
    TList6->setGeometry(ui::twRect(120, 840, 10400, 6300));

    // Controls placed in Frame3 take positions relative to the frame, as Qt children do.
    Frame3 = frame(this, "Frame3", "在庫入力", ui::twRect(10680, 120, 3800, 7100));
    Label16 = label(Frame3, "Label16", kNothingSelected, ui::twRect(120, 300, 3560, 360));
    Text7 = textBox(Frame3, "Text7", ui::twRect(120, 700, 1500, 360));
    Label18 = label(Frame3, "Label18", "", ui::twRect(1680, 760, 1000, 300));
    Command11 = button(Frame3, "Command11", "リストへ移動", ui::twRect(120, 1160, 1500, 500));
    Command8 = button(Frame3, "Command8", "補充確定", ui::twRect(1740, 1160, 1500, 500));
    Label24 = label(Frame3, "Label24", "最後に必ず補充確定を行って下さい。\nリスト上の今回補充の数量が保存されます。",
                    ui::twRect(120, 1740, 3560, 1350));
    label(Frame3, "Label19", "仕入れ情報　訂正", ui::twRect(120, 3150, 3560, 300));
    label(Frame3, "Label20", "仕入単位", ui::twRect(120, 3560, 900, 300));
    Text8 = textBox(Frame3, "Text8", ui::twRect(1080, 3500, 1500, 360));
    label(Frame3, "Label21", "仕入金額", ui::twRect(120, 3960, 900, 300));
    Text9 = textBox(Frame3, "Text9", ui::twRect(1080, 3900, 1500, 360));
    label(Frame3, "Label22", "円", ui::twRect(2640, 3960, 300, 300));
    label(Frame3, "Label23", "単位", ui::twRect(120, 4360, 900, 300));
    Text10 = textBox(Frame3, "Text10", ui::twRect(1080, 4300, 1500, 360));
    Command10 = button(Frame3, "Command10", "訂正", ui::twRect(1080, 4740, 1500, 500));
    Label25 = label(Frame3, "Label25",
                    "仕入れ情報を訂正した場合は、過去の材料使用量の計算も、訂正された新しい単位で計算が行われ、"
                    "過去の仕入れ情報は破棄されます。",
                    ui::twRect(120, 5300, 3560, 1700));
    for (QLabel* l : {Label16, Label24, Label25})
        l->setWordWrap(true);
}

// Returns the panel to its state before any load: no selection, no period or last update, empty
// edit boxes and a header-only list. TList6 has ten columns: 0 holds the material id at width 0, 1
// to 7 are shown, and 8 and 9 hold purchase quantity and price at width 0. The numeric columns 3,
// 4, 5 and 7 are right-aligned.
void StockBookPanel::ResetForLoad()
{
    mSelectedStockId = 0;
    mSelectedStockRow.clear();
    mStockPeriodMode = 0;
    mStockFrom.clear();
    mStockTo.clear();
    mLastUpdate.reset();
    ClearStockEdit();
    Label17->setText(kClickLoad);
    static const FlexGrid::Column columns[] = {{"", 0},         {"グループ", 1800}, {"材料", 1800}, {"前回在庫", 1200},
                                               {"使用", 1200},    {"残在庫", 1200},   {"単位", 700},  {"今回補充", 1200},
                                               {"", 0},         {"", 0}};
    TList6->setRows(1);
    TList6->setColumns(columns);
    for (int c : {3, 4, 5, 7})
        TList6->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    ForgetLoad();
}

void StockBookPanel::ClearStockEdit()
{
    Label16->setText(kNothingSelected);
    Label18->clear();
    for (QLineEdit* t : {Text7, Text8, Text9, Text10})
        t->clear();
}

// An invalid mLoadMoment is what makes Command8 refuse, and emptying mRows together with TList6
// keeps the two in step.
void StockBookPanel::ForgetLoad()
{
    mRows.clear();
    mLoadMoment = QDateTime();
    TList6->setRows(1);
}

// An id of 0 means no selection; Command11, Command10 and SelectedIndex all test it.
void StockBookPanel::ClearSelection()
{
    mSelectedStockId = 0;
    mSelectedStockRow.clear();
}

// ---------------------------------------------------------------- data load

void StockBookPanel::Command7_Click()
{
    // Row numbers of the old list would not match the reloaded one.
    ClearSelection();
    mStockPeriodMode = 1;

    // The moment the list is taken: order lines up to it are counted now,
    // later ones in the next period.
    const QDateTime moment = clock_::now();
    try {
        // When no last update is returned, mLastUpdate and the period keep their earlier values,
        // and the label shows mStockFrom as it stands.
        if (std::optional<stockbook::LastUpdate> u = stockbook::ReadLastUpdate(Module1::DataFile("SYSTEM.dat"))) {
            mLastUpdate = u;
            mStockFrom = u->day;
            mStockTo = moment.date().toString("yyyy/MM/dd");
        }
        Label17->setText("前回の在庫更新日　" + mStockFrom);
    } catch (const std::exception& e) {
        // Without the last update there is no period to count: no list
        // that could be confirmed.
        logging::failure(e);
        ForgetLoad();
        msgbox::show("在庫データ読込エラー", Style::Critical, msgbox::kSystemError, this);
        return;
    }

    QVector<stockbook::MenuCount> counts;
    // A failed count read does not stop the load: counts stays empty, the menu grid keeps only its
    // header, and usage is read for no counts.
    try {
        // Without a last update a default-constructed LastUpdate starts the period.
        counts = stockbook::MenuTotalsSince(Module1::DataFile("USE.dat"), {mLastUpdate.value_or(stockbook::LastUpdate{}), moment});
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("選択された集計期間にデータが存在しません。", Style::Exclamation, "集計結果", this);
    }
    stockpanel::FillMenuCounts(mMenuCounts, counts);

    // Only a successful usage read records the moment, so only such a list can be confirmed.
    if (LoadMaterialUsage(counts))
        mLoadMoment = moment;
}

// Returns false after emptying both the usage grid and the stock list, so a failed read leaves
// nothing to confirm.
bool StockBookPanel::LoadMaterialUsage(const QVector<stockbook::MenuCount>& counts)
{
    stockbook::MaterialUsage usage;
    try {
        usage = stockbook::ReadMaterialUsage(Module1::DataFile("SYSTEM.dat"), counts);
    } catch (const std::exception& e) {
        logging::failure(e);
        stockpanel::FillUsage(mUsage, {});
        ForgetLoad();
        msgbox::show("システムエラー　(Mat_2)", Style::Critical, msgbox::kSystemError, this);
        return false;
    }
    stockpanel::FillUsage(mUsage, usage.use);
    mRows.clear();
    for (const stockbook::Material& m : usage.materials)
        mRows.append({m, 0, 0, "0"});
    ComputeStockBalance(usage.use);
    return true;
}

// Usage is matched to each material by name, and the remaining stock is computed from its stored
// stock and that usage. Resetting replenishment to "0" means a rebuild discards any quantities
// already moved into the list. Cells go to columns 0 to 9 in the layout set by ResetForLoad.
void StockBookPanel::ComputeStockBalance(const recipes::Expansion& use)
{
    FlexGrid::BulkFill bulk(TList6);
    TList6->setRows(1);
    TList6->setRows(int(mRows.size()) + 1);
    for (int i = 0; i < mRows.size(); ++i) {
        Row& row = mRows[i];
        const stockbook::Material& m = row.material;
        row.used = use.usedOf(m.name);
        row.remaining = stockbook::Remaining(m.stock, row.used);
        row.replenishment = "0";
        const QString cells[] = {m.id,          m.group, m.name, num(m.stock), QString::number(row.used), num(row.remaining),
                                 m.unit,        row.replenishment, m.purchaseQuantity, m.purchasePrice};
        for (int c = 0; c < 10; ++c)
            TList6->setTextMatrix(i + 1, c, cells[c]);
    }
}

// ---------------------------------------------------------------- selection

int StockBookPanel::SelectedIndex() const
{
    // Gives the mRows index of the selection, or -1 unless the stored row number lies inside mRows
    // and that row still carries the selected id. Example: row "3" with two rows listed gives i =
    // 2, which is out of range, so -1.
    if (mSelectedStockId == 0 || mSelectedStockRow.isEmpty())
        return -1;
    const int i = mSelectedStockRow.toInt() - 1;
    if (i < 0 || i >= mRows.size() || mRows[i].material.id.toLongLong() != mSelectedStockId)
        return -1;
    return i;
}

void StockBookPanel::TList6_Click()
{
    // The header row, rows past mRows, and ids that are blank, non-numeric or 0 all count as a
    // click outside the data.
    const int r = TList6->Row();
    bool ok = false;
    const qint64 id = r >= 1 && r <= mRows.size() ? Module1::Trim(mRows[r - 1].material.id).toLongLong(&ok) : 0;
    if (!ok || id == 0) {
        msgbox::show("データが表示されている部分でクリックを行って下さい。", Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    mSelectedStockId = id;
    // The row is kept as text and parsed back by SelectedIndex and ShowSelectedStock.
    mSelectedStockRow = QString::number(r);
    ShowSelectedStock();
}

void StockBookPanel::ShowSelectedStock()
{
    // Indexes mRows directly, so it relies on TList6_Click having just stored a valid row.
    const Row& row = mRows[mSelectedStockRow.toInt() - 1];
    Label16->setText(row.material.name);
    Text8->setText(row.material.purchaseQuantity);
    Text9->setText(row.material.purchasePrice);
    Text10->setText(row.material.unit);
    // Label18 shows the unit beside the quantity box Text7.
    Label18->setText(row.material.unit);
}

// ---------------------------------------------------------------- replenishment

void StockBookPanel::Command11_Click()
{
    if (mSelectedStockId == 0) {
        msgbox::show(kSelectMaterial, Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    // Control characters (pasted or sent by a scanner) never reach the list
    // nor its workbook.
    if (!typedboxes::Accepted(this, {{Text7, Text7->text(), "補充する数量"}}))
        return;
    // The list holds only what a confirmation stores: a quantity that begins
    // with a number.
    if (!stockbook::Replenishment(Text7->text())) {
        msgbox::show("補充する数量を入力して下さい。", Style::Exclamation, msgbox::kOperationError, this);
        Text7->setFocus();
        Text7->selectAll();
        return;
    }
    // The selection is checked again against the current list; a stale one is cleared rather than
    // used.
    const int i = SelectedIndex();
    if (i < 0) {
        ClearSelection();
        msgbox::show("リストから材料を選択して下さい。", Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    // Both mRows and grid column 7 get the quantity; the confirmation reads mRows.
    mRows[i].replenishment = Text7->text();
    TList6->setTextMatrix(i + 1, 7, Text7->text());
    for (QLineEdit* t : {Text7, Text8, Text9, Text10})
        t->clear();
    // Each further quantity needs a fresh click on the list.
    ClearSelection();
}

void StockBookPanel::Command8_Click()
{
    if (!mLoadMoment.isValid()) {
        // Nothing counted since the last update: moving the update on now
        // would lose the use of the orders in between.
        msgbox::show(kClickLoad, Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    // Any answer but Yes ends here without storing.
    if (msgbox::show("在庫の補充を確定してもよろしいですか？", Style::YesNoQuestion, QString(), this) != msgbox::Yes) {
        msgbox::show("追加を行わずに戻ります。", Style::Exclamation, "操作中断", this);
        return;
    }
    // Every row's new figure is worked out before anything is written, so one unusable quantity
    // stops the whole confirmation.
    QVector<stockbook::NewStock> stocks;
    for (const Row& row : mRows) {
        const std::optional<double> stock = stockbook::NewStockFigure(num(row.remaining), row.replenishment);
        if (!stock) {
            msgbox::show("補充する数量を入力して下さい。", Style::Exclamation, msgbox::kOperationError, this);
            return;
        }
        stocks.append({Module1::Trim(row.material.id).toLongLong(), *stock});
    }
    try {
        // The update and moment of the load go along with the new figures. A false result means,
        // as its message says, that the stock was changed elsewhere since the load, and the user
        // is sent back to load again.
        if (!stockbook::ConfirmReplenishment(Module1::DataFile("SYSTEM.dat"), stocks,
                                             mLastUpdate.value_or(stockbook::LastUpdate{}), mLoadMoment)) {
            msgbox::show("在庫データが他の画面で更新されています。データ読込をクリックして下さい。", Style::Exclamation,
                         msgbox::kOperationError, this);
            return;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラー の為在庫の補充が出来ませんでした。(STI-01)", Style::Critical, msgbox::kSystemError, this);
        return;
    }
    msgbox::show("在庫データを更新しました。", Style::Information, "更新完了", this);
    for (QLineEdit* t : {Text7, Text8, Text9, Text10})
        t->clear();
    // The list shows the stored stock and the new period from now on, so a
    // quantity moved in next is added to what was just stored.
    Command7_Click();
}

// ---------------------------------------------------------------- purchase information

void StockBookPanel::Command10_Click()
{
    if (mSelectedStockId == 0) {
        msgbox::show(kSelectMaterial, Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    // Control characters (pasted or sent by a scanner) never reach the
    // stored material, the list or the workbooks.
    if (!typedboxes::Accepted(this, {{Text8, Text8->text(), "仕入単位"},
                                     {Text9, Text9->text(), "仕入金額"},
                                     {Text10, Text10->text(), "単位"}}))
        return;
    // Purchase quantity and price must be decimals within plus or minus 1e15; the unit is free
    // text.
    if (!numbers::TypedDecimal(Text8->text(), -1e15, 1e15) || !numbers::TypedDecimal(Text9->text(), -1e15, 1e15)) {
        msgbox::show("仕入単位と仕入金額は数値で入力して下さい。", Style::Exclamation, msgbox::kInputError, this);
        return;
    }
    const QString failed = "システムエラー の為訂正作業が出来ませんでした。(STI-01)";
    try {
        // A false result and a thrown failure both end with the same message and leave the list
        // untouched.
        if (!stockbook::CorrectPurchaseInfo(Module1::DataFile("SYSTEM.dat"), mSelectedStockId, Text8->text(),
                                            Text9->text(), Text10->text())) {
            msgbox::show(failed, Style::Critical, msgbox::kSystemError, this);
            return;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(failed, Style::Critical, msgbox::kSystemError, this);
        return;
    }
    msgbox::show("仕入れ情報データを更新しました。", Style::Information, "操作完了", this);
    // The list is updated in place only when the selection still matches its row. The selection
    // itself stays set, while the edit boxes are emptied.
    const int i = SelectedIndex();
    if (i >= 0) {
        stockbook::Material& m = mRows[i].material;
        m.purchaseQuantity = Text8->text();
        m.purchasePrice = Text9->text();
        m.unit = Text10->text();
        // Column 6 is the shown unit; columns 8 and 9 are the width-0 purchase columns.
        TList6->setTextMatrix(i + 1, 6, m.unit);
        TList6->setTextMatrix(i + 1, 8, m.purchaseQuantity);
        TList6->setTextMatrix(i + 1, 9, m.purchasePrice);
        Label18->setText(m.unit);
    }
    for (QLineEdit* t : {Text7, Text8, Text9, Text10})
        t->clear();
}

// ---------------------------------------------------------------- export and keys

std::unique_ptr<xl::Workbook> StockBookPanel::StockWorkbook() const
{
    // Exports the group through replenishment columns, with stock, use, remaining and
    // replenishment as numbers; the id and purchase columns stay out.
    return stockpanel::ListWorkbook(TList6, int(mRows.size()), {3, 4, 5, 7});
}

void StockBookPanel::MoveFocus(QWidget* target)
{
    target->setFocus();
    // Selecting the box's text lets the next keys replace it.
    if (auto* box = qobject_cast<QLineEdit*>(target))
        box->selectAll();
}

// Only key presses in the four boxes are handled; every other event goes to QFrame. A matched move
// takes the focus and consumes the key.
bool StockBookPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Where Enter and the arrow keys take the focus from each box.
    struct Move {
        QLineEdit* box;
        QWidget *enter, *down, *up, *left, *right;
    };
    // Example: Up in Text9 goes to Text8 and Right goes to Command10. A nullptr leaves that key to
    // the box itself, such as Left in Text7.
    const Move moves[] = {
        {Text7, Command11, nullptr, nullptr, nullptr, Command11},
        {Text8, Text9, Text9, nullptr, nullptr, Text10},
        {Text9, Text10, nullptr, Text8, nullptr, Command10},
        {Text10, Command10, Command10, nullptr, Text8, Command10},
    };
    for (const Move& m : moves) {
        if (watched != m.box)
            continue;
        QWidget* target = enter                    ? m.enter
                          : key == Qt::Key_Down    ? m.down
                          : key == Qt::Key_Up      ? m.up
                          : key == Qt::Key_Left    ? m.left
                          : key == Qt::Key_Right   ? m.right
                                                   : nullptr;
        if (target) {
            MoveFocus(target);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
