// The building picker: lists the buildings filed under the address the
// customer registration screen has (gDoors.selectedAddress), lets the operator
// pick one or type a new name (which is registered in the building list),
// and hands the name and the building's delivery memo back to
// registration.
#pragma once

#include "customers/AddressBook.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class FrmBill : public QWidget, public DefaultInstance<FrmBill> {
    Q_OBJECT
public:
    FrmBill();

    QLineEdit* Text1; // the address
    QLineEdit* Text2; // the building name
    QLineEdit* Text3; // hidden, takes no part
    QLineEdit* Text4; // the delivery memo
    std::array<QLabel*, 2> Label1{};
    QLabel* Label2;
    FlexGrid* List; // (0) of its control array
    // (0) 削除 (hidden), (1) 決定, (2) 前, (3) 次, (4) 閉じる, (5) 直接入力
    std::array<QPushButton*, 6> Command2{};
    QGroupBox* Frame1;
    std::array<QPushButton*, 10> Command1{};

    long mRowCount = 0;
    long mSelectedRow = 0;

    void Form_Load();
    void ResetFields();
    void ClearChoiceButtons();
    void LoadBuildingList();
    void List_Click();
    void List_DblClick();
    void Command2_Click(int index);
    void FindTypedBuilding();
    void AddTypedBuilding();
    void InsertBuilding();

    // The touch pad's and the screen keyboard's doors into Text2.
    static void AttachDoors();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void handOverListed();
    void handOverTyped();
};
