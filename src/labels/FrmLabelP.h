// The address printing screen: every registered customer in an address
// list, rows removed and cells corrected by the operator, and the listed
// addresses printed on one of fifteen label stocks, two postcards or two
// envelopes. A printed row is flagged and coloured, so that printing the
// same list again leaves it out; only a new load makes every row printable
// again. Each print job lays its paper out on a worksheet, prints it
// through the printer layer and keeps the last sheet as the scratch
// workbook.
#pragma once

#include "labels/AddressLayouts.h"
#include "labels/CustomerBarcode.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <functional>

class FrmLabelP : public QWidget, public DefaultInstance<FrmLabelP> {
    Q_OBJECT
public:
    FrmLabelP();

    // The nineteen papers of the paper list, in its order.
    static const QStringList& Papers();
    static inline const QString kHint = "印刷は「通常使うプリンタ」で選択された機械にて印刷を行います。";
    static inline const QString kPrinting = "印刷処理中･････";
    static inline const QString kPrintFailed = "システムエラーの為、印刷出来ませんでした。";
    // Followed by the names on the labels concerned, one a line.
    static inline const QString kLabelsCut =
        "住所・建物名・お名前が長すぎてラベルに収まらない為、次の宛名ラベルは一部が欠けて印刷されます。";
    // The same for envelopes and postcards.
    static inline const QString kCardsCut =
        "住所・建物名・お名前が長すぎて用紙に収まらない為、次の宛名は一部が欠けて印刷されます。";

    FlexGrid* List;
    QGroupBox* Frame1;
    QComboBox* Combo1;    // the paper list
    QPushButton* Command1; // 印刷
    QPushButton* Command4; // 全データ所得
    QPushButton* Command5; // プリンタ設定
    QPushButton* Command2; // 削除
    QPushButton* Command3; // 閉じる
    QLabel* Label2;        // status line
    QLabel* Label1;        // count label

    // The list row last clicked, 0 for none.
    int mSelectedRow = 0;
    // The list's rows with the heading row: 1 while it lists no customer.
    int labelCount() const { return mLabelCount; }

    // The barcode routine's fields: the postal code and address number it
    // reads, the barcode text it leaves.
    QString mPostalCodeText;
    QString mAddressNumberText;
    QString mBarcodeText;

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void List_Click();
    void ShowPrinterSetup();

    // The layouts; each prints the rows still waiting and flags them.
    void PrintLabelSheet();
    void PrintLabelSheetAlt(); // a fixed twelve-label layout no control runs
    void PrintPostcard();
    void PrintGreetingPostcard();
    void PrintLandscapeEnvelope();
    void PrintA4Envelope();

    // The postal customer barcode of mPostalCodeText and mAddressNumberText
    // into mBarcodeText (no control runs it; nothing prints it).
    void BuildCustomerBarcode();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int mLabelCount = 1;
    void buildControls();
    void setCount();
    labels::AddressRow addressRow(int row) const;
    // The last customer row a layout walks.
    int lastCustomerRow() const;
    void markPrinted(int row);
    // One sheet of labels: from `first`, the rows waiting go into the
    // sheet's positions; gives the rows placed and whether it is full.
    struct SheetFill {
        QVector<int> rows;
        int lastColumn = 0;
        bool full = false;
        QStringList cut; // the names on labels with a line cut off
    };
    SheetFill fillLabelSheet(xl::Worksheet& ws, int kind);
    // Prints a sheet, its job titled jobTitle in the print system; on
    // failure logs it, tells the operator and gives false.
    bool printSheet(const xl::Worksheet& ws, const QString& title, const QString& jobTitle);
    void keepScratch(const xl::Workbook& book);
    bool printLabelJob(const labels::LabelGeometry& geometry, const labels::Margins& margins, int kind,
                       const QString& title);
    void printEachRow(const QString& title, const std::function<void(xl::Worksheet&)>& setup,
                      const std::function<bool(xl::Worksheet&, const labels::AddressRow&, int dpi)>& write);
};
