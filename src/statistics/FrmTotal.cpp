/*
 * Builds and drives the statistics window. Its sales-detail page lists each order of a date range
 * with a total row. Its totals page reads the day totals once and folds them into the weekday and
 * month grids and the charts. Both pages sit under one tab strip: a tab change hides and disables
 * the page left and shows the one chosen, with mCurrentTab1 and mCurrentTab2 recording the tab in
 * front. The totals buttons set the strings mExportSource, mTotalsView and mExportMode before
 * calling ExportGridToExcel, and ShownTotalsGrid maps mTotalsView to the grid in view. A
 * stock-book panel is built outside the client area and kept hidden.
 */
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal_stock.h"

#include "platform/fitstyle.h"
#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/controls.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Dates.h"
#include "shared/Amounts.h"
#include "shared/DataFiles.h"
#include <array>
#include "shared/Numbers.h"
#include "statistics/StatGrids.h"
#include "statistics/StatSheets.h"

#include "platform/ChartView.h"
#include <QHeaderView>
#include <QCloseEvent>
#include <QResizeEvent>

using namespace Module1;
using namespace controls;
using msgbox::Style;
using namespace statistics;

namespace {

// %1 takes the number of the failing step; the period totals pass 2.
const QString kTotalFailed = "システムエラーの為、集計作業を行う事が出来ませんでした。 T-%1";

// Widths of the totals grids in twips; the amount columns hold a month's
// sales in full.
const QList<int> kDayWidths{0, 1300, 450, 1100, 700, 700};
// The weekday and month grids share one layout: an empty column 0 of width 0, then the caption,
// amount, visits and guests.
const QList<int> kWeekdayWidths{0, 1000, 1100, 800, 800};
const QList<int> kMonthWidths{0, 1200, 1100, 800, 800};

// Plain digits without grouping; only Text3 shows a grouped amount.
QString num(qint64 v)
{
    return QString::number(v);
}

} // namespace

// Builds the controls, then connects the signals, then runs Form_Load, which moves and hides those
// controls.
FrmTotal::FrmTotal()
{
    setObjectName("FrmTotal");
    setWindowTitle("統計");
    resize(ui::tw(14760), ui::tw(8460));
    buildControls();
    connectHandlers();
    Form_Load();
}

