#include "labels/FrmLabelP.h"
#include "labels/AddressList.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/printsetup.h"
#include "platform/scratchbook.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include "shared/Dates.h"
#include <QStringList>

#include <QCloseEvent>
#include <memory>
#include <exception>
#include <vector>

using namespace Module1;
using namespace labels;

namespace {

const QColor kPrintedBack(255, 0, 100);
const QColor kPrintedText(255, 255, 255);


} // namespace

const QStringList& FrmLabelP::Papers()
{
    static const QStringList papers = [] {
        QStringList p;
        for (const LabelStock& s : LabelStocks())
            p << s.name;
        p << "官製はがき" << "年賀・暑中" << "横長封筒" << "Ａ４封筒";
        return p;
    }();
    return papers;
}

FrmLabelP::FrmLabelP()
{
    setObjectName("FrmLabelP");
    setWindowTitle("宛名印刷");
    setFixedSize(ui::tw(9990), ui::tw(4905));
    buildControls();
    Form_Load();
}

void FrmLabelP::buildControls()
{
    QFont listFont = font();
    listFont.setPointSizeF(9);
    QFont paperFont = font();
    paperFont.setPointSizeF(12);
    paperFont.setBold(true);
    QFont statusFont = font();
    statusFont.setPointSizeF(9.75);
    statusFont.setBold(true);

    List = new FlexGrid(this);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(120, 120, 9815, 3735));
    List->setFont(listFont);
    connect(List, &FlexGrid::Click, this, &FrmLabelP::List_Click);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(ui::twRect(120, 3880, 4815, 615));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName("Combo1");
    Combo1->setGeometry(ui::twRect(120, 160, 3495, 360));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setFont(paperFont);
    Command1 = new QPushButton("印刷", Frame1);
    Command1->setObjectName("Command1");
    Command1->setGeometry(ui::twRect(3720, 160, 855, 375));

    const auto button = [this](const char* name, const QString& caption, const QRect& r) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(r);
        return b;
    };
    Command4 = button("Command4", "全データ所得", ui::twRect(5040, 4050, 1335, 375));
    Command5 = button("Command5", "プリンタ設定", ui::twRect(6480, 4050, 1335, 375));
    Command2 = button("Command2", "削除", ui::twRect(7940, 4050, 900, 375));
    Command3 = button("Command3", "閉じる", ui::twRect(9000, 4050, 900, 375));

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(ui::twRect(120, 4560, 8535, 270));
    Label2->setFont(statusFont);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(8640, 4560, 1215, 270));
    Label1->setFont(statusFont);

    connect(Command1, &QPushButton::clicked, this, &FrmLabelP::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmLabelP::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmLabelP::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmLabelP::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmLabelP::Command5_Click);
}

void FrmLabelP::Form_Load()
{
    ui::centreOnScreen(this);
    Label2->setText(kHint);

    static const QStringList headers{"", "顧客名", "担当者", "〒", "住所1", "住所2", "カスタマーバーコード処理コード"};
    static const int widths[addressColumns] = {0, 1800, 0, 800, 3500, 3400, 0};
    List->Clear();
    List->setCols(addressColumns);
    List->setRows(1);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < addressColumns; ++c) {
        List->setColWidth(c, widths[c]);
        List->setColumnHidden(c, widths[c] == 0);
        List->setTextMatrix(0, c, headers[c]);
        List->setCellEditable(0, c, false);
    }
    // A whole postal code stays readable in the screen's font.
    const int postalWidth = List->fontMetrics().horizontalAdvance("000-0000") + ui::tw(150);
    List->setColumnWidth(colPostal, std::max(List->columnWidth(colPostal), postalWidth));

    Combo1->clear();
    Combo1->addItems(Papers());
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();

    mSelectedRow = 0;
    // The list opens without customers.
    mLabelCount = 1;
}

void FrmLabelP::setCount()
{
    Label1->setText(QString::number(mLabelCount - 1) + "人");
}

// ---------------------------------------------------------------- the list

