/*
 * Builds and runs the menu-by-hour statistics screen: the constructor lays out two tab pages,
 * wires their buttons and runs Form_Load, which sets every period picker to today and sets up the
 * empty grids. A count on the hour page first reads the business hours, the period's menus and its
 * order lines by hour. Only then does it rebuild List with one row per menu, one column per hour
 * and a 合計 row and column. The totals page fills TList2 with each menu's quantity and amount plus
 * a 合計 row, then draws both charts from the workbook ListWorkbook makes. The 合計 positions each
 * fill records (mListLastRow, mListLastCol, mTotalsLastRow) bound every later export, so an export
 * before its fill throws and is reported.
 */
#include "statistics/Frmnip1.h"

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
#include <QStringList>
#include "shared/Numbers.h"
#include "statistics/RankingQueries.h"
#include "statistics/StatGrids.h"
#include "statistics/StatSheets.h"

#include "platform/ChartView.h"
#include "platform/scratchbook.h"
#include <QCloseEvent>
#include <QHash>

using namespace Module1;
using namespace controls;
using namespace statistics;
using msgbox::Style;

namespace {

const QString kTotal = "合計";
const QString kCountFailed = "システムエラーの為出力作業を完了させる事が出来ませんでした。";
const QString kChartFailed = "システムエラーの為、グラフの所得が行われませんでした。E2";

// Sizes of the outer tab strip and its pages, in the units ui::tw and ui::twRect take; Form_Load
// makes each page 200 narrower and 600 lower than these.
constexpr int kTabWidth = 14895;
constexpr int kTabHeight = 9855;

QString num(qint64 v)
{
    return QString::number(v);
}

} // namespace

Frmnip1::Frmnip1()
{
    setObjectName("Frmnip1");
    setWindowTitle("メニュー・時間別集計");
    buildControls();
    connectHandlers();
    Form_Load();
}

void Frmnip1::buildControls()
{
    TabStrip1 = tabStrip(this, "TabStrip1", {"時間別（メニュー）", "メニュー"}, ui::twRect(120, 120, kTabWidth, 0));
    for (int k = 0; k < 2; ++k)
        Frame2[k] = page(this, indexed("Frame2", k));

    // ---- 時間別（メニュー）
    QFrame* p0 = Frame2[0];
    const PeriodControls hours = periodRow(p0, {"DTP1", "Label4", "DTP2", "Command5", "Command6", "Label5", "集計中････"});
    DTP1 = hours.from;
    Label4 = hours.tilde;
    DTP2 = hours.to;
    Command5 = hours.run;
    Command6 = hours.exporter;
    Label5 = hours.busy;
    Label1 = label(p0, "Label1", "", ui::twRect(7200, 60, 7400, 1680));
    Label1->setWordWrap(true);
    List = new FlexGrid(p0);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(240, 1800, 14295, 7335));

    // ---- メニュー
    QFrame* p1 = Frame2[1];
    const PeriodControls menus =
        periodRow(p1, {"DTP3", "Label9", "DTP4", "Command3", "Command4", "Label26", "集計中・・・・"});
    DTP3 = menus.from;
    Label9 = menus.tilde;
    DTP4 = menus.to;
    Command3 = menus.run;
    Command4 = menus.exporter;
    Label26 = menus.busy;
    TabStrip3 = tabStrip(p1, "TabStrip3", {"棒グラフ", "線グラフ"}, ui::twRect(360, 1320, 7935, 0));
    // Pointers to the two chart members, so the loop below creates Picture1 on the column page and
    // Picture4 on the line page.
    ChartView** pictures[] = {&Picture1, &Picture4};
    for (int k = 0; k < 2; ++k) {
        Frame4[k] = page(p1, indexed("Frame4", k));
        *pictures[k] = chartPicture(Frame4[k], k == 0 ? "Picture1" : "Picture4", ui::twRect(60, 60, 7815, 6495));
    }
    TList2 = new FlexGrid(p1);
    TList2->setObjectName("TList2");
    TList2->setGeometry(ui::twRect(8760, 360, 5685, 8700));
    for (FlexGrid* g : {List, TList2})
        compact(g);
}