void FrmTotal::buildControls()
{
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName("TabStrip1");
    TabStrip1->addTab("売上詳細");
    TabStrip1->addTab("売上集計");
    TabStrip1->setDrawBase(false);
    TabStrip1->setGeometry(ui::tw(120), ui::tw(120), ui::tw(14355), TabStrip1->sizeHint().height());
    // One page per tab of TabStrip1; Form_Load places both under the strip.
    for (int k = 0; k < 2; ++k)
        Frame1[k] = page(this, indexed("Frame1", k));

    // ---- 売上詳細
    QFrame* p0 = Frame1[0];
    DTP1 = datePicker(p0, "DTP1", ui::twRect(150, 240, 1845, 315));
    Label6 = label(p0, "Label6", "～", ui::twRect(2070, 270, 330, 315));
    Label6->setAlignment(Qt::AlignCenter);
    DTP2 = datePicker(p0, "DTP2", ui::twRect(2400, 240, 1845, 315));
    Command1 = button(p0, "Command1", "売上表示", ui::twRect(4320, 240, 1215, 855));
    Command4 = button(p0, "Command4", "エクセル\n出力", ui::twRect(5640, 240, 1215, 855));
    Label2 = label(p0, "Label2", "エクセル出力中しばらくお待ち下さい･･･", ui::twRect(6960, 240, 4935, 320));
    Check1 = checkBox(p0, "Check1", "金額0円のデータをエクセルに出力しない", ui::twRect(6960, 720, 3735, 375));
    Text1 = textBox(p0, "Text1", ui::twRect(12840, 300, 705, 360));
    Label1 = label(p0, "Label1", "件", ui::twRect(13620, 420, 300, 300));
    // The caption has the room up to the total's box, a little less than
    // it takes at the screen font.
    Label4 = label(p0, "Label4", "売上合計", ui::twRect(11040, 840, 870, 300));
    fitstyle::shrinkToFit(Label4);
    Text3 = textBox(p0, "Text3", ui::twRect(11910, 780, 1665, 360));
    Label5 = label(p0, "Label5", "円", ui::twRect(13620, 900, 300, 300));
    // The count box Text1 and the total box Text3 only show results, so both are read-only and
    // right-aligned.
    for (QLineEdit* t : {Text1, Text3}) {
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
    }
    TList1 = new FlexGrid(p0);
    TList1->setObjectName("TList1");
    TList1->setGeometry(ui::twRect(180, 1230, 13725, 5655));

    // ---- 売上集計
    QFrame* p1 = Frame1[1];
    DTP7 = datePicker(p1, "DTP7", ui::twRect(180, 330, 1845, 315));
    Label7 = label(p1, "Label7", "～", ui::twRect(2040, 360, 330, 315));
    Label7->setAlignment(Qt::AlignCenter);
    DTP8 = datePicker(p1, "DTP8", ui::twRect(2370, 330, 1845, 315));
    Command12 = button(p1, "Command12", "集計", ui::twRect(4320, 330, 1215, 855));
    Command13 = button(p1, "Command13", "エクセル\n出力", ui::twRect(5640, 330, 1215, 855));
    Label27 = label(p1, "Label27", "集計中・・・・", ui::twRect(180, 840, 1815, 315));
    TabStrip2 = new QTabBar(p1);
    TabStrip2->setObjectName("TabStrip2");
    TabStrip2->addTab("棒グラフ");
    TabStrip2->addTab("線グラフ");
    TabStrip2->setDrawBase(false);
    TabStrip2->setGeometry(ui::tw(120), ui::tw(1200), ui::tw(7575), TabStrip2->sizeHint().height());
    // The pointer array lets one loop put Picture2 on the bar-chart page Frame2[0] and Picture3 on
    // the line-chart page Frame2[1].
    ChartView** pictures[] = {&Picture2, &Picture3};
    for (int k = 0; k < 2; ++k) {
        Frame2[k] = page(p1, indexed("Frame2", k));
        *pictures[k] = chartPicture(Frame2[k], k == 0 ? "Picture2" : "Picture3", ui::twRect(60, 60, 7215, 4935));
    }
    List = new FlexGrid(p1);
    List->setObjectName("List");
    List->setGeometry(ui::twRect(7800, 240, 4755, 6585));
    List2 = new FlexGrid(p1);
    List2->setObjectName("List2");
    // These first positions do not last: ResetTotalsGrids stacks List, List2 and List3 on one
    // rectangle and shows one at a time.
    List2->setGeometry(ui::twRect(1800, 3960, 4335, 2055));
    List3 = new FlexGrid(p1);
    List3->setObjectName("List3");
    List3->setGeometry(ui::twRect(2400, 3480, 4335, 1695));
    for (FlexGrid* g : {TList1, List, List2, List3})
        compact(g);
    Command14 = button(p1, "Command14", "曜日別", ui::twRect(12680, 240, 1215, 855));
    Command15 = button(p1, "Command15", "月別", ui::twRect(12680, 1200, 1215, 855));

    // ---- stock book, outside the client area and hidden
    TList3 = new FlexGrid(this);
    TList3->setObjectName("TList3");
    TList4 = new FlexGrid(this);
    TList4->setObjectName("TList4");
    StockPanel = new StockBookPanel(this, "Frame1(4)", TList3, TList4);
    // An x of 19320 twips lies beyond the window's 14760-twip width, so the panel is out of view
    // even when shown.
    StockPanel->setGeometry(ui::twRect(19320, 1680, 14600, 7400));
}

