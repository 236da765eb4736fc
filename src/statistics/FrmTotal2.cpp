/*
 * Ranks menus and customers, counts guests per hour and totals sales per area, each for its own
 * period on one of four tab pages. A run button reads USE.dat for its page's dates through a
 * statistics query. It then rebuilds its grid with a 合計 row and keeps that grid's extent, its last
 * row and width, for exports. A failed read is logged and shown and leaves the grid as it was.
 * Exports are steered by mExportGrid and mExportVisible. A value of 1 saves the chosen grid as a
 * workbook and opens it; 0, used after a menu run, draws the menu chart in Picture1 and saves the
 * workbook as the scratch workbook. A tab change calls leavePage for the page being left and then
 * enterPage for the chosen one.
 */
#include "statistics/FrmTotal2.h"

#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/WorkbookChart.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include "shared/Trim.h"
#include <QStringList>
#include "statistics/RankingQueries.h"
#include "statistics/StatGrids.h"
#include "statistics/StatSheets.h"

#include "platform/ChartView.h"
#include "platform/scratchbook.h"
#include <QCloseEvent>
#include <QResizeEvent>

using namespace Module1;
using namespace controls;
using namespace statistics;
using msgbox::Style;

namespace {

const QString kRunFailed = "システムエラーの為、集計作業を行う事が出来ませんでした。";
// Shown when the chart path of ExportGridToExcel fails, that is, after a menu run.
const QString kChartFailed = "システムエラーの為、グラフの所得が行われませんでした。E2";
const QString kTotal = "合計";

// Design sizes in twips: the tab strip with its client area, and what the
// pages keep free around them.
constexpr int kTabWidth = 14895;
constexpr int kTabHeight = 9855;

const QStringList kMenuHeader{"順位", "オーダー", "個数", "金額"};
// Within the grid beside the chart, a vertical scroll bar included.
const QList<int> kMenuWidths{700, 2800, 900, 1000};
// Columns 0 and 8 have width 0. Column 8, 利用人数, is still filled and summed into 合計, but it is not
// shown.
const QStringList kCustomerHeader{"", "順位", "ID", "顧客名", "来店数", "金額", "発生Pt", "利用Pt", "利用人数"};
const QList<int> kCustomerWidths{0, 800, 800, 4000, 1200, 1000, 1000, 1000, 0};
const QStringList kAreaHeader{"", "エリア", "合計", "新規", "リピート", "売上"};
const QList<int> kAreaWidths{0, 4000, 800, 800, 1000, 1000};

// Labels of the customer kinds in the hour grid.
const QString kNewLabel = "新規";
const QString kRepeatLabel = "リピート";
// The row that gathers the areas whose name is empty or 不明.
const QString kUnknownArea = "不明/その他";

// Plain decimal text, with no digit grouping.
QString num(qint64 v)
{
    return QString::number(v);
}

} // namespace

FrmTotal2::FrmTotal2()
{
    setObjectName("FrmTotal2");
    setWindowTitle("時間別・メニュー別・エリア別集計");
    resize(ui::tw(15240), ui::tw(10725));
    buildControls();
    connectHandlers();
    Form_Load();
}