void Frmnip1::connectHandlers()
{
    // BeforeClick runs first, while mCurrentTab1 still holds the page being left; Click then
    // records the chosen page, so swapping the two calls would leave the new page instead of the
    // old one.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int chosen) {
        TabStrip1_BeforeClick(mCurrentTab1);
        TabStrip1_Click(chosen);
    });
    connect(TabStrip3, &QTabBar::currentChanged, this, [this](int chosen) {
        TabStrip3_BeforeClick(mCurrentTab3);
        TabStrip3_Click(chosen);
    });
    connect(Command5, &QPushButton::clicked, this, &Frmnip1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Frmnip1::Command6_Click);
    connect(Command3, &QPushButton::clicked, this, &Frmnip1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Frmnip1::Command4_Click);
}

// ---------------------------------------------------------------- load and tabs

void Frmnip1::Form_Load()
{
    setGeometry(ui::tw(50), ui::tw(200), ui::tw(15240), ui::tw(10725));
    Label26->hide();
    Label5->hide();
    // Both ends of each period start at today.
    const QDate today = clock_::today();
    for (QDateEdit* d : {DTP1, DTP2, DTP3, DTP4})
        d->setDate(today);

    stackPages(Frame2, TabStrip1, ui::tw(kTabWidth - 200), ui::tw(kTabHeight - 600));
    stackPages(Frame4, TabStrip3, TabStrip3->width(), ui::tw(6615));

    ResetTotalsGrid();
    ResetHourGrid(3);
    // A failure to read the business hours is only logged, so the screen still opens.
    try {
        SetupHourRows(businessHours());
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    ShowInstructions();
}

void Frmnip1::ShowInstructions()
{
    Label1->setText("\n集計したい期間をカレンダーから選択して下さい。\n\n"
                    "表示内容の期間でよろしければ、[集計]をクリックすると、集計を開始します。");
}

// Column 0 is kept at width 0 and so hidden; column 1 holds the menu text, and SetupHourRows
// appends the hour columns after it.
void Frmnip1::ResetHourGrid(int cols)
{
    List->clear();
    List->setCols(cols);
    List->setRows(1);
    List->setFixedRows(1);
    List->setColWidth(0, 0);
    List->setColWidth(1, 2300);
}

void Frmnip1::ResetTotalsGrid()
{
    TList2->clear();
    // Column 0 is hidden at width 0; columns 2 and 3 hold quantity and amount, right aligned.
    setHeader(TList2, {"", "オーダー", "個数", "金額"}, {0, 4500, 900, 0});
    rightAlign(TList2, {2, 3});
}

void Frmnip1::TabStrip1_BeforeClick(int leaving)
{
    leavePage(Frame2, leaving);
}

void Frmnip1::TabStrip1_Click(int chosen)
{
    mCurrentTab1 = chosen;
    enterPage(Frame2, chosen);
}

void Frmnip1::TabStrip3_BeforeClick(int leaving)
{
    leavePage(Frame4, leaving);
}

void Frmnip1::TabStrip3_Click(int chosen)
{
    mCurrentTab3 = chosen;
    enterPage(Frame4, chosen);
}

void Frmnip1::closeEvent(QCloseEvent* event)
{
    event->accept();
    unload();
}

// ---------------------------------------------------------------- menus by hour

void Frmnip1::Command5_Click()
{
    ui::beep();
    // Everything is read before the grid changes, so a failure leaves the
    // last count as it was.
    QStringList hours;
    QVector<QString> menus;
    ByHour lines;
    try {
        hours = businessHours();
        menus = PeriodMenus(DataFile("USE.dat"), DTP1->date(), DTP2->date());
        lines = MenuLinesByHour(DataFile("USE.dat"), DTP1->date(), DTP2->date());
    } catch (const std::exception& e) {
        logging::failure(e);
        Label1->setText(kCountFailed);
        return;
    }
    // The grid is rebuilt from scratch in this order: header reset to two columns, hour columns,
    // menu rows, then counts and totals.
    FlexGrid::BulkFill bulk(List);
    ResetHourGrid(2);
    SetupHourRows(hours);
    LoadPeriodMenus(menus);
    CountMenusByHour(lines);
    // Only CountMenusByHour reads mHourList, so the list is emptied once the count has used it.
    mHourList.clear();
    ShowInstructions();
}

void Frmnip1::SetupHourRows(const QStringList& hours)
{
    // kHourTotalCol is the column that CountMenusByHour turns into the 合計 column.
    appendHourColumns(List, hours, mHourList);
    mLastCol = kHourTotalCol;
}

void Frmnip1::LoadPeriodMenus(const QVector<QString>& menus)
{
    // Menus fill rows from 1, under the fixed header, and mLastRow ends one past the last menu:
    // three menus fill rows 1 to 3 and leave mLastRow at 4, the row CountMenusByHour uses for 合計.
    mLastRow = 1;
    for (const QString& menu : menus) {
        List->setRows(mLastRow + 1);
        List->setTextMatrix(mLastRow, 1, menu);
        ++mLastRow;
    }
}

void Frmnip1::CountMenusByHour(const ByHour& lines)
{
    const int total = mLastRow; // the 合計 row
    List->setCols(mLastCol + 1);
    rightAlign(List, {kHourTotalCol});
    List->setTextMatrix(0, mLastCol, kTotal);
    List->setRows(total + 1);

    // Maps menu text to its row; a text listed twice keeps its last row, and figures whose menu is
    // not listed are dropped.
    QHash<QString, int> rowOfMenu;
    for (int r = 1; r < total; ++r)
        rowOfMenu.insert(List->TextMatrix(r, 1), r);
    // Each hour column's text in mHourList, read as a number, picks that hour's figures from the
    // 24 entries of lines.
    for (int c = kFirstHourCol; c <= kLastHourCol; ++c)
        for (const HourFigure& f : lines[size_t(mHourList[c].toInt())])
            if (const auto it = rowOfMenu.constFind(f.key); it != rowOfMenu.constEnd())
                List->setTextMatrix(*it, c, num(f.value));

    // Column sums come first because the row sums below also run through the 合計 row, giving the
    // grand total in the 合計 column. For example, hour totals of 5 and 7 give 12, the order count
    // DaySalesWorkbook prints.
    for (int c = kFirstHourCol; c <= kLastHourCol; ++c)
        List->setTextMatrix(total, c, num(columnSum(List, c, 1, total - 1)));
    for (int r = 1; r <= total; ++r)
        List->setTextMatrix(r, mLastCol, num(rowSum(List, r, kFirstHourCol, kLastHourCol)));
    List->setTextMatrix(total, 1, kTotal);
    colourRow(List, total, 1, mLastCol, kViewTotal);
    colourColumn(List, mLastCol, 1, total, kViewTotal);
    // These bound the exports of List and the day sales sheet, and stay 0 until the first count
    // finishes.
    mListLastRow = total;
    mListLastCol = mLastCol;
}

void Frmnip1::Command6_Click()
{
    ui::beep();
    // Mode 1 hands a workbook to the user instead of drawing charts; it is set back to 0 so a
    // later totals run draws the charts again.
    mExportGrid = 2;
    mExportMode = 1;
    ExportListToExcel();
    mExportMode = 0;
}

// ---------------------------------------------------------------- menu totals

void Frmnip1::Command3_Click()
{
    ui::beep();
    mExportGrid = 1;
    Label26->show();
    // Repainted at once so the busy label shows while the totals are read.
    Label26->repaint();
    // Only a successful totals run in chart mode redraws the charts; a failed run has already
    // shown its message.
    if (TotalMenusForPeriod() && mExportMode == 0)
        ExportListToExcel();
    Label26->hide();
}

bool Frmnip1::TotalMenusForPeriod()
{
    QVector<MenuFigures> menus;
    try {
        menus = PeriodMenuTotals(DataFile("USE.dat"), DTP3->date(), DTP4->date());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラー　（Mat-01)", Style::Critical, msgbox::kSystemError, this);
        return false;
    }
    FlexGrid::BulkFill bulk(TList2);
    ResetTotalsGrid();
    // Rows start at 1 and the 合計 row follows the last menu: two menus fill rows 1 and 2 and put 合計
    // in row 3, which mTotalsLastRow then records for the exports.
    int r = 1;
    for (const MenuFigures& m : menus) {
        TList2->setRows(r + 1);
        TList2->setTextMatrix(r, 1, m.menu);
        TList2->setTextMatrix(r, 2, num(m.quantity));
        TList2->setTextMatrix(r, 3, num(m.amount));
        ++r;
    }
    TList2->setRows(r + 1);
    TList2->setTextMatrix(r, 1, kTotal);
    for (int c : {2, 3})
        TList2->setTextMatrix(r, c, num(columnSum(TList2, c, 1, r - 1)));
    colourRow(TList2, r, 1, 3, kListTotal);
    editableFigures(TList2);
    mLastRow = r;
    mTotalsLastRow = r;
    return true;
}

