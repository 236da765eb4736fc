// The statistics screen's spreadsheet exports and the charts drawn from them.
#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/WorkbookChart.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/spreadsheet.h"
#include "platform/ui.h"
#include "shared/Numbers.h"
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal_stock.h"
#include "statistics/StatGrids.h"
#include "statistics/StatSheets.h"

#include "platform/ChartView.h"
#include "platform/scratchbook.h"
#include <QFile>
#include <QProgressDialog>
#include <utility>

using msgbox::Style;
using namespace statistics;

namespace {

const QString kChartFailed = "システムエラーの為、グラフの所得が行われませんでした。E2";
// The month view's months: a date (the month's first day) shown 2026/12.
const QString kMonthFormat = "yyyy/mm";

// A progress window for a long copy: it appears only when the work takes
// longer than half a second.
class Progress {
public:
    Progress(QWidget* owner, const QString& text, int steps) : m_dialog(text, QString(), 0, steps, owner)
    {
        m_dialog.setWindowTitle("統計");
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setCancelButton(nullptr);
        m_dialog.setValue(0);
    }
    void step(int i)
    {
        if ((i & 255) == 0)
            m_dialog.setValue(i);
    }

private:
    QProgressDialog m_dialog;
};

// The sales list sheet's mark of a deleted order's row, in the column after
// the list's own, and that column's heading.
const QString kDeletedMark = QStringLiteral("削除");
constexpr int kDeletedColumn = 15;

// A column's total over sheet rows 3 to last. Without deleted orders it is
// the column's subtotal. With them, each row's own subtotal (0 for a row a
// filter hides) is added where the row carries no deletion mark: the mark
// travels with its row, so the total stays right whatever the rows' order
// and filter. The result stored with the formula is the total as listed.
void setTotalLeavingOut(xl::Range cell, const QString& col, const QString& last, bool anyDeleted, double total)
{
    const QString range = col + "3:" + col + last;
    if (!anyDeleted) {
        cell.setFormula("=SUBTOTAL(9," + range + ")", total);
        return;
    }
    const QString mark = xl::columnName(kDeletedColumn);
    cell.setFormula(QString("=SUMPRODUCT(SUBTOTAL(9,OFFSET(%1,ROW(%2)-ROW(%1),0)),--(%3<>\"%4\"))")
                        .arg(col + "3", range, mark + "3:" + mark + last, kDeletedMark),
                    total);
}

} // namespace

std::unique_ptr<xl::Workbook> FrmTotal::TotalsWorkbook(bool lineChart) const
{
    FlexGrid* grid = ShownTotalsGrid();
    if (!grid || !mTotalsReady)
        throw xl::Error("no totals to export");
    // Rows and columns copied, and the chart's source, per view.
    int lastRow = 0, lastCol = 4, chartRow = 0, categoryCols = 1;
    if (grid == List) {
        lastRow = mDayRowCount + 1;
        lastCol = mDayChartCols + 1;
        chartRow = mDayRowCount + 1;
        categoryCols = 2; // date and weekday
    } else if (grid == List2) {
        lastRow = 8;
        chartRow = 8;
    } else {
        lastRow = mMonthRow;
        chartRow = mMonthRow;
    }

    auto book = std::make_unique<xl::Workbook>();
    xl::Worksheet& ws = book->addWorksheet();
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 1; c <= lastCol; ++c) {
            const QString text = grid->TextMatrix(r, c);
            // A month of the month view ("2026/12") is a date, its first
            // day shown as the month, as the day view's days are dates.
            const QDate month = grid == List3 && r > 0 && c == 1
                                    ? QDate::fromString(text.trimmed() + "/01", "yyyy/MM/dd")
                                    : QDate();
            if (month.isValid())
                ws.cells(r + 1, c).setNumberFormat(kMonthFormat).setDate(month);
            else
                ws.cells(r + 1, c).setTyped(text);
        }
    }
    ws.columns(1).setColumnWidth(10.8);

    const xl::Area source{1, 1, chartRow, grid == List ? mDayChartCols : 4};
    const xl::Chart chart =
        chartOf(source, categoryCols, lineChart ? xl::Chart::Type::LineMarkers : xl::Chart::Type::Column);
    if (!chart.series.isEmpty())
        ws.addChart(chart);
    return book;
}

