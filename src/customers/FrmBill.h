// The building picker: lists the buildings filed under the address it is
// opened for, lets the operator pick one or type a new name (which is
// registered in the building list), and hands the name and the building's
// delivery memo back to its opener (buildingChosen).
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

    // Opens the picker modeless, owned by owner, on the buildings filed
    // under address. An open picker is brought to the front as it is.
    static FrmBill* openFor(QWidget* owner, const QString& address);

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

    QString mAddress; // the address whose buildings are listed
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
    // What the screen keyboard hands back for the building name (code 9).
    void TakeTypedText(int code, const QString& text);

signals:
    // The chosen building: a listed one with its stored memo (listed), or
    // the name and memo typed.
    void buildingChosen(const QString& name, const QString& memo, bool listed);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void handOverListed();
    void handOverTyped();
};
