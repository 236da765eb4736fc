// The stock book panel that the statistics screen and the second stock
// screen both carry (each keeps it hidden): a data load lists every material
// with its stock at the last update, its use by the orders since then and
// the remaining stock; staff move a quantity bought into the list, confirm
// the replenishment, or correct a material's purchase information.
//
// The work lists of the menu counts (TList3) and the material use (TList4)
// belong to the screen that carries the panel, which also fills them for its
// own cost computation; the fill helpers below serve both.
#pragma once

#include "statistics/StockBook.h"

#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

class FlexGrid;
namespace xl {
class Workbook;
}

namespace stockpanel {

// The work lists' columns, header row only.
void SetUpMenuCountList(FlexGrid* TList3);
void SetUpUsageList(FlexGrid* TList4);
// One row per menu text: menu, quantity, amount.
void FillMenuCounts(FlexGrid* TList3, const QVector<stockbook::MenuCount>& counts);
// One row per recipe line of each counted menu: material, use.
void FillUsage(FlexGrid* TList4, const recipes::Expansion& use);
// A list's header row and its first dataRows data rows, columns 1 to 7, into
// a new sheet: grid row r, column c at sheet row r + 1, column c. Cells of
// numberColumns become numbers where they read as one.
std::unique_ptr<xl::Workbook> ListWorkbook(const FlexGrid* grid, int dataRows, std::initializer_list<int> numberColumns);

} // namespace stockpanel

class StockBookPanel : public QFrame {
    Q_OBJECT
public:
    // name: the panel's object name on its screen ("Frame1(4)", "Frame2(1)").
    StockBookPanel(QWidget* parent, const QString& name, FlexGrid* menuCounts, FlexGrid* usage);

    QPushButton* Command7; // data load
    QLabel* Label17;       // last update / hint
    FlexGrid* TList6;      // stock list
    QPushButton* Command9; // export; the carrying screen connects it
    QGroupBox* Frame3;     // 在庫入力
    QLabel *Label16, *Label18;
    QLineEdit *Text7, *Text8, *Text9, *Text10;
    QPushButton *Command11, *Command8, *Command10;
    QLabel *Label24, *Label25;

    // ---- state
    qint64 mSelectedStockId = 0;
    QString mSelectedStockRow; // "" when nothing is selected
    int mStockPeriodMode = 0;  // 1 after a data load; the cost computation sets 0
    QString mStockFrom, mStockTo;

    // ---- handlers
    void Command7_Click();
    void TList6_Click();
    void Command11_Click();
    void Command8_Click();
    void Command10_Click();

    // Empties the edit boxes and shows that nothing is selected.
    void ClearStockEdit();
    // Resets the panel as a screen's load leaves it.
    void ResetForLoad();

    // The stock list as exported: its header and every material of the last
    // load, columns グループ to 今回補充.
    std::unique_ptr<xl::Workbook> StockWorkbook() const;
    // Materials listed by the last data load (0 before one).
    int StockRowCount() const { return int(mRows.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        stockbook::Material material;
        qint64 used = 0;
        double remaining = 0;
        QString replenishment = "0";
    };
    void buildControls();
    bool LoadMaterialUsage(const QVector<stockbook::MenuCount>& counts);
    void ComputeStockBalance(const recipes::Expansion& use);
    void ShowSelectedStock();
    void ForgetLoad();
    void ClearSelection();
    int SelectedIndex() const;
    void MoveFocus(QWidget* target);

    FlexGrid* mMenuCounts;
    FlexGrid* mUsage;
    QVector<Row> mRows;
    std::optional<stockbook::LastUpdate> mLastUpdate;
    QDateTime mLoadMoment; // invalid: no list to confirm
};
