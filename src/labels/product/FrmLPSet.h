// The product label master: the food-label templates of printR.dat, listed
// on the right, one template's fields in the frame on the left; delete,
// clear and save below the list. No screen opens it.
#pragma once

#include "labels/product/LabelBoxes.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "shared/FolderStamp.h"

#include <QPushButton>
#include <array>

class FrmLPSet : public QWidget, public DefaultInstance<FrmLPSet> {
    Q_OBJECT
public:
    FrmLPSet();

    labelboxes::Boxes boxes;
    QGroupBox*& Frame2 = boxes.Frame2;
    std::array<QLineEdit*, 7>& S1 = boxes.S1;
    std::array<QLineEdit*, 5>& Text2 = boxes.Text2;
    FlexGrid* List;
    std::array<QPushButton*, 3> Bt{}; // 削除, クリア, 保存

    qint32 mLabelId = 0;    // key of the chosen template, 0 when none
    qint32 mDeleteMode = 0; // 1 while a delete runs
    // The data folder the list was read from: every later read and write
    // goes there, and a write is refused once the counter works in another
    // data folder.
    datafolder::FolderStamp mFolder{"ラベルプリント内容設定"};

    void Form_Load();
    void Bt_Click(int index);
    void List_Click();
    // Whether the boxes the save stores hold no control character; else
    // (told, the box focused) false.
    bool TypedBoxesAccepted();
    void SaveOrDeleteLabel();
    // printR.dat of the stamped folder.
    QString labelFile() const { return labelstore::FileIn(mFolder.folder()); }
    void FillLabelList();
    void ClearLabelFields();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
};
