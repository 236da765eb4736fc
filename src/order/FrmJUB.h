// The order-type choice: four large buttons (staff meal, in the shop,
// take-away, delivery). A touch stores the order type and presses the order
// screen's commit, or its guests door while a history row is being edited.
#pragma once

#include "platform/Form.h"

#include <QPushButton>
#include <array>

class FrmJUB : public QWidget, public DefaultInstance<FrmJUB> {
    Q_OBJECT
public:
    FrmJUB();

    // Indexed by the order type each button chooses: 0 in the shop,
    // 1 take-away, 2 delivery, 3 staff meal.
    std::array<QPushButton*, 4> Command1{};

    void Form_Load();
    void Command1_Click(int index);
};
