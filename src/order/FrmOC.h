// The confirmation notice: reminds the operator to check the caller's name,
// address and phone number; OK closes it.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>
#include <array>

class FrmOC : public QWidget, public DefaultInstance<FrmOC> {
    Q_OBJECT
public:
    FrmOC();

    std::array<QLabel*, 3> Label1{};
    QPushButton* Bt1;

    void Form_Load();
    void Bt1_Click();
};