// Both pictures draw the chart of the workbook's sheet, as bars and as
// lines: the one on view at once, the other when its tab is chosen.
void FrmTotal::ShowTotalsChart(std::shared_ptr<const xl::Workbook> book)
{
    mChartBook = std::move(book);
    mChartPending = {true, true};
    DrawTotalsChart(mCurrentTab2);
}

void FrmTotal::DrawTotalsChart(int tab)
{
    if (tab < 0 || tab > 1 || !mChartBook || !mChartPending[size_t(tab)])
        return;
    mChartPending[size_t(tab)] = false;
    const xl::Worksheet& ws = mChartBook->sheet(0);
    xl::Chart chart = ws.charts().isEmpty() ? xl::Chart() : ws.charts().first();
    const bool line = tab == 1;
    chart.type = line ? xl::Chart::Type::LineMarkers : xl::Chart::Type::Column;
    (line ? Picture3 : Picture2)->setData(xl::toChartData(ws, chart));
    if (!mChartPending[0] && !mChartPending[1])
        mChartBook.reset();
}

void FrmTotal::ExportGridToExcel()
{
    try {
        if (mExportSource == "3") {
            SaveAndOpen(*StockPanel->StockWorkbook(), "在庫");
            return;
        }
        if (mExportSource != "0")
            return;
        if (mExportMode == "0") {
            // One workbook per run: it draws both charts and is kept.
            const std::shared_ptr<const xl::Workbook> book = TotalsWorkbook(true);
            ShowTotalsChart(book);
            SaveScratchInBackground(book);
        } else {
            static const char* const stems[] = {"売上集計_日別", "売上集計_曜日別", "売上集計_月別"};
            const std::unique_ptr<xl::Workbook> book = TotalsWorkbook(true);
            SaveAndOpen(*book, QString::fromUtf8(stems[mTotalsView.toInt() - 1]));
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(spreadsheet::failureText(kChartFailed, e), Style::Exclamation, msgbox::kSystemError, this);
    }
}

// The charts are on screen before the workbook is written: it is written
// by the scratch workbook's writer, and the screen hears of a failure when
// it is done.
void FrmTotal::SaveScratchInBackground(std::shared_ptr<const xl::Workbook> book)
{
    WaitForScratch();
    scratchbook::saveLater(std::move(book), [this](const QString& failure) {
        {
            const std::lock_guard<std::mutex> lock(mScratchMutex);
            mScratchResult = failure;
        }
        QMetaObject::invokeMethod(this, [this] { ScratchWritten(); }, Qt::QueuedConnection);
    });
}

// Tells a failed write (the writer logged it), once.
void FrmTotal::ScratchWritten()
{
    std::optional<QString> failure;
    {
        const std::lock_guard<std::mutex> lock(mScratchMutex);
        failure = std::exchange(mScratchResult, std::nullopt);
    }
    if (failure && !failure->isEmpty())
        msgbox::show(kChartFailed, Style::Exclamation, msgbox::kSystemError, this);
}

void FrmTotal::WaitForScratch()
{
    scratchbook::wait();
    ScratchWritten();
}

FrmTotal::~FrmTotal()
{
    // A write still going reaches this screen when it ends: it ends first.
    // No box is shown for a screen that is gone (the writer logged it).
    scratchbook::wait();
}

void FrmTotal::Command13_Click()
{
    ui::beep();
    mExportMode = "1";
    mExportSource = "0";
    ExportGridToExcel();
    mExportMode = "0";
}

void FrmTotal::Command9_Click()
{
    ui::beep();
    mExportSource = "3";
    mExportMode = "1";
    ExportGridToExcel();
    mExportMode = "0";
}

void FrmTotal::Command4_Click()
{
    ui::beep();
    Label2->show();
    Label2->repaint();
    mExportSource = "4";
    mExportMode = "1";
    ExportOrderListToExcel();
    mExportMode = "0";
    Label2->hide();
}

std::unique_ptr<xl::Workbook> FrmTotal::OrderListWorkbook() const
{
    static const double widths[] = {10.8, 5.75, 6, 6.5, 6.5, 15.88, 6.5, 6.38, 6.38, 5.38, 9.5, 5.75, 25.25, 9.88};
    // Columns that hold names and texts: never read as numbers or dates.
    static const int textColumns[] = {2, 6, 7, 10, 13, 14};

    auto book = std::make_unique<xl::Workbook>();
    xl::Worksheet& ws = book->addWorksheet();
    for (int c = 1; c <= 14; ++c)
        ws.columns(c).setColumnWidth(widths[c - 1]);

    const int last = std::min(mLastDataRow, TList1->Rows() - 1);
    Progress progress(const_cast<FrmTotal*>(this), "エクセル出力中しばらくお待ち下さい･･･", last);
    double sums[15] = {};
    bool anyDeleted = false;
    auto nextDeleted = mDeletedRows.cbegin(); // ascending, as the rows
    int sheetRow = 2;
    for (int r = 0; r <= last; ++r) {
        progress.step(r);
        const bool deleted = nextDeleted != mDeletedRows.cend() && *nextDeleted == r;
        if (deleted)
            ++nextDeleted;
        if (r > 0 && Check1->isChecked() && numbers::Val(TList1->TextMatrix(r, 11)) == 0)
            continue;
        // A deleted order is copied as listed, with its note and the mark
        // of its row, and adds to no total.
        const bool counted = r > 0 && !deleted;
        if (r > 0 && !counted) {
            ws.cells(sheetRow, kDeletedColumn).setText(kDeletedMark);
            anyDeleted = true;
        }
        for (int c = 1; c <= 14; ++c) {
            const QString text = TList1->TextMatrix(r, c);
            if (r == 0 || std::find(std::begin(textColumns), std::end(textColumns), c) != std::end(textColumns))
                ws.cells(sheetRow, c).setText(text);
            else
                ws.cells(sheetRow, c).setTyped(text);
            if (counted)
                sums[c] += numbers::Val(text);
        }
        ws.rows(sheetRow).setRowHeight(16);
        ++sheetRow;
    }

    // The marks' column joins the filtered table only when a deleted order
    // is listed, so that a sort moves each mark with its row.
    if (anyDeleted) {
        ws.cells(2, kDeletedColumn).setText(kDeletedMark);
        ws.columns(kDeletedColumn).setColumnWidth(5.75);
    }
    const QString n = QString::number(mLastDataRow + 2);
    for (int c : {8, 9, 11, 12})
        setTotalLeavingOut(ws.cells(1, c), xl::columnName(c), n, anyDeleted, sums[c]);
    ws.setAutoFilter({2, 1, std::max(2, sheetRow - 1), anyDeleted ? kDeletedColumn : 14});

    xl::PageSetup& page = ws.pageSetup();
    const double pointsPerCm = 72 / 2.54;
    page.landscape = false;
    page.leftMargin = 0;
    page.rightMargin = 0;
    page.topMargin = 0;
    page.bottomMargin = 0.5 * pointsPerCm;
    page.headerMargin = 1.0 * pointsPerCm;
    page.footerMargin = 1.0 * pointsPerCm;
    return book;
}

void FrmTotal::ExportOrderListToExcel()
{
    try {
        const std::unique_ptr<xl::Workbook> book = OrderListWorkbook();
        SaveAndOpen(*book, "売上詳細");
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(spreadsheet::failureText(kExportFailed, e), Style::Exclamation, msgbox::kSystemError, this);
    }
}

void FrmTotal::SaveAndOpen(const xl::Workbook& book, const QString& stem)
{
    const spreadsheet::Handed handed = spreadsheet::saveAndOpen(book, stem);
    mLastExportFile = handed.path;
    if (handed.opened != desktop::Opened::Yes)
        msgbox::show(spreadsheet::notOpenedText(handed), Style::Information, msgbox::kAppTitle, this);
}
