/*
 * Works out, for the period between DTP5 and DTP6, what the materials used by the ordered menus
 * cost, and exports either that cost list or the hidden stock book to a spreadsheet. A run has
 * three steps, in this order, and each step reads what the one before it left in mCounts, mUse and
 * mMaterials. First come the menu counts from USE.dat, then each material's use and purchase data
 * from SYSTEM.dat, then each material's cost into TList5 with the period's total in Text5.
 * ClearCost empties that shared state at the start of every run. Exports choose their workbook by
 * mExportSource and keep the saved file's path in mLastExportFile.
 */
#include "statistics/FrmTotal11.h"

#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include "platform/ui.h"
#include "shared/Amounts.h"
#include "shared/DataFiles.h"
#include <QStringList>
#include <optional>
#include "shared/Numbers.h"
#include "statistics/FrmTotal_stock.h"
#include "statistics/StatGrids.h"

#include <QCloseEvent>
#include <QResizeEvent>

using namespace controls;
using msgbox::Style;
using statistics::datePicker;

FrmTotal11::FrmTotal11()
{
    setObjectName("FrmTotal11");
    setWindowTitle("統計");
    resize(ui::tw(11400), ui::tw(7800));
    buildControls();
    connect(Command6, &QPushButton::clicked, this, &FrmTotal11::Command6_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmTotal11::Command5_Click);
    connect(StockPage->Command9, &QPushButton::clicked, this, &FrmTotal11::Command9_Click);
    // Form_Load runs last because it fills and places the controls that buildControls has just
    // made.
    Form_Load();
}

void FrmTotal11::buildControls()
{
    TList3 = new FlexGrid(this);
    TList3->setObjectName("TList3");
    TList3->setGeometry(ui::twRect(120, 120, 4200, 3000));
    TList4 = new FlexGrid(this);
    TList4->setObjectName("TList4");
    TList4->setGeometry(ui::twRect(4440, 120, 3000, 3000));

    // ---- cost page
    QFrame* p0 = new QFrame(this);
    p0->setObjectName("Frame2(0)");
    p0->setFrameShape(QFrame::StyledPanel);
    p0->setAutoFillBackground(true);
    // Both pages sit at the same origin, and Form_Load raises this one above the stock page.
    p0->setGeometry(ui::twRect(120, 120, 11000, 7100));
    Frame2[0] = p0;
    DTP5 = datePicker(p0, "DTP5", ui::twRect(120, 240, 1845, 315));
    Label9 = label(p0, "Label9", "～", ui::twRect(1980, 270, 330, 315));
    Label9->setAlignment(Qt::AlignCenter);
    DTP6 = datePicker(p0, "DTP6", ui::twRect(2320, 240, 1845, 315));
    Command6 = button(p0, "Command6", "集計", ui::twRect(4320, 120, 1215, 600));
    Label28 = label(p0, "Label28", "集計中・・・・", ui::twRect(120, 720, 1815, 315));
    TList5 = new FlexGrid(p0);
    TList5->setObjectName("TList5");
    TList5->setGeometry(ui::twRect(120, 1200, 7960, 5750));
    Frame1 = frame(p0, "Frame1", "B.材料代合計", ui::twRect(8230, 1200, 2650, 900));
    Text5 = textBox(Frame1, "Text5", ui::twRect(120, 360, 2000, 360));
    Text5->setReadOnly(true);
    Text5->setAlignment(Qt::AlignRight);
    Label12 = label(Frame1, "Label12", "円", ui::twRect(2200, 420, 300, 300));
    Command5 = button(p0, "Command5", "エクセル", ui::twRect(8230, 2280, 1500, 600));

    // ---- stock page
    StockPage = new StockBookPanel(this, "Frame2(1)", TList3, TList4);
    StockPage->setGeometry(ui::twRect(120, 120, 14600, 7400));
    StockPage->Command9->setText("エクセル");
    Frame2[1] = StockPage;
}