void FrmTotal::connectHandlers()
{
    // currentChanged gives only the new index. The page being left therefore comes from
    // mCurrentTab1, and BeforeClick must run before Click overwrites it.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int chosen) {
        TabStrip1_BeforeClick(mCurrentTab1);
        TabStrip1_Click(chosen);
    });
    connect(TabStrip2, &QTabBar::currentChanged, this, [this](int chosen) {
        TabStrip2_BeforeClick(mCurrentTab2);
        TabStrip2_Click(chosen);
    });
    connect(Command1, &QPushButton::clicked, this, &FrmTotal::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmTotal::Command4_Click);
    connect(Command12, &QPushButton::clicked, this, &FrmTotal::Command12_Click);
    connect(Command13, &QPushButton::clicked, this, &FrmTotal::Command13_Click);
    connect(Command14, &QPushButton::clicked, this, &FrmTotal::Command14_Click);
    connect(Command15, &QPushButton::clicked, this, &FrmTotal::Command15_Click);
    // The stock panel's button is handled by this form, not by the panel.
    connect(StockPanel->Command9, &QPushButton::clicked, this, &FrmTotal::Command9_Click);
}

// ---------------------------------------------------------------- load and layout

void FrmTotal::Form_Load()
{
    ui::centreOnScreen(this);
    // These controls appear only while exporting or totalling, or after a first total.
    Check1->hide();
    Label2->hide();
    Command14->hide();
    Command15->hide();
    Label27->hide();

    // All four pickers start on today, so each page begins with a one-day range.
    const QDate today = clock_::today();
    for (QDateEdit* d : {DTP1, DTP2, DTP7, DTP8})
        d->setDate(today);

    // Every page onto the tab strip's client area, disabled; the first in front.
    const QRect tab1 = TabStrip1->geometry();
    for (int k = 0; k < 2; ++k) {
        // Each page sits just under the strip: its top is the strip's bottom + 1 and its height is
        // 7455 twips less the strip's height.
        Frame1[k]->setGeometry(tab1.left(), tab1.bottom() + 1, ui::tw(14355), ui::tw(7455) - tab1.height());
        Frame1[k]->setEnabled(false);
        Frame1[k]->hide();
    }
    Frame1[0]->setEnabled(true);
    Frame1[0]->show();
    Frame1[0]->raise();
    const QRect tab2 = TabStrip2->geometry();
    for (int k = 0; k < 2; ++k) {
        Frame2[k]->setGeometry(tab2.left(), tab2.bottom() + 1, ui::tw(7575), ui::tw(5655) - tab2.height());
        Frame2[k]->setEnabled(false);
        Frame2[k]->hide();
    }
    Frame2[0]->setEnabled(true);
    Frame2[0]->show();
    Frame2[0]->raise();

    TList1->clear();
    // The amount column holds the period's total in full (tens of millions).
    setHeader(TList1,
              {"", "日付", "曜", "伝票", "時間", "ID", "客名", "新･R", "追Pt", "利Pt", "受付者", "金額", "人数",
               "オーダー内容", "エリア"},
              {0, 1600, 450, 700, 750, 750, 2200, 650, 650, 650, 900, 1300, 650, 9000, 1500});
    // Column indexes count the empty column 0 of the header above: 4 is the time, 11 the amount,
    // 12 the guests.
    TList1->setColFormat(4, "##:##");
    TList1->setColFormat(11, "#,####");
    TList1->setColAlignment(1, Qt::AlignCenter);
    rightAlign(TList1, {3, 5, 8, 9, 11, 12});
    setHeader(List, {"", "日付", "曜", "金額", "来店", "人数"}, kDayWidths);
    rightAlign(List, {3, 4, 5});

    List2->hide();
    List3->hide();
    Text1->clear();
    Text3->clear();

    // The stock panel is reset and its two lists are set up here, but all three stay hidden.
    StockPanel->ResetForLoad();
    stockpanel::SetUpMenuCountList(TList3);
    stockpanel::SetUpUsageList(TList4);
    TList3->hide();
    TList4->hide();
    StockPanel->hide();
}

void FrmTotal::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmTotal::Form_Resize()
{
    // Sizes follow the window; a window too small for them (minimised)
    // leaves the controls as they are.
    const QRect outer = frameGeometry();
    // Each size takes fixed twip margins off the one above, in turn: tab strip, pages, detail
    // list, day list. The first negative one stops the rest, so a tiny window resizes the outer
    // controls and leaves the inner ones as they were.
    const int tabW = outer.width() - ui::tw(300);
    const int tabH = outer.height() - ui::tw(500);
    if (tabW < 0 || tabH < 0)
        return;
    TabStrip1->resize(tabW, TabStrip1->height());
    const int frameW = tabW - ui::tw(200);
    const int frameH = tabH - ui::tw(500);
    if (frameW < 0 || frameH < 0)
        return;
    for (QFrame* f : Frame1)
        f->resize(frameW, frameH);
    const int listW = frameW - ui::tw(300);
    const int listH = frameH - ui::tw(1500);
    if (listW < 0 || listH < 0)
        return;
    TList1->resize(listW, listH);
    const int dayH = frameH - ui::tw(500);
    if (dayH < 0)
        return;
    // Only the day list's height follows the window; its width and the weekday and month grids
    // stay fixed.
    List->resize(List->width(), dayH);
}

