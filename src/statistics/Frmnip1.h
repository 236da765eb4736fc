// The menu-by-hour screen "メニュー・時間別集計", which no other screen
// opens. Page "時間別（メニュー）" counts the order lines of each menu in
// each hour of the business day over a period, with row and column totals;
// page "メニュー" sums each menu's quantity and amount over a period (lines
// of order type 0 only) and charts the quantities as columns and as lines.
// Each page exports its grid to a spreadsheet; the day sales sheet
// "全日売上計算表" is written from the hour grid on request.
#pragma once

#include "platform/Form.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QVector>
#include <array>
#include <memory>

class FlexGrid;
class ChartView;
namespace xl {
class Workbook;
}
namespace statistics {
struct HourFigure;
struct MenuFigures;
} // namespace statistics

class Frmnip1 : public QWidget, public DefaultInstance<Frmnip1> {
    Q_OBJECT
public:
    Frmnip1();

    QTabBar* TabStrip1; // 時間別（メニュー）, メニュー
    std::array<QFrame*, 2> Frame2{};

    // ---- 時間別（メニュー）
    QDateEdit *DTP1, *DTP2;
    QLabel* Label4; // ～
    QPushButton *Command5, *Command6; // count, export
    FlexGrid* List;
    QLabel* Label1; // instructions
    QLabel* Label5; // busy label, never shown

    // ---- メニュー
    QDateEdit *DTP3, *DTP4;
    QLabel* Label9; // ～
    QPushButton *Command3, *Command4; // total, export
    FlexGrid* TList2;
    QTabBar* TabStrip3; // 棒グラフ, 線グラフ
    std::array<QFrame*, 2> Frame4{};
    ChartView *Picture1, *Picture4; // column chart, line chart
    QLabel* Label26;

    // ---- state
    QVector<QString> mHourList; // hour text of each hour column, by column
    int mLastRow = 0;
    int mLastCol = 0;
    int mExportGrid = 1;   // 1 TList2, 2 List
    int mExportMode = 0;   // 0 charts on screen, 1 workbook for the user
    int mListLastRow = 0;  // List's 合計 row; 0 before the first count
    int mListLastCol = 0;  // List's 合計 column
    int mTotalsLastRow = 0; // TList2's 合計 row; 0 before the first totals

    // ---- handlers
    void Form_Load();
    void TabStrip1_BeforeClick(int leaving);
    void TabStrip1_Click(int chosen);
    void TabStrip3_BeforeClick(int leaving);
    void TabStrip3_Click(int chosen);
    void Command5_Click();
    void Command6_Click();
    void Command3_Click();
    void Command4_Click();

    // The steps of a count, on what has been read for it.
    void SetupHourRows(const QStringList& hours);
    void LoadPeriodMenus(const QVector<QString>& menus);
    void CountMenusByHour(const std::array<QVector<statistics::HourFigure>, 24>& lines);
    // Reads and fills the period totals; false (after its message) when
    // they cannot be read, the grid left as it was.
    bool TotalMenusForPeriod();
    void ExportListToExcel();

    // The workbook of the grid named by mExportGrid as exported, the menu
    // totals with their chart of the given type. Throws xl::Error when that
    // grid has not been filled.
    std::unique_ptr<xl::Workbook> ListWorkbook(bool lineChart) const;
    // The day sales sheet of the hour grid as its last count left it.
    // Throws xl::Error before the first count.
    std::unique_ptr<xl::Workbook> DaySalesWorkbook() const;
    // Writes the day sales sheet and opens it; one that is not opened is
    // told where it was saved, one that cannot be written (or has no count
    // to be written from) is told as a failure with its cause.
    void BuildDaySalesSheet();
    QString LastExportFile() const { return mLastExportFile; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void ResetHourGrid(int cols);
    void ResetTotalsGrid();
    void ShowInstructions();
    // Saves the workbook in the documents folder and opens it; one that is
    // not opened is told where it was saved. Throws spreadsheet::SaveError.
    void HandOver(const xl::Workbook& book, const QString& stem);

    QString mLastExportFile;
    int mCurrentTab1 = 0;
    int mCurrentTab3 = 0;
};