void FrmLabelP::Command4_Click()
{
    FlexRows rows;
    bool reading = false;
    // The list shows what was read: on a failure partway, the customers read
    // before it, with no rows standing for the others. The rows stay plain
    // data until the operator corrects a cell or a print flags one.
    const auto fill = [&] {
        List->setRows(1);
        List->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
        List->InsertBody(1, std::move(rows));
    };
    try {
        ui::BusyCursor busy;
        ReadAddressList(DataFile("SYSTEM.dat"), rows, reading);
    } catch (const std::exception& e) {
        logging::failure(e);
        // What was listed stays unless reading had begun; the count follows
        // the list.
        if (reading)
            fill();
        mLabelCount = List->Rows();
        setCount();
        msgbox::show("システムエラー（SL)", msgbox::Style::Critical, msgbox::kSystemError, this);
        return;
    }
    fill();
    mLabelCount = List->Rows();
    setCount();
    if (mLabelCount == 1)
        msgbox::show("該当がありません。", msgbox::Style::Exclamation, "検索結果", this);
}

void FrmLabelP::List_Click()
{
    mSelectedRow = List->Row();
}

void FrmLabelP::Command2_Click()
{
    if (mSelectedRow == 0)
        return;
    try {
        if (mSelectedRow >= mLabelCount)
            throw std::out_of_range("row " + std::to_string(mSelectedRow) + " is not in the list");
        const QString name = List->TextMatrix(mSelectedRow, colName);
        if (msgbox::show(name + "をリストから削除してもいいですか？", msgbox::Style::YesNoQuestion, QString(), this)
            != msgbox::Yes) {
            msgbox::show("リストからの削除を中断します。", msgbox::Style::Exclamation, "作業中断", this);
            return;
        }
        // The whole row goes, its printed flag and colours with it, so the
        // rows below keep what they say about their own printing.
        List->RemoveItem(mSelectedRow);
        mLabelCount -= 1;
        setCount();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為行を削除出来ませんでした。", msgbox::Style::Critical, msgbox::kSystemError, this);
    }
}

void FrmLabelP::Command3_Click()
{
    mLabelCount = 1;
    unload();
}

void FrmLabelP::closeEvent(QCloseEvent* event)
{
    // Closing by the window frame is 閉じる.
    event->accept();
    mLabelCount = 1;
    if (loaded() && instance() == this)
        unload();
}

// ---------------------------------------------------------------- printer

void FrmLabelP::Command5_Click()
{
    try {
        ShowPrinterSetup();
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    // Every print job ends its own document: none is left open here.
}

void FrmLabelP::ShowPrinterSetup()
{
    // The printer chosen takes every later print job.
    if (const auto chosen = printsetup::show(this, printer::defaultPrinter(), "プリンタ設定"))
        printer::setChosenPrinter(*chosen);
}

// ---------------------------------------------------------------- printing

void FrmLabelP::Command1_Click()
{
    const QString paper = Combo1->currentText();
    if (paper.isEmpty()) {
        msgbox::show("出力する用紙を選択して下さい。", msgbox::Style::Exclamation, msgbox::kOperationError, this);
        return;
    }
    Label2->setText(kPrinting);
    Label2->repaint();
    try {
        ui::BusyCursor busy;
        if (FindLabelStock(paper))
            PrintLabelSheet();
        else if (paper == "官製はがき")
            PrintPostcard();
        else if (paper == "年賀・暑中")
            PrintGreetingPostcard();
        else if (paper == "横長封筒")
            PrintLandscapeEnvelope();
        else if (paper == "Ａ４封筒")
            PrintA4Envelope();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kPrintFailed, msgbox::Style::Critical, msgbox::kSystemError, this);
    }
    Label2->setText(kHint);
}

int FrmLabelP::lastCustomerRow() const
{
    return std::min(mLabelCount, List->Rows()) - 1;
}