void FrmTotal::TabStrip1_BeforeClick(int leaving)
{
    // An index of -1 (no tab) or any index out of range is ignored.
    if (leaving >= 0 && leaving < 2) {
        Frame1[leaving]->setEnabled(false);
        Frame1[leaving]->hide();
    }
}

void FrmTotal::TabStrip1_Click(int chosen)
{
    // Stored even when out of range; the next BeforeClick then ignores it.
    mCurrentTab1 = chosen;
    if (chosen >= 0 && chosen < 2) {
        Frame1[chosen]->setEnabled(true);
        Frame1[chosen]->show();
        Frame1[chosen]->raise();
    }
}

void FrmTotal::TabStrip2_BeforeClick(int leaving)
{
    if (leaving >= 0 && leaving < 2) {
        Frame2[leaving]->setEnabled(false);
        Frame2[leaving]->hide();
    }
}

void FrmTotal::TabStrip2_Click(int chosen)
{
    mCurrentTab2 = chosen;
    if (chosen >= 0 && chosen < 2) {
        // The chart is drawn each time its tab is chosen, before its page is shown.
        DrawTotalsChart(chosen);
        Frame2[chosen]->setEnabled(true);
        Frame2[chosen]->show();
        Frame2[chosen]->raise();
    }
}

void FrmTotal::closeEvent(QCloseEvent* event)
{
    // The close is always accepted; nothing here keeps the window open.
    event->accept();
    unload();
}

// ---------------------------------------------------------------- sales list

void FrmTotal::Command1_Click()
{
    ui::beep();
    LoadOrderList();
}

void FrmTotal::LoadOrderList()
{
    // Everything is read before the grid changes, so a failure leaves the
    // list as it was.
    statistics::SalesList list;
    try {
        list = statistics::salesList(DataFile("USE.dat"), DTP1->date(), DTP2->date());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラー　（T-01)", Style::Critical, msgbox::kSystemError, this);
        return;
    }

    // The rows stay plain data under the heading row; the total row is the
    // grid's own.
    const int n = list.rows.rows();
    {
        FlexGrid::BulkFill bulk(TList1);
        // Cutting to the heading row and then growing to two drops the old body and leaves one
        // empty row. InsertBody puts the n order rows before that row, so it becomes the total row
        // at n + 1: 30 orders fill rows 1 to 30 and the total goes in row 31.
        TList1->setRows(1);
        TList1->setRows(2);
        TList1->InsertBody(1, std::move(list.rows));
        // Deleted orders stay listed and count in nothing.
        Text1->setText(QString::number(list.counted));
        Text3->setText(amounts::Grouped(list.amount));
        const int t = n + 1;
        TList1->setTextMatrix(t, kSaleKind, "合計");
        TList1->setTextMatrix(t, kSalePointsAdded, num(list.pointsAdded));
        TList1->setTextMatrix(t, kSalePointsUsed, num(list.pointsUsed));
        TList1->setTextMatrix(t, kSaleAmount, num(list.amount));
        TList1->setTextMatrix(t, kSaleGuests, num(list.guests));
        colourRow(TList1, t, kSaleKind, kSaleGuests, kListTotal);
    }
    // The last order row; with no orders it is 0 and the total sits in row 1.
    mLastDataRow = n;
    mDeletedRows.clear();
    // list.deleted holds 0-based indexes into the rows; adding 1 for the heading row gives grid
    // rows, so the first order is row 1.
    for (int i : list.deleted)
        mDeletedRows << i + 1;
}

// ---------------------------------------------------------------- period totals