void Frmnip1::Command4_Click()
{
    ui::beep();
    mExportGrid = 1;
    mExportMode = 1;
    ExportListToExcel();
    mExportMode = 0;
}

// ---------------------------------------------------------------- exports

std::unique_ptr<xl::Workbook> Frmnip1::ListWorkbook(bool lineChart) const
{
    auto book = std::make_unique<xl::Workbook>();
    xl::Worksheet& ws = book->addWorksheet();
    if (mExportGrid == 2) {
        if (mListLastRow < 1)
            throw xl::Error("the menus by hour have not been counted");
        // Copies List through its 合計 row and 合計 column.
        copyToSheet(List, ws, mListLastRow, mListLastCol, 1);
        return book;
    }
    if (mTotalsLastRow < 1)
        throw xl::Error("the menu totals have not been run");
    // Only columns 1 and 2, menu and quantity, are copied, and the chart is built on those rows
    // and columns, so the amounts are not exported.
    copyToSheet(TList2, ws, mTotalsLastRow, 2, 1);
    const xl::Chart chart = chartOf({1, 1, mTotalsLastRow, 2}, 1,
                                    lineChart ? xl::Chart::Type::LineMarkers : xl::Chart::Type::Column);
    // A chart without series is not added, and ExportListToExcel then falls back to a default
    // chart.
    if (!chart.series.isEmpty())
        ws.addChart(chart);
    return book;
}