void FrmTotal2::buildControls()
{
    TabStrip1 = tabStrip(this, "TabStrip1", {"メニューランキング", "顧客ランキング", "時間別（利用人数）", "エリア別集計"},
                         ui::twRect(120, 120, kTabWidth, 0));
    for (int k = 0; k < 4; ++k)
        Frame2[k] = page(this, indexed("Frame2", k));

    // Each entry names the period controls of page k of Frame2: first date, separator label,
    // second date, run button, export button, busy label and its text. The built controls are then
    // copied into the form's members.
    const PeriodNames names[] = {
        {"DTP3", "Label2", "DTP4", "Command3", "Command4", "Label26", "集計中・・・・"},
        {"DT2", "Label3", "DT1", "Command7", "Command8", "Label6", "集計中・・・・"},
        {"DTP1", "Label4", "DTP2", "Command5", "Command6", "Label5", "集計中････"},
        {"DTP5", "Label7", "DTP6", "Command1", "Command2", "Label1", "集計中････"},
    };
    PeriodControls rows[4];
    for (int k = 0; k < 4; ++k)
        rows[k] = periodRow(Frame2[k], names[k]);
    DTP3 = rows[0].from;
    DTP4 = rows[0].to;
    Command3 = rows[0].run;
    Command4 = rows[0].exporter;
    Label26 = rows[0].busy;
    DT2 = rows[1].from;
    DT1 = rows[1].to;
    Command7 = rows[1].run;
    Command8 = rows[1].exporter;
    Label6 = rows[1].busy;
    DTP1 = rows[2].from;
    DTP2 = rows[2].to;
    Command5 = rows[2].run;
    Command6 = rows[2].exporter;
    Label5 = rows[2].busy;
    DTP5 = rows[3].from;
    DTP6 = rows[3].to;
    Command1 = rows[3].run;
    Command2 = rows[3].exporter;
    Label1 = rows[3].busy;

    TList2 = new FlexGrid(Frame2[0]);
    TList2->setObjectName("TList2");
    TList2->setGeometry(ui::twRect(8760, 360, 5685, 8985));
    Frame4 = frame(Frame2[0], "Frame4", "", ui::twRect(360, 2640, 7935, 5775));
    Picture1 = chartPicture(Frame4, "Picture1", ui::twRect(120, 240, 7695, 5415));
    KLIST = new FlexGrid(Frame2[1]);
    KLIST->setObjectName("KLIST");
    KLIST->setGeometry(ui::twRect(240, 1320, 14565, 7305));
    List = new FlexGrid(Frame2[2]);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(360, 1440, 14295, 7815));
    AList = new FlexGrid(Frame2[3]);
    AList->setObjectName("AList");
    AList->setGeometry(ui::twRect(360, 1440, 14295, 7815));
    for (FlexGrid* g : {TList2, KLIST, List, AList})
        compact(g);
}

void FrmTotal2::connectHandlers()
{
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int chosen) {
        // mCurrentTab still holds the page being left at this point, because only TabStrip1_Click
        // updates it.
        TabStrip1_BeforeClick(mCurrentTab);
        TabStrip1_Click(chosen);
    });
    connect(Command3, &QPushButton::clicked, this, &FrmTotal2::Command3_Click);
    connect(Command7, &QPushButton::clicked, this, &FrmTotal2::Command7_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmTotal2::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmTotal2::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmTotal2::Command4_Click);
    connect(Command8, &QPushButton::clicked, this, &FrmTotal2::Command8_Click);
    connect(Command6, &QPushButton::clicked, this, &FrmTotal2::Command6_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmTotal2::Command2_Click);
}

// ---------------------------------------------------------------- load and layout