void FrmTotal::ResetTotalsGrids()
{
    // Rebuilds the three grids' headings and stacks them on one rectangle with only the day list
    // shown, so every new total starts from the day view.
    setHeader(List, {"", "日付", "曜", "金額", "来店", "人数"}, kDayWidths);
    rightAlign(List, {3, 4, 5});
    setHeader(List2, {"", "曜", "金額", "来店", "人数"}, kWeekdayWidths);
    setHeader(List3, {"", "月", "金額", "来店", "人数"}, kMonthWidths);
    rightAlign(List2, {2, 3, 4});
    rightAlign(List3, {2, 3, 4});
    for (FlexGrid* g : {List, List2, List3})
        g->setGeometry(ui::twRect(7920, 240, 4365, 6585));
    List->show();
    List2->hide();
    List3->hide();
}

// Returns the totals page to empty after a failed read: no counts, no view, no chart book and
// blank pictures, so these match the empty grids.
void FrmTotal::ClearTotals()
{
    ResetTotalsGrids();
    mDayRowCount = 0;
    mMonthRow = 0;
    mDayChartCols = 0;
    mTotalsView.clear();
    mTotalsReady = false;
    mChartBook.reset();
    mChartPending = {};
    Picture2->clear();
    Picture3->clear();
}

void FrmTotal::Command12_Click()
{
    ui::beep();
    // The weekday and month buttons appear only once a total has been asked for.
    Command14->show();
    Command15->show();
    ResetTotalsGrids();
    Label27->show();
    // repaint draws the label now, because the read below runs before control returns to the event
    // loop.
    Label27->repaint();
    mExportSource = "0";
    // mTotalsView "1" is the day grid, "2" the weekday grid and "3" the month grid, as
    // ShownTotalsGrid maps them.
    mTotalsView = "1";
    mExportMode = "0";
    mDayRowCount = 0;
    mDayChartCols = 0;
    // Set true again only after all three grids are filled, so it marks a complete read.
    mTotalsReady = false;
    // One read of the day totals; the weekday and month grids are folded
    // from it, so the three always agree.
    QVector<statistics::DayTotal> days;
    try {
        days = statistics::TotalsByDay(DataFile("USE.dat"), DTP7->date(), DTP8->date());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(kTotalFailed.arg(2), Style::Exclamation, msgbox::kSystemError, this);
        // The failed read also resets the grids, counters and charts, so no figures from an
        // earlier range remain.
        ClearTotals();
        Label27->hide();
        return;
    }
    TotalByDay(days);
    TotalByWeekday(statistics::WeekdayTotals(days));
    TotalByMonth(statistics::MonthTotals(days));
    mTotalsReady = true;
    ExportGridToExcel();
    Label27->hide();
}

void FrmTotal::TotalByDay(const QVector<statistics::DayTotal>& days)
{
    const int n = int(days.size());
    FlexGrid::BulkFill bulk(List);
    List->setRows(1);
    // Rows are the heading, one per day and a total at n + 1; setRows(1) first drops the old body.
    // A seven-day range fills rows 1 to 7 and puts the total in row 8.
    List->setRows(n + 2);
    statistics::Totals sum;
    for (int i = 0; i < n; ++i) {
        const int r = i + 1;
        const QString day = days[i].day.toString("yyyy/MM/dd");
        const QString weekday = dates::WeekdayChar(days[i].day);
        const statistics::Totals& t = days[i].totals;
        // Column 0 takes the first seven characters of the date text, its year and month.
        List->setTextMatrix(r, 0, day.left(7));
        List->setTextMatrix(r, 1, day);
        List->setTextMatrix(r, 2, weekday);
        List->setTextMatrix(r, 3, num(t.sales));
        List->setTextMatrix(r, 4, num(t.orders));
        List->setTextMatrix(r, 5, num(t.guests));
        // Only Saturday and Sunday rows are coloured; weekdays keep the grid's own colour.
        if (weekday == "土")
            colourRow(List, r, 1, 5, kSaturday);
        else if (weekday == "日")
            colourRow(List, r, 1, 5, kSunday);
        sum += t;
    }
    mDayRowCount = n;
    // Non-zero only while a filled day grid stands; ClearTotals and Command12 set it back to 0.
    mDayChartCols = 4;
    const int t = n + 1;
    List->setTextMatrix(t, 1, "合計");
    List->setTextMatrix(t, 3, num(sum.sales));
    List->setTextMatrix(t, 4, num(sum.orders));
    List->setTextMatrix(t, 5, num(sum.guests));
    colourRow(List, t, 1, 5, kListTotal);
    editableFigures(List);
}