AddressRow FrmLabelP::addressRow(int row) const
{
    return {List->TextMatrix(row, colFlag),     List->TextMatrix(row, colName),
            List->TextMatrix(row, colContact),  List->TextMatrix(row, colPostal),
            List->TextMatrix(row, colAddress1), List->TextMatrix(row, colAddress2)};
}

void FrmLabelP::markPrinted(int row)
{
    for (int c = colName; c <= colBarcode; ++c) {
        List->setCellBackColor(row, c, kPrintedBack);
        List->setCellForeColor(row, c, kPrintedText);
    }
    List->setTextMatrix(row, colFlag, "1");
}

bool FrmLabelP::printSheet(const xl::Worksheet& ws, const QString& title, const QString& jobTitle)
{
    try {
        printer::printSheet(ws, title, {}, QString(), jobTitle);
        return true;
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kPrintFailed, msgbox::Style::Critical, msgbox::kSystemError, this);
        return false;
    }
}

void FrmLabelP::keepScratch(const xl::Workbook& book)
{
    try {
        scratchbook::save(book);
    } catch (const std::exception& e) {
        // The print is done; only the copy of its sheet is missing.
        logging::failure(e);
    }
}

FrmLabelP::SheetFill FrmLabelP::fillLabelSheet(xl::Worksheet& ws, int kind)
{
    SheetFill fill;
    LabelCursor cursor(kind);
    const int last = lastCustomerRow();
    // The smallest size holds on the paper, the sheet scaled down and
    // printed in whole dots of the printer the job goes to.
    const double scale = LabelPageScale(ws, kind);
    const int dpi = printer::jobResolution(printer::defaultPrinter());
    for (int i = 1; i <= last; ++i) {
        const AddressRow row = addressRow(i);
        if (!AwaitsPrinting(row.flag))
            continue;
        if (!WriteLabel(ws, cursor.row(), cursor.column(), row, scale, dpi))
            fill.cut << row.name;
        fill.rows << i;
        fill.lastColumn = cursor.column();
        if (!cursor.advance()) {
            fill.full = true;
            break;
        }
    }
    return fill;
}

// One work sheet of labels: formatted, filled with the rows waiting,
// printed when it holds a label and kept as the scratch workbook. Its rows
// are flagged once it has been printed; a failed print leaves them waiting.
// Gives whether the sheet was printed full, so that another one follows.
bool FrmLabelP::printLabelJob(const LabelGeometry& geometry, const Margins& margins, int kind, const QString& title)
{
    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();
    SetupLabelSheet(ws, geometry);
    SetA4Page(ws, margins);
    const SheetFill fill = fillLabelSheet(ws, kind);
    bool printed = true;
    if (!fill.rows.isEmpty()) {
        SetLabelPages(ws, kind, fill.lastColumn);
        if (!fill.cut.isEmpty())
            msgbox::show(kLabelsCut + "\r\n" + fill.cut.join("\r\n"), msgbox::Style::Exclamation, msgbox::kAppTitle,
                         this);
        // Told apart in a queue list by its paper and the addressees on it.
        QString addressees = addressRow(fill.rows.first()).name;
        if (fill.rows.size() > 1)
            addressees += "～" + addressRow(fill.rows.last()).name;
        const QString paper = title == "宛名ラベル" ? QString() : " " + title;
        printed = printSheet(ws, title, QString("宛名ラベル%1 %2 %3").arg(paper, addressees, dates::DateText(clock_::today())));
    }
    if (printed)
        for (int row : fill.rows)
            markPrinted(row);
    keepScratch(book);
    return printed && fill.full;
}

void FrmLabelP::PrintLabelSheet()
{
    const LabelStock* stock = FindLabelStock(Combo1->currentText());
    if (!stock) {
        logging::failure("no label stock is chosen: " + Combo1->currentText());
        return;
    }
    while (printLabelJob(RoundedGeometry(stock->geometry), stock->margins, stock->kind, stock->name)) {
    }
}

