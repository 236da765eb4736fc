// The order-line keypad: the number of an order line is typed on a keypad
// and confirming presses the order screen's delete button for that line.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class FrmOrd : public QWidget, public DefaultInstance<FrmOrd> {
    Q_OBJECT
public:
    // The keypad takes numbers of up to this many digits.
    static constexpr int kMaxDigits = 9;

    FrmOrd();

    QLineEdit* Text1;
    // 0 "0", 2 "C", 3..11 "1".."9"; there is no element 1.
    std::array<QPushButton*, 12> Command1{};
    QPushButton* Command2;
    QLabel* Label1;

    void Form_Load();
    void Command1_Click(int index);
    void Command2_Click();
};