void FrmTotal::TotalByWeekday(const std::array<statistics::Totals, 7>& week)
{
    FlexGrid::BulkFill bulk(List2);
    setHeader(List2, {"", "曜", "金額", "来店", "人数"}, kWeekdayWidths);
    // Nine rows: the heading, seven weekdays and the total in row 8.
    List2->setRows(9);
    statistics::Totals sum;
    for (int w = 0; w < 7; ++w) {
        const int r = w + 1;
        // Array index w is shown as WeekdayName(w + 1), so the array follows that function's order
        // from 1 to 7.
        List2->setTextMatrix(r, 1, dates::WeekdayName(w + 1));
        List2->setTextMatrix(r, 2, num(week[size_t(w)].sales));
        List2->setTextMatrix(r, 3, num(week[size_t(w)].orders));
        List2->setTextMatrix(r, 4, num(week[size_t(w)].guests));
        sum += week[size_t(w)];
    }
    List2->setTextMatrix(8, 1, "合計");
    List2->setTextMatrix(8, 2, num(sum.sales));
    List2->setTextMatrix(8, 3, num(sum.orders));
    List2->setTextMatrix(8, 4, num(sum.guests));
    // Rows 6 and 7 are coloured as Saturday and Sunday, so week[5] and week[6] are expected to
    // hold those days.
    colourRow(List2, 6, 1, 4, kSaturday);
    colourRow(List2, 7, 1, 4, kSunday);
    colourRow(List2, 8, 1, 4, kViewTotal);
    editableFigures(List2);
}

void FrmTotal::TotalByMonth(const QVector<statistics::MonthTotal>& months)
{
    const int n = int(months.size());
    FlexGrid::BulkFill bulk(List3);
    setHeader(List3, {"", "月", "金額", "来店", "人数"}, kMonthWidths);
    // The heading, one row per month and a total; with no months the total lands in row 1.
    List3->setRows(n + 2);
    statistics::Totals sum;
    for (int i = 0; i < n; ++i) {
        const int r = i + 1;
        List3->setTextMatrix(r, 1, months[i].month);
        List3->setTextMatrix(r, 2, num(months[i].totals.sales));
        List3->setTextMatrix(r, 3, num(months[i].totals.orders));
        List3->setTextMatrix(r, 4, num(months[i].totals.guests));
        sum += months[i].totals;
    }
    // Kept so other code can find the month total row without scanning.
    mMonthRow = n + 1;
    List3->setTextMatrix(mMonthRow, 1, "合計");
    List3->setTextMatrix(mMonthRow, 2, num(sum.sales));
    List3->setTextMatrix(mMonthRow, 3, num(sum.orders));
    List3->setTextMatrix(mMonthRow, 4, num(sum.guests));
    colourRow(List3, mMonthRow, 1, 4, kViewTotal);
    editableFigures(List3);
}

void FrmTotal::Command14_Click()
{
    List->hide();
    List3->hide();
    List2->show();
    // Switches to the weekday grid filled by the last Command12 without reading the file again.
    mExportSource = "0";
    mTotalsView = "2";
    Label27->show();
    ExportGridToExcel();
    Label27->hide();
}

void FrmTotal::Command15_Click()
{
    List->hide();
    List2->hide();
    List3->show();
    mExportSource = "0";
    // Same as Command14_Click, but for the month grid.
    mTotalsView = "3";
    Label27->show();
    ExportGridToExcel();
    Label27->hide();
}

FlexGrid* FrmTotal::ShownTotalsGrid() const
{
    if (mTotalsView == "1")
        return List;
    if (mTotalsView == "2")
        return List2;
    if (mTotalsView == "3")
        return List3;
    // An empty or unknown mTotalsView, as after ClearTotals, gives null; callers must check it.
    return nullptr;
}