// ---------------------------------------------------------------- load and layout

void FrmTotal11::Form_Load()
{
    StockPage->ResetForLoad();
    ClearCost();
    ui::centreOnScreen(this);
    Label28->hide();
    const QDate today = clock_::today();
    DTP5->setDate(today);
    DTP6->setDate(today);
    StockPage->hide();

    stockpanel::SetUpMenuCountList(TList3);
    stockpanel::SetUpUsageList(TList4);
    // Work lists: what the computation reads, not shown.
    TList3->hide();
    TList4->hide();
    // Columns 0 and 1 hold each material's id and group at width 0, so they are filled but not
    // shown. Columns 3, 4, 6 and 7 hold figures and are right-aligned; CostWorkbook passes the
    // same four columns for its export.
    static const FlexGrid::Column columns[] = {{"", 0},           {"", 0},          {"材料", 1800},
                                               {"料金", 1000},     {"使用量", 1000}, {"単位", 1000},
                                               {"仕入単位量", 1400}, {"仕入金額", 1200}};
    TList5->setRows(1);
    TList5->setColumns(columns);
    for (int c : {3, 4, 6, 7})
        TList5->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    Frame2[0]->raise();
}

void FrmTotal11::ClearCost()
{
    // Empties the lists a run shares and the shown total, but leaves TList5 as it is; only a
    // failed material read also cuts TList5 down to its header.
    mCounts.clear();
    mUse = {};
    mMaterials.clear();
    Text5->clear();
}

void FrmTotal11::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmTotal11::Form_Resize()
{
    // A window smaller than the margins leaves the controls as they are.
    const QRect outer = frameGeometry();
    // Worked example: the design window of 11400 × 7800 twips gives a page of 11000 × 7100, a
    // TList5 of 7960 × 5750 and Frame1 at x 8230. These are the sizes buildControls sets.
    const int pageW = outer.width() - ui::tw(400);
    const int pageH = outer.height() - ui::tw(700);
    // The limits are exactly the room TList5 leaves free on the page, so TList5 never gets a
    // negative size.
    if (pageW < ui::tw(3040) || pageH < ui::tw(1350))
        return;
    Frame2[0]->resize(pageW, pageH);
    TList5->resize(pageW - ui::tw(3040), pageH - ui::tw(1350));
    Frame1->move(pageW - ui::tw(2770), Frame1->y());
    Command5->move(pageW - ui::tw(2770), Command5->y());
}

void FrmTotal11::closeEvent(QCloseEvent* event)
{
    event->accept();
    unload();
}

// ---------------------------------------------------------------- cost

void FrmTotal11::Command6_Click()
{
    ui::beep();
    Label28->show();
    // The busy label is repainted at once, because the steps below keep the screen's thread until
    // they end.
    Label28->repaint();
    StockPage->mStockPeriodMode = 0;
    ClearCost();
    TotalMenusAndMaterials();
    // Costs are worked out only when the material read succeeded; on failure that step has already
    // emptied the lists and the cost list.
    if (LoadMaterialUseAndCost())
        ComputeMaterialCost();
    Label28->hide();
}

void FrmTotal11::TotalMenusAndMaterials()
{
    try {
        mCounts = stockbook::MenuTotals(Module1::DataFile("USE.dat"), DTP5->date(), DTP6->date());
    } catch (const std::exception& e) {
        logging::failure(e);
        // A failed read of the menu totals leaves mCounts empty but does not stop the run. TList3
        // is then filled empty, and the material step gets no menus.
        mCounts.clear();
        msgbox::show("選択された集計期間にデータが存在しません。", Style::Exclamation, "集計結果", this);
    }
    stockpanel::FillMenuCounts(TList3, mCounts);
}

