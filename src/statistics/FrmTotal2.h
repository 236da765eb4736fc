// The rankings screen "時間別・メニュー別・エリア別集計": four pages, each a
// period, a run, an export and one result grid closed by a "合計" row:
//   1 メニューランキング  order lines by menu, most sold first, with a chart
//   2 顧客ランキング      order-log rows by customer, most visits first
//   3 時間別（利用人数）  guests per hour of the business day, new and repeat
//   4 エリア別集計        order-log rows and sales per delivery area
// An export copies its page's grid, as that page's own latest run left it,
// into a workbook saved in the documents folder and opened for the user.
#pragma once

#include "platform/Form.h"

#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVector>
#include <array>
#include <memory>
#include <source_location>

class FlexGrid;
class ChartView;
namespace xl {
class Workbook;
}

class FrmTotal2 : public QWidget, public DefaultInstance<FrmTotal2> {
    Q_OBJECT
public:
    FrmTotal2();

    // Which grid an export copies.
    enum ExportGrid { MenuGrid = 1, HourGrid = 2, AreaGrid = 3, CustomerGrid = 7 };

    QTabBar* TabStrip1;
    std::array<QFrame*, 4> Frame2{};

    // ---- メニューランキング
    QDateEdit *DTP3, *DTP4;
    QPushButton *Command3, *Command4; // run, export
    QLabel* Label26;
    FlexGrid* TList2;
    QGroupBox* Frame4;
    ChartView* Picture1;

    // ---- 顧客ランキング
    QDateEdit *DT2, *DT1;
    QPushButton *Command7, *Command8;
    QLabel* Label6;
    FlexGrid* KLIST;

    // ---- 時間別（利用人数）
    QDateEdit *DTP1, *DTP2;
    QPushButton *Command5, *Command6;
    QLabel* Label5;
    FlexGrid* List;

    // ---- エリア別集計
    QDateEdit *DTP5, *DTP6;
    QPushButton *Command1, *Command2;
    QLabel* Label1;
    FlexGrid* AList;

    // What an export copies of a grid: rows 0 to lastRow (its "合計" row),
    // columns 1 to width. lastRow 0: no run has filled the grid yet.
    struct Extent {
        int lastRow = 0;
        int width = 0;
    };

    // ---- state
    int mExportGrid = MenuGrid;
    int mExportVisible = 0; // 1 while an export button runs
    Extent mMenuExtent, mCustomerExtent, mHourExtent, mAreaExtent;
    QVector<QString> mHourList; // hour text of each hour column, by column

    // ---- handlers
    void Form_Load();
    void Form_Resize();
    void TabStrip1_BeforeClick(int leaving);
    void TabStrip1_Click(int chosen);

    void Command3_Click(); // menu ranking
    void Command7_Click(); // customer ranking
    void Command5_Click(); // guests per hour
    void Command1_Click(); // area totals
    void Command4_Click(); // exports: menu,
    void Command8_Click(); // customer,
    void Command6_Click(); // hour
    void Command2_Click(); // and area grid

    // The runs read the period first and then replace their grid, so a
    // failure (shown in a message) leaves the grid and its extent as they
    // were; each gives whether it filled its grid.
    bool MenuRanking();
    bool CustomerRanking();
    bool PersonsByHour();
    bool AreaTotals();
    void ExportGridToExcel();

    // The workbook of the grid named by mExportGrid, as exported (the menu
    // grid with its chart); nullptr when no run has filled that grid.
    std::unique_ptr<xl::Workbook> GridWorkbook() const;
    // The file the last export saved and opened.
    QString LastExportFile() const { return mLastExportFile; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void ResetMenuGrid();
    void ResetCustomerGrid();
    void ResetHourGrid(int cols);
    void ResetAreaGrid();
    void ShowMenuChart(const xl::Workbook& book);
    void ExportButton(ExportGrid grid);
    // Logs the failure under where it was caught and shows the run's message.
    void RunFailed(const std::exception& e, std::source_location where = std::source_location::current());

    QString mLastExportFile;
    int mCurrentTab = 0;
};
