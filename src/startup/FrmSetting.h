// Which serial port (COM1 … COM16) has a caller-ID adapter, and of which
// model; stored in PORTC of the data folder's SETPORT.dat.
#pragma once

#include "platform/Form.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <array>

class FrmSetting : public QWidget, public DefaultInstance<FrmSetting> {
    Q_OBJECT
public:
    FrmSetting();

    std::array<QComboBox*, 16> Combo1{};
    std::array<QLabel*, 16> Label2{};
    QLabel* Label1;
    QPushButton* Command1;

    void Form_Load();
    void LoadPortSettings();
    void Combo1_Click(int index);
    void Command1_Click();
};