void Frmnip1::ExportListToExcel()
{
    try {
        // For the user, one workbook is saved and opened; for the totals its chart is a line
        // chart.
        if (mExportMode == 1) {
            const QString stem = mExportGrid == 2 ? "時間別メニュー" : "メニュー集計";
            HandOver(*ListWorkbook(true), stem);
            return;
        }
        // In chart mode both chart types are built. Each workbook's first chart, or an empty one,
        // gets its type set again and feeds Picture1 for columns or Picture4 for lines. Only the
        // line workbook is kept by scratchbook::save.
        for (bool line : {false, true}) {
            const std::unique_ptr<xl::Workbook> book = ListWorkbook(line);
            const xl::Worksheet& ws = book->sheet(0);
            xl::Chart chart = ws.charts().isEmpty() ? xl::Chart() : ws.charts().first();
            chart.type = line ? xl::Chart::Type::LineMarkers : xl::Chart::Type::Column;
            (line ? Picture4 : Picture1)->setData(xl::toChartData(ws, chart));
            if (line)
                scratchbook::save(*book);
        }
    } catch (const std::exception& e) {
        // Any failure, including a grid not yet filled, is logged and shown with its cause under
        // the chart failure text.
        logging::failure(e);
        msgbox::show(spreadsheet::failureText(kChartFailed, e), Style::Exclamation, msgbox::kSystemError, this);
    }
}