void FrmLabelP::PrintLabelSheetAlt()
{
    // The rows after a full sheet go on the paper of the paper list.
    if (printLabelJob({31.6, 1.2, 9.75, 12.75}, {1.93, 1, 2.15, 1, 1, 1}, 12, "宛名ラベル"))
        PrintLabelSheet();
}

// One page a row: each row waiting is written into a sheet of its own and
// printed on its own, then flagged; a failed print stops the walk there.
// The cards that cannot hold a line are named before the first is printed.
void FrmLabelP::printEachRow(const QString& title, const std::function<void(xl::Worksheet&)>& setup,
                             const std::function<bool(xl::Worksheet&, const AddressRow&, int dpi)>& write)
{
    const int last = lastCustomerRow();
    // Lines are fitted as the printer the jobs go to prints them.
    const int dpi = printer::jobResolution(printer::defaultPrinter());
    QVector<int> waiting;
    QStringList cut;
    for (int i = 1; i <= last; ++i) {
        const AddressRow row = addressRow(i);
        if (!AwaitsPrinting(row.flag))
            continue;
        waiting << i;
        xl::Workbook trial;
        xl::Worksheet& ws = trial.addWorksheet();
        setup(ws);
        if (!write(ws, row, dpi))
            cut << row.name;
    }
    if (!cut.isEmpty())
        msgbox::show(kCardsCut + "\r\n" + cut.join("\r\n"), msgbox::Style::Exclamation, msgbox::kAppTitle, this);
    std::unique_ptr<xl::Workbook> book = std::make_unique<xl::Workbook>();
    book->addWorksheet();
    for (int i : waiting) {
        book = std::make_unique<xl::Workbook>();
        xl::Worksheet& ws = book->addWorksheet();
        setup(ws);
        const AddressRow row = addressRow(i);
        write(ws, row, dpi);
        // Told apart in a queue list by its addressee.
        const QString addressee = row.name.isEmpty() ? row.contact : row.name;
        if (!printSheet(ws, title, QString("%1 %2 %3").arg(title, addressee, dates::DateText(clock_::today()))))
            break;
        markPrinted(i);
    }
    if (waiting.isEmpty())
        setup(book->sheet(0));
    keepScratch(*book);
}

void FrmLabelP::PrintA4Envelope()
{
    printEachRow("Ａ４封筒", [](xl::Worksheet& ws) { SetupEnvelope(ws, kA4Envelope); }, WriteEnvelope);
}

void FrmLabelP::PrintLandscapeEnvelope()
{
    printEachRow("横長封筒", [](xl::Worksheet& ws) { SetupEnvelope(ws, kLandscapeEnvelope); }, WriteEnvelope);
}

void FrmLabelP::PrintGreetingPostcard()
{
    printEachRow(
        "年賀・暑中", [](xl::Worksheet& ws) { SetupPostcard(ws, kGreetingPostcard); },
        [](xl::Worksheet& ws, const AddressRow& row, int dpi) { return WritePostcard(ws, kGreetingPostcard, row, dpi); });
}

void FrmLabelP::PrintPostcard()
{
    printEachRow(
        "官製はがき", [](xl::Worksheet& ws) { SetupPostcard(ws, kOfficialPostcard); },
        [](xl::Worksheet& ws, const AddressRow& row, int dpi) { return WritePostcard(ws, kOfficialPostcard, row, dpi); });
}

// ---------------------------------------------------------------- barcode

void FrmLabelP::BuildCustomerBarcode()
{
    const CustomerBarcode b = labels::BuildCustomerBarcode(mPostalCodeText, mAddressNumberText);
    mBarcodeText = b.text;
    if (b.failed) {
        msgbox::show("番地、部屋番号に不正な文字がある為、カスタマーバーコードの読み込みが行えませんでした。\n"
                     "カスタマーバーコードをご利用の場合は住所データを再度ご確認下さい。\n"
                     "通常の印刷には支障はありせん。",
                     msgbox::Style::Exclamation, "読み込みエラー", this);
        return;
    }
    if (!b.dataText.isEmpty())
        mAddressNumberText = b.dataText;
}
