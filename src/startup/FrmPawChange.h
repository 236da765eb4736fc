// The administrator password change: old password, new password and its
// confirmation; stores the new password (hashed) in the settings row.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class FrmPawChange : public QWidget, public DefaultInstance<FrmPawChange> {
    Q_OBJECT
public:
    FrmPawChange();

    // (0) old password, (1) new password, (2) confirmation.
    std::array<QLineEdit*, 3> Text10{};
    std::array<QLabel*, 3> Label1{};
    // The confirm button (a picture button without caption).
    QPushButton* Command2 = nullptr;

    void Form_Load();
    void Command2_Click();
    void SaveAdminPassword();

protected:
    void closeEvent(QCloseEvent* event) override;
};
