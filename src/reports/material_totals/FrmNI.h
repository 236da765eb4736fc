// The material totals screen "材料集計": the valid orders of one day, a
// period or every day of a month by hour band, the menus sold with their
// categories and the materials they use; the month run ends in the monthly
// report sheet, and "エクセルへ出力" writes the daily report sheet from the
// lists as the last run left them (the lists may be typed over first).
//
// Only the second edition opens it, from the main menu's daily report
// button. The lists are grids; the hidden work grids show the run's working
// data (menus with their materials, the recipes, the menu categories, the
// month tables), which the screen keeps as plain data.
#pragma once

#include "platform/Form.h"
#include "reports/material_totals/MaterialTotals.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <array>
#include <functional>

class FlexGrid;
namespace xl {
class Workbook;
}

class FrmNI : public QWidget, public DefaultInstance<FrmNI> {
    Q_OBJECT
public:
    FrmNI();

    QTabBar* TabStrip1;
    std::array<QFrame*, 3> Frame1{}; // 一日単位, 期間を指定, 月報
    QCalendarWidget* View1;
    QDateEdit *DTP1, *DTP2;
    std::array<QLabel*, 1> Label1{}; // "～"
    QComboBox* Combo1;
    QGroupBox* Frame2;
    std::array<QPushButton*, 2> Command1{}; // 集計開始, エクセルへ出力
    QLabel* Label2;                         // busy label
    std::array<QLabel*, 4> Label3{};        // list titles (element 1 unused)
    FlexGrid *List1, *List2, *List3, *List4, *List5, *List6, *EXList, *EXList2;

    // ---- handlers and steps
    void Form_Load();
    void Form_Resize();
    void TabStrip1_BeforeClick(int leaving);
    void TabStrip1_Click(int chosen);
    void Command1_Click(int index);

    void InitTotalsGrids();
    void LoadMenuMaterials();
    void LoadMenuGroups();
    void LoadMonthList();
    bool TotalSalesByHour();
    bool CountMenusSold();
    void AssignMenuCategories();
    void ExpandMaterialUsage();
    void SumMaterialUsage();
    void BuildMonthlyTotals();
    void WriteMonthlySheet();
    void WriteDailySheet();
    // The blank business daily report, dated today; no control runs it.
    void WriteBusinessDailySheet();

    // The sheets as they are handed to the user.
    xl::Workbook DailySheetWorkbook() const;
    // The file the last sheet was saved in and opened from.
    QString LastSheetFile() const { return mLastSheetFile; }

    // ---- state
    long mTotalsMode = 0; // 0 the day of View1, 1 the period, 2 the day mRunDay of the month run
    long mMenuRowCount = 0;
    long mUsageRowCount = 0;
    long mMaterialRowCount = 0;
    long mMaterialListCount = 0;
    long mRecipeRowCount = 0;
    long mCategoryRowCount = 0;
    QString mMonthLastDate;
    long mMonthDayCount = 0;
    QString mRunDay;
    long mMonthNextColumn = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // The days the steps total, by mTotalsMode.
    std::pair<QDate, QDate> Period() const;
    void ShowBusy(const QString& caption);
    // The lists from the run's data: the hour list, the menu list, and all
    // three with the material lists (a month run's last day).
    void ShowBands();
    void ShowMenus();
    void ShowDayTotals();
    // Builds a sheet, saves it in the documents folder and opens it; one
    // that is not opened is told where it was saved, one that cannot be
    // built or saved is told as a failure with its cause.
    void OpenSheet(const std::function<xl::Workbook()>& build, const QString& stem);

    int mCurrentTab = 0;
    QVector<recipes::RecipeLine> mRecipe;
    QVector<materialtotals::MenuGroup> mGroups;
    QVector<dailyreport::Figures> mBands;
    QVector<materialtotals::MenuSold> mMenus;
    recipes::Expansion mUse;
    materialtotals::MonthTotals mMonth;
    // The title the daily sheet gets: the day (or days) the lists hold.
    QString mListsTitle;
    QString mLastSheetFile;
};