void FrmTotal2::Form_Load()
{
    ui::centreOnScreen(this);
    for (QLabel* busy : {Label26, Label6, Label5, Label1})
        busy->hide();
    const QDate today = clock_::today();
    for (QDateEdit* d : {DTP3, DTP4, DT2, DT1, DTP1, DTP2, DTP5, DTP6})
        d->setDate(today);

    // The pages are made 200 twips narrower and 600 lower than the tab strip's design area.
    stackPages(Frame2, TabStrip1, ui::tw(kTabWidth - 200), ui::tw(kTabHeight - 600));

    ResetAreaGrid();
    ResetMenuGrid();
    // Until the first menu run, column 2 is headed 来店; every menu run calls ResetMenuGrid, which
    // puts kMenuHeader's 個数 back.
    TList2->setTextMatrix(0, 2, "来店");
    ResetCustomerGrid();
    // The hour grid shows its hours before the first run, with one more
    // column left unheaded.
    ResetHourGrid(3);
    try {
        // If the business hours cannot be read, the grid is only left without hour columns; the
        // failure is logged and the form still opens.
        appendHourColumns(List, businessHours(), mHourList);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmTotal2::ResetMenuGrid()
{
    TList2->clear();
    setHeader(TList2, kMenuHeader, kMenuWidths);
    rightAlign(TList2, {0, 2, 3});
}

void FrmTotal2::ResetCustomerGrid()
{
    KLIST->clear();
    setHeader(KLIST, kCustomerHeader, kCustomerWidths);
    rightAlign(KLIST, {1, 2, 4, 5, 6, 7, 8});
}

void FrmTotal2::ResetHourGrid(int cols)
{
    List->clear();
    List->setCols(cols);
    List->setRows(1);
    List->setFixedRows(1);
    // Column 0 is hidden, and column 1, 1500 twips wide, holds the customer kinds; the callers add
    // the hour columns after it.
    List->setColWidth(0, 0);
    List->setColWidth(1, 1500);
}

void FrmTotal2::ResetAreaGrid()
{
    AList->clear();
    setHeader(AList, kAreaHeader, kAreaWidths);
    rightAlign(AList, {2, 3, 4, 5});
}

void FrmTotal2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmTotal2::Form_Resize()
{
    // Sizes follow the window; a window too small for them (minimised)
    // leaves the controls as they are.
    const QRect outer = frameGeometry();
    // Worked example: the design window of 15240 × 10725 twips gives a strip 14740 wide and pages
    // of 14540 × 9625. That makes TList2 5640 wide and the other three grids 14140 × 8025.
    const int tabW = outer.width() - ui::tw(500);
    const int tabH = outer.height() - ui::tw(500);
    const int frameW = tabW - ui::tw(200);
    const int frameH = tabH - ui::tw(600);
    // 8900 and 1600 twips are the room TList2 and the full-width grids leave free, so neither ever
    // gets a negative size.
    if (frameW < ui::tw(8900) || frameH < ui::tw(1600))
        return;
    TabStrip1->resize(tabW, TabStrip1->height());
    for (QFrame* f : Frame2)
        f->resize(frameW, frameH);
    TList2->resize(frameW - ui::tw(8900), frameH - ui::tw(500));
    for (FlexGrid* g : {KLIST, List, AList})
        g->resize(frameW - ui::tw(400), frameH - ui::tw(1600));
    // The run buttons of the hour and area pages sit 3000 twips from the strip's right edge, and
    // their export buttons 1600 twips from it.
    Command1->move(tabW - ui::tw(3000), Command1->y());
    Command5->move(tabW - ui::tw(3000), Command5->y());
    Command2->move(tabW - ui::tw(1600), Command2->y());
    Command6->move(tabW - ui::tw(1600), Command6->y());
}

void FrmTotal2::TabStrip1_BeforeClick(int leaving)
{
    leavePage(Frame2, leaving);
}

void FrmTotal2::TabStrip1_Click(int chosen)
{
    mCurrentTab = chosen;
    enterPage(Frame2, chosen);
}

void FrmTotal2::closeEvent(QCloseEvent* event)
{
    event->accept();
    unload();
}

void FrmTotal2::RunFailed(const std::exception& e, std::source_location where)
{
    // Logs with the caller's source location, so the failing run can be told apart in the log;
    // every run shows the same message.
    logging::failure(e, where);
    msgbox::show(kRunFailed, Style::Exclamation, msgbox::kSystemError, this);
}

// ---------------------------------------------------------------- menu ranking

void FrmTotal2::Command3_Click()
{
    ui::beep();
    mExportGrid = MenuGrid;
    Label26->show();
    Label26->repaint();
    // Only a successful run redraws the chart and rewrites the scratch workbook. mExportVisible 0
    // selects that path in ExportGridToExcel.
    if (MenuRanking()) {
        mExportVisible = 0;
        ExportGridToExcel();
    }
    Label26->hide();
}

bool FrmTotal2::MenuRanking()
{
    QVector<MenuFigures> menus;
    try {
        menus = statistics::MenuRanking(DataFile("USE.dat"), DTP3->date(), DTP4->date());
    } catch (const std::exception& e) {
        RunFailed(e);
        return false;
    }
    FlexGrid::BulkFill bulk(TList2);
    ResetMenuGrid();
    const int n = int(menus.size());
    // The rows are the header, n menus in the query's order ranked 1 to n, and the 合計 row at n +
    // 1. For example, 3 menus fill rows 1 to 3 and put 合計 in row 4 of a five-row grid.
    TList2->setRows(n + 2);
    for (int i = 0; i < n; ++i) {
        const int k = i + 1;
        TList2->setTextMatrix(k, 0, num(k));
        TList2->setTextMatrix(k, 1, menus[i].menu);
        TList2->setTextMatrix(k, 2, num(menus[i].quantity));
        TList2->setTextMatrix(k, 3, num(menus[i].amount));
    }
    const int t = n + 1;
    TList2->setTextMatrix(t, 1, kTotal);
    for (int c : {2, 3})
        TList2->setTextMatrix(t, c, num(columnSum(TList2, c, 1, t)));
    colourRow(TList2, t, 1, 3, kListTotal);
    // This extent lets GridWorkbook copy the grid down to and including the 合計 row.
    mMenuExtent = {t, 2};
    return true;
}

// ---------------------------------------------------------------- customer ranking

void FrmTotal2::Command7_Click()
{
    ui::beep();
    mExportGrid = CustomerGrid;
    Label6->show();
    Label6->repaint();
    // Unlike the menu run, this run draws no chart and writes no scratch workbook.
    CustomerRanking();
    Label6->hide();
}

bool FrmTotal2::CustomerRanking()
{
    QVector<CustomerFigures> customers;
    try {
        customers = statistics::CustomerRanking(DataFile("USE.dat"), DT2->date(), DT1->date());
    } catch (const std::exception& e) {
        RunFailed(e);
        return false;
    }
    FlexGrid::BulkFill bulk(KLIST);
    ResetCustomerGrid();
    const int n = int(customers.size());
    KLIST->setRows(n + 2);
    for (int i = 0; i < n; ++i) {
        const int k = i + 1;
        const CustomerFigures& c = customers[i];
        const QString cells[] = {num(k),        c.customerNo,     c.name,          num(c.visits),
                                 num(c.amount), num(c.pointsAdded), num(c.pointsUsed), num(c.guests)};
        // Columns 1 to 8 take rank, customer number, name, visits, amount, points added, points
        // used and guests; column 0 stays empty.
        for (int col = 1; col <= 8; ++col)
            KLIST->setTextMatrix(k, col, cells[col - 1]);
    }
    const int t = n + 1;
    KLIST->setTextMatrix(t, 1, kTotal);
    // 合計 sums columns 4 to 8, from visits to guests; the rank, ID and name cells of that row stay
    // blank apart from the label.
    for (int c = 4; c <= 8; ++c)
        KLIST->setTextMatrix(t, c, num(columnSum(KLIST, c, 1, t)));
    colourRow(KLIST, t, 1, 8, kListTotal);
    mCustomerExtent = {t, 7};
    return true;
}

// ---------------------------------------------------------------- guests per hour

void FrmTotal2::Command5_Click()
{
    ui::beep();
    Label5->show();
    Label5->repaint();
    PersonsByHour();
    // mHourList is emptied once a run ends, whether or not it succeeded; the grid keeps the hour
    // columns it was filled with.
    mHourList.clear();
    Label5->hide();
}

bool FrmTotal2::PersonsByHour()
{
    QStringList hours;
    ByHour guests;
    try {
        // Both reads are inside the try, so a failure leaves the grid of the last run untouched.
        hours = businessHours();
        guests = statistics::GuestsByHour(DataFile("USE.dat"), DTP1->date(), DTP2->date());
    } catch (const std::exception& e) {
        RunFailed(e);
        return false;
    }
    FlexGrid::BulkFill bulk(List);
    // The grid is rebuilt with two columns, the hour columns are appended after them, and then 合計
    // is added at kHourTotalCol.
    ResetHourGrid(2);
    appendHourColumns(List, hours, mHourList);
    List->setCols(kHourTotalCol + 1);
    rightAlign(List, {kHourTotalCol});
    List->setTextMatrix(0, kHourTotalCol, kTotal);

    // One row per customer kind, in the order the kinds first appear hour
    // by hour; each hour's guests in the kind's row.
    int next = 1;
    for (int c = kFirstHourCol; c <= kLastHourCol; ++c) {
        // mHourList maps each hour column of the grid to the index of its hour in guests.
        for (const HourFigure& g : guests[size_t(mHourList[c].toInt())]) {
            int row = 0;
            // Kinds are matched on trimmed text, so keys that differ only in surrounding spaces
            // share one row.
            for (int r = 1; r < next; ++r)
                if (Trim(List->TextMatrix(r, 1)) == Trim(g.key))
                    row = r;
            if (row == 0) {
                row = next++;
                List->setRows(next);
                List->setTextMatrix(row, 1, g.key);
            }
            List->setTextMatrix(row, c, num(g.value));
        }
    }
    // Example: key 1 first seen in the first hour and key 0 seen later make row 1 リピート and row 2
    // 新規. next ends at 3, which becomes the 合計 row of a four-row grid.
    const int n = next;
    List->setRows(n + 1);
    for (int r = 1; r < n; ++r) {
        // Keys are renamed only after the filling, so the matching above always compares the raw
        // keys.
        if (List->TextMatrix(r, 1) == "0")
            List->setTextMatrix(r, 1, kNewLabel);
        else if (List->TextMatrix(r, 1) == "1")
            List->setTextMatrix(r, 1, kRepeatLabel);
    }
    for (int c = kFirstHourCol; c <= kLastHourCol; ++c)
        List->setTextMatrix(n, c, num(columnSum(List, c, 1, n - 1)));
    // The 合計 column also covers row n, so its last cell is the grand total of all hours.
    for (int r = 1; r <= n; ++r)
        List->setTextMatrix(r, kHourTotalCol, num(rowSum(List, r, kFirstHourCol, kLastHourCol)));
    List->setTextMatrix(n, 1, kTotal);
    colourRow(List, n, 1, kHourTotalCol, kViewTotal);
    colourColumn(List, kHourTotalCol, 1, n, kViewTotal);
    mHourExtent = {n, kHourTotalCol};
    return true;
}

// ---------------------------------------------------------------- area totals

void FrmTotal2::Command1_Click()
{
    ui::beep();
    Label1->show();
    Label1->repaint();
    AreaTotals();
    Label1->hide();
}

bool FrmTotal2::AreaTotals()
{
    QVector<AreaFigures> areas;
    try {
        areas = statistics::AreaTotals(DataFile("USE.dat"), DTP5->date(), DTP6->date());
    } catch (const std::exception& e) {
        RunFailed(e);
        return false;
    }
    FlexGrid::BulkFill bulk(AList);
    ResetAreaGrid();
    // 不明/その他 starts at zero and is always added after the named areas, even when nothing was
    // merged into it.
    AreaFigures unknown{kUnknownArea, 0, 0, 0};
    auto addRow = [this](int k, const AreaFigures& a) {
        AList->setRows(k + 1);
        AList->setTextMatrix(k, 1, a.area);
        AList->setTextMatrix(k, 2, num(a.rows()));
        AList->setTextMatrix(k, 3, num(a.newRows));
        AList->setTextMatrix(k, 4, num(a.repeatRows));
        AList->setTextMatrix(k, 5, num(a.sales));
    };
    int k = 1;
    for (const AreaFigures& a : areas) {
        const QString name = Trim(a.area);
        // Areas whose trimmed name is empty or 不明 are added into that row instead of getting their
        // own.
        if (name.isEmpty() || name == "不明") {
            unknown.newRows += a.newRows;
            unknown.repeatRows += a.repeatRows;
            unknown.sales += a.sales;
        } else {
            addRow(k++, a);
        }
    }
    addRow(k++, unknown);
    // Example: two named areas fill rows 1 and 2, 不明/その他 takes row 3, and 合計 takes row 4 of a
    // five-row grid.
    AList->setRows(k + 1);
    AList->setTextMatrix(k, 1, kTotal);
    for (int c = 2; c <= 5; ++c)
        AList->setTextMatrix(k, c, num(columnSum(AList, c, 1, k)));
    colourRow(AList, k, 1, 5, kListTotal);
    mAreaExtent = {k, 5};
    return true;
}

// ---------------------------------------------------------------- exports

void FrmTotal2::Command4_Click()
{
    ExportButton(MenuGrid);
}

void FrmTotal2::Command8_Click()
{
    ExportButton(CustomerGrid);
}

void FrmTotal2::Command6_Click()
{
    ExportButton(HourGrid);
}

void FrmTotal2::Command2_Click()
{
    ExportButton(AreaGrid);
}

void FrmTotal2::ExportButton(ExportGrid grid)
{
    ui::beep();
    mExportGrid = grid;
    mExportVisible = 1;
    ExportGridToExcel();
    // Put back to 0 afterwards, so that a later menu run again draws the chart instead of opening
    // a workbook.
    mExportVisible = 0;
}

std::unique_ptr<xl::Workbook> FrmTotal2::GridWorkbook() const
{
    const FlexGrid* grid = nullptr;
    Extent extent;
    // Passed on to copyToSheet: 3 for the customer grid, whose names are in column 3, and 1 for
    // the other grids.
    int textColumn = 1;
    switch (mExportGrid) {
    case MenuGrid:
        grid = TList2;
        extent = mMenuExtent;
        break;
    case CustomerGrid:
        grid = KLIST;
        extent = mCustomerExtent;
        textColumn = 3;
        break;
    case HourGrid:
        grid = List;
        extent = mHourExtent;
        break;
    case AreaGrid:
        grid = AList;
        extent = mAreaExtent;
        break;
    default:
        return nullptr;
    }
    // An extent with no rows means this grid has never been filled, so there is nothing to copy.
    if (extent.lastRow < 1)
        return nullptr;

    auto book = std::make_unique<xl::Workbook>();
    xl::Worksheet& ws = book->addWorksheet();
    copyToSheet(grid, ws, extent.lastRow, extent.width, textColumn);
    if (mExportGrid == MenuGrid) {
        // The menus without the 合計 row: the header and rows 1 to last − 1
        // of the grid are sheet rows 1 to last.
        const xl::Chart chart = chartOf({1, 1, extent.lastRow, 2}, 1, xl::Chart::Type::LineMarkers);
        if (!chart.series.isEmpty())
            ws.addChart(chart);
    }
    return book;
}

void FrmTotal2::ShowMenuChart(const xl::Workbook& book)
{
    const xl::Worksheet& ws = book.sheet(0);
    // The screen takes the sheet's first chart, or an empty one, and draws it as columns. The copy
    // is changed here, so the workbook keeps its line-with-markers chart.
    xl::Chart chart = ws.charts().isEmpty() ? xl::Chart() : ws.charts().first();
    chart.type = xl::Chart::Type::Column;
    Picture1->setData(xl::toChartData(ws, chart));
}

void FrmTotal2::ExportGridToExcel()
{
    // stems is indexed by mExportGrid's value to give the saved file's name stem, so its entries
    // must stay in step with the ExportGrid values.
    static const char* const stems[] = {"", "メニューランキング", "時間別利用人数", "エリア別集計", "", "", "",
                                        "顧客ランキング"};
    try {
        const std::unique_ptr<xl::Workbook> book = GridWorkbook();
        if (!book)
            return; // nothing run yet: nothing to copy
        // A value of 1 saves and opens the workbook. Any other value draws the chart when the menu
        // grid is chosen and then writes the workbook as the scratch workbook.
        if (mExportVisible == 1) {
            const spreadsheet::Handed handed = spreadsheet::saveAndOpen(*book, QString::fromUtf8(stems[mExportGrid]));
            mLastExportFile = handed.path;
            if (handed.opened != desktop::Opened::Yes)
                msgbox::show(spreadsheet::notOpenedText(handed), Style::Information, msgbox::kAppTitle, this);
        } else {
            if (mExportGrid == MenuGrid)
                ShowMenuChart(*book);
            scratchbook::save(*book);
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        // An export names the file it could not save and why; the menu
        // run's chart says it failed.
        msgbox::show(spreadsheet::failureText(mExportVisible == 1 ? kExportFailed : kChartFailed, e),
                     Style::Exclamation, msgbox::kSystemError, this);
    }
}
