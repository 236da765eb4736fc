// The statistics screen "統計": on the page "売上詳細" the orders of a period
// one by one with their count and sales total; on the page "売上集計" the
// valid orders of a period totalled per day, weekday and month, charted as
// columns and as lines. Every grid can be exported to a spreadsheet, which
// is saved in the documents folder and opened with the desktop's program.
//
// Each result grid keeps its own row count, so an export after another view
// always copies the rows of the grid it exports.
#pragma once

#include "platform/Form.h"
#include "statistics/SalesQueries.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <array>
#include <mutex>
#include <optional>
#include <memory>

class FlexGrid;
class ChartView;
class StockBookPanel;
namespace xl {
class Workbook;
}

class FrmTotal : public QWidget, public DefaultInstance<FrmTotal> {
    Q_OBJECT
public:
    FrmTotal();
    ~FrmTotal() override;

    QTabBar* TabStrip1;
    std::array<QFrame*, 2> Frame1{}; // pages 売上詳細, 売上集計

    // ---- page 売上詳細
    QDateEdit *DTP1, *DTP2;
    QLabel* Label6;
    QPushButton* Command1; // list
    QPushButton* Command4; // export the list
    QLabel* Label2;        // busy label of the export
    QCheckBox* Check1;     // leave out orders of 0 yen (kept hidden)
    QLineEdit *Text1, *Text3;
    QLabel *Label1, *Label4, *Label5;
    FlexGrid* TList1;

    // ---- page 売上集計
    QDateEdit *DTP7, *DTP8;
    QLabel* Label7;
    QPushButton* Command12; // total
    QPushButton* Command13; // export the shown totals
    QLabel* Label27;        // busy label
    QTabBar* TabStrip2;     // 棒グラフ, 線グラフ
    std::array<QFrame*, 2> Frame2{};
    ChartView *Picture2, *Picture3; // column chart, line chart
    FlexGrid *List, *List2, *List3;  // day, weekday, month totals
    QPushButton *Command14, *Command15; // weekday view, month view

    // ---- stock book, kept hidden, with its work lists
    StockBookPanel* StockPanel = nullptr; // Frame1(4)
    FlexGrid *TList3, *TList4;

    // ---- state
    int mLastDataRow = 0;    // orders in the sales list
    QList<int> mDeletedRows; // the sales list's rows of deleted orders
    int mDayRowCount = 0;    // day rows of List
    int mMonthRow = 0;       // index of List3's 合計 row
    int mDayChartCols = 0;   // last column of List that the chart uses
    QString mExportMode = "0";   // "0" chart on screen, "1" workbook for the user
    QString mExportSource;       // "0" a totals grid, "3" the stock list, "4" the sales list
    QString mTotalsView;         // "1" day, "2" weekday, "3" month; "" before the first totalling
    bool mTotalsReady = false;   // the three totals grids hold a complete totalling

    // ---- handlers
    void Form_Load();
    void Form_Resize();
    void TabStrip1_BeforeClick(int leaving);
    void TabStrip1_Click(int chosen);
    void TabStrip2_BeforeClick(int leaving);
    void TabStrip2_Click(int chosen);

    void Command1_Click();
    void LoadOrderList();

    void Command12_Click();
    void Command14_Click();
    void Command15_Click();
    // The three grids filled from the day totals read once by 集計.
    void TotalByDay(const QVector<statistics::DayTotal>& days);
    void TotalByWeekday(const std::array<statistics::Totals, 7>& week);
    void TotalByMonth(const QVector<statistics::MonthTotal>& months);

    void Command4_Click();
    void Command13_Click();
    void Command9_Click(); // the stock book's export
    void ExportGridToExcel();
    void ExportOrderListToExcel();

    // The workbook of the shown totals grid with its chart, as exported.
    // Throws xl::Error when no totals grid has been filled.
    std::unique_ptr<xl::Workbook> TotalsWorkbook(bool lineChart) const;
    // The sales-list sheet as exported.
    std::unique_ptr<xl::Workbook> OrderListWorkbook() const;
    // Chart runs leave their workbook as the scratch workbook
    // (platform/scratchbook), written off the screen's thread while the
    // staff look at the charts; a failure is logged and shown once it is
    // known. Waits until it is written (or failed) and its failure, if any,
    // shown.
    void WaitForScratch();
    // The file the last export saved and opened.
    QString LastExportFile() const { return mLastExportFile; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void ResetTotalsGrids();
    FlexGrid* ShownTotalsGrid() const;
    void ClearTotals();
    void ShowTotalsChart(std::shared_ptr<const xl::Workbook> book);
    // The chart of a tab of TabStrip2 (0 bars, 1 lines) drawn from the last
    // chart run's workbook, unless it is drawn already.
    void DrawTotalsChart(int tab);
    void SaveAndOpen(const xl::Workbook& book, const QString& stem);

    void SaveScratchInBackground(std::shared_ptr<const xl::Workbook> book);
    void ScratchWritten();

    QString mLastExportFile;
    // The workbook the charts are drawn from while one of them waits for
    // its tab, and which of them wait.
    std::shared_ptr<const xl::Workbook> mChartBook;
    std::array<bool, 2> mChartPending{};
    // How the last scratch workbook's write ended, until it is told: its
    // failure's text, empty when written. Set on the writing thread.
    std::mutex mScratchMutex;
    std::optional<QString> mScratchResult;
    int mCurrentTab1 = 0;
    int mCurrentTab2 = 0;
};
