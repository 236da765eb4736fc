// The product label screen: a template of the label master is chosen in
// the list, its texts may be corrected in the boxes (never stored), the
// expiry date and hour are set, and one label is printed on the printer
// double-clicked in the printer list (on the label printer whenever it is
// installed). It also carries the label report path: storing a template's
// expiry date and hour, and printing the label report a number of times.
#pragma once

#include "labels/product/LabelBoxes.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

class FrmLP : public QWidget, public DefaultInstance<FrmLP> {
    Q_OBJECT
public:
    FrmLP();

    labelboxes::Boxes boxes;
    QGroupBox*& Frame2 = boxes.Frame2;
    std::array<QLineEdit*, 7>& S1 = boxes.S1;
    std::array<QLineEdit*, 5>& Text2 = boxes.Text2;
    QGroupBox* Frame1;                 // company information, behind Frame2
    std::array<QLineEdit*, 3> K1{};
    QGroupBox* Frame3;                 // expiry date, hour, copies
    QDateEdit* DTP;
    QComboBox* Combo1;
    QLineEdit* Text1;                  // copies of the label report
    QLabel* Label2;
    FlexGrid* List;
    std::array<QPushButton*, 2> Bt{};  // (0) 商品の登録, (1) 印刷: both open the printer list
    QGroupBox* Frame4;                 // the printer list, over the whole screen
    QListWidget* List1;
    QLabel* Label3;
    QPushButton* Command1;             // キャンセル

    qint32 mLabelId = 0;   // key of the template shown in the boxes, 0 when none
    QString mPrinterName;  // the printer named in the printer list
    // The data folder the templates were read from: every later read and
    // write goes there, and a write is refused once the counter works in
    // another data folder.
    datafolder::FolderStamp mFolder{"ラベル作成"};

    void Form_Load();
    void List_Click();
    void Bt_Click(int index);
    void List1_DblClick();
    void Command1_Click();
    void LoadKnameTexts();
    void FillLabelList();
    void ClearLabelFields();
    void PrintProductLabel();

    // The label report path.
    void PrintLabelReport();
    void RemoveLabelDbLock();
    void SaveLabelExpiry();
    void ChoosePrinterDialog();
    // printR.dat of the stamped folder.
    QString labelFile() const { return labelstore::FileIn(mFolder.folder()); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
};