void Frmnip1::HandOver(const xl::Workbook& book, const QString& stem)
{
    const spreadsheet::Handed handed = spreadsheet::saveAndOpen(book, stem);
    // The saved path is kept for LastExportFile whether or not the file opened.
    mLastExportFile = handed.path;
    if (handed.opened != desktop::Opened::Yes)
        msgbox::show(spreadsheet::notOpenedText(handed), Style::Information, msgbox::kAppTitle, this);
}

// ---------------------------------------------------------------- day sales sheet

std::unique_ptr<xl::Workbook> Frmnip1::DaySalesWorkbook() const
{
    if (mListLastRow < 1)
        throw xl::Error("the menus by hour have not been counted");
    const int total = mListLastRow;
    const int totalCol = mListLastCol;

    auto book = std::make_unique<xl::Workbook>();
    xl::Worksheet& ws = book->addWorksheet();
    xl::PageSetup& page = ws.pageSetup();
    // A point is 1/72 inch and an inch is 2.54 cm, so about 28.35 points per cm: 0.5 cm margins
    // are about 14.2 points and 1.3 cm header and footer margins about 36.9 points.
    const double pointsPerCm = 72 / 2.54;
    page.paper = QSizeF(); // A4
    page.landscape = false;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 0.5 * pointsPerCm;
    page.headerMargin = page.footerMargin = 1.3 * pointsPerCm;
    ws.columns(1).setColumnWidth(5);
    ws.columns(2).setColumnWidth(19.75);
    ws.columns(3).setColumnWidth(4.75);
    // Rows 1 and 2 span A to C and rows 3 and 4 span B to C; row 1 holds the title and B3 the
    // order count.
    for (const char* area : {"A1:C1", "A2:C2", "B3:C3", "B4:C4"})
        ws.range(area).merge();
    ws.cells(1, 1).setText("全日売上計算表");

    // Hour blocks start at row 6, because each block's ++row steps past the previous block's total
    // row.
    int row = 5;
    // For example, an hour with two menus that starts at row 6 writes its hour text and first menu
    // in row 6 and the second menu in row 7. Its total, with a thin top line, goes in row 8, and
    // the next hour starts at row 9.
    for (int c = kFirstHourCol; c <= kLastHourCol; ++c) {
        const QString hourTotal = List->TextMatrix(total, c);
        // Hours whose 合計 row reads zero are left out of the sheet.
        if (numbers::Val(hourTotal) == 0)
            continue;
        ++row;
        ws.cells(row, 1).setText(List->TextMatrix(0, c) + ":00");
        ws.range(row, 1, row, 3).setEdge(xl::Edge::Top, xl::Line::Double);
        for (int r = 1; r < total; ++r) {
            const QString count = List->TextMatrix(r, c);
            // Menus with no count in that hour are skipped; the hour text shares its row with the
            // first listed menu.
            if (count.isEmpty())
                continue;
            ws.cells(row, 2).setText(List->TextMatrix(r, 1)).setShrinkToFit();
            ws.cells(row, 3).setTyped(count);
            ++row;
        }
        ws.range(row, 1, row, 3).setEdge(xl::Edge::Top, xl::Line::Thin);
        ws.cells(row, 3).setTyped(hourTotal);
    }
    // B3 gets the grand total from the cell where List's 合計 row and 合計 column meet.
    ws.cells(3, 2).setText("オーダー：" + List->TextMatrix(total, totalCol) + "件");
    ws.range("A1:C1").setHAlign(xl::HAlign::Center);
    ws.range("A2:C2").setHAlign(xl::HAlign::Center);
    ws.range("B3:C3").setHAlign(xl::HAlign::Right);
    ws.range("B4:C4").setHAlign(xl::HAlign::Right);
    return book;
}

void Frmnip1::BuildDaySalesSheet()
{
    try {
        HandOver(*DaySalesWorkbook(), "全日売上計算表");
    } catch (const std::exception& e) {
        // Any failure, including having no count yet, is logged and shown with its cause.
        logging::failure(e);
        msgbox::show(spreadsheet::failureText(kExportFailed, e), Style::Exclamation, msgbox::kSystemError, this);
    }
}