bool FrmTotal11::LoadMaterialUseAndCost()
{
    try {
        // The material use is expanded from the menu counts just read, so this step must come
        // after TotalMenusAndMaterials.
        stockbook::MaterialUsage usage = stockbook::ReadMaterialUsage(Module1::DataFile("SYSTEM.dat"), mCounts);
        mUse = std::move(usage.use);
        mMaterials = std::move(usage.materials);
    } catch (const std::exception& e) {
        // No cost from half-read lists: the cost list is emptied.
        logging::failure(e);
        ClearCost();
        stockpanel::FillUsage(TList4, {});
        TList5->setRows(1);
        msgbox::show("システムエラー　(Mat_Tot2)", Style::Critical, msgbox::kSystemError, this);
        return false;
    }
    stockpanel::FillUsage(TList4, mUse);
    return true;
}

void FrmTotal11::ComputeMaterialCost()
{
    // total adds up only the costs that could be worked out. A material whose Cost gives no value
    // is listed by name, its column 3 is left blank and it stays out of total. For example,
    // materials costing 300 and 500 plus one uncosted material give 800 in Text5 and one name in
    // the message.
    qint64 total = 0;
    QStringList uncosted;
    {
        FlexGrid::BulkFill bulk(TList5);
        // The grid is first cut to its header row and then set to the header plus one row per
        // material; all eight cells of each row are then written.
        TList5->setRows(1);
        TList5->setRows(int(mMaterials.size()) + 1);
        for (int i = 0; i < mMaterials.size(); ++i) {
            const stockbook::Material& m = mMaterials[i];
            const qint64 used = mUse.usedOf(m.name);
            // Nothing used costs nothing, whatever the purchase information.
            const std::optional<qint64> cost =
                used == 0 ? std::optional<qint64>(0) : stockbook::Cost(used, m.purchasePrice, m.purchaseQuantity);
            if (cost)
                total += *cost;
            else
                uncosted << m.name;
            const QString cells[] = {m.id, m.group, m.name, cost ? QString::number(*cost) : QString(),
                                     QString::number(used), m.unit, m.purchaseQuantity, m.purchasePrice};
            for (int c = 0; c < 8; ++c)
                TList5->setTextMatrix(i + 1, c, cells[c]);
        }
    }
    Text5->setText(amounts::Grouped(total));
    if (!uncosted.isEmpty())
        msgbox::show("仕入単位量または仕入金額が正しくない為、料金を計算出来なかった材料があります。\n" +
                         uncosted.join("、"),
                     Style::Exclamation, "集計結果", this);
}

// ---------------------------------------------------------------- export

std::unique_ptr<xl::Workbook> FrmTotal11::CostWorkbook() const
{
    return stockpanel::ListWorkbook(TList5, int(mMaterials.size()), {3, 4, 6, 7});
}

void FrmTotal11::Command5_Click()
{
    ui::beep();
    mExportSource = "2";
    ExportStockToExcel();
}

void FrmTotal11::Command9_Click()
{
    ui::beep();
    mExportSource = "3";
    ExportStockToExcel();
}

void FrmTotal11::ExportStockToExcel()
{
    try {
        spreadsheet::Handed handed;
        // Any other value of mExportSource returns here without saving anything.
        if (mExportSource == "2")
            handed = spreadsheet::saveAndOpen(*CostWorkbook(), "材料代");
        else if (mExportSource == "3")
            handed = spreadsheet::saveAndOpen(*StockPage->StockWorkbook(), "在庫");
        else
            return;
        // The path is kept even when the desktop could not open the file; the message below then
        // explains why, using handed.
        mLastExportFile = handed.path;
        if (handed.opened != desktop::Opened::Yes)
            msgbox::show(spreadsheet::notOpenedText(handed), Style::Information, msgbox::kAppTitle, this);
    } catch (const std::exception& e) {
        // If building or saving a workbook fails, the failure is logged and shown with its cause,
        // and mLastExportFile keeps its earlier value.
        logging::failure(e);
        msgbox::show(spreadsheet::failureText("システムエラーの為、グラフの所得が行われませんでした。E2", e),
                     Style::Exclamation, msgbox::kSystemError, this);
    }
}
