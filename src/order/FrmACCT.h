// The staff dialog: one button per staff member of the main menu's staff
// cache. With gOrder.staffEditUseId 0 it chooses the staff member of the commit
// and presses the order screen's commit again; otherwise it stores the
// chosen name as the delivery person of that order row.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>

// The order screen's doors this dialog presses. The order screen points them
// at its buttons; until it does, pressing them does nothing.
namespace orderdoors {
extern std::function<void()> pressCommit;    // FrmMain.Command7: the commit
extern std::function<void()> refreshHistory; // FrmMain.Command6: the day's history list
} // namespace orderdoors

class FrmACCT : public QWidget, public DefaultInstance<FrmACCT> {
    Q_OBJECT
public:
    FrmACCT();

    QLabel* Label1;
    std::array<QPushButton*, 15> Command1{};

    void Form_Load();
    void LoadStaffButtons();
    void Command1_Click(int index);
    void Form_QueryUnload();
    void SaveDeliveryPerson();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void unloadForm();
    QString mStaffChoice;
};
