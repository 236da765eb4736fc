// The second stock screen "統計": for a period picked by staff, the material
// use of the menus ordered and what it cost at each material's purchase
// price, with the material cost of the period in total. It also carries the
// stock book on a page of its own, which it keeps hidden.
#pragma once

#include "platform/Form.h"
#include "statistics/StockBook.h"

#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <memory>

class FlexGrid;
class StockBookPanel;
namespace xl {
class Workbook;
}

class FrmTotal11 : public QWidget, public DefaultInstance<FrmTotal11> {
    Q_OBJECT
public:
    FrmTotal11();

    std::array<QFrame*, 2> Frame2{}; // cost page, stock page
    StockBookPanel* StockPage = nullptr; // Frame2(1)

    // ---- cost page
    QDateEdit *DTP5, *DTP6;
    QLabel* Label9;
    QPushButton* Command6; // compute
    QLabel* Label28;       // busy label
    FlexGrid* TList5;      // cost list
    QGroupBox* Frame1;     // B.材料代合計
    QLineEdit* Text5;
    QLabel* Label12;
    QPushButton* Command5; // export the cost list

    // ---- work lists
    FlexGrid *TList3, *TList4;

    // ---- state
    QString mExportSource; // "2" the cost list, "3" the stock list

    // ---- handlers
    void Form_Load();
    void Form_Resize();
    void Command6_Click();
    void Command5_Click();
    void Command9_Click();
    void TotalMenusAndMaterials();
    bool LoadMaterialUseAndCost();
    void ComputeMaterialCost();
    void ExportStockToExcel();

    // The cost list as exported: its header and every material of the last
    // computation.
    std::unique_ptr<xl::Workbook> CostWorkbook() const;
    // The file the last export saved and opened.
    QString LastExportFile() const { return mLastExportFile; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void ClearCost();

    QVector<stockbook::MenuCount> mCounts;
    recipes::Expansion mUse;
    QVector<stockbook::Material> mMaterials;
    QString mLastExportFile;
};
