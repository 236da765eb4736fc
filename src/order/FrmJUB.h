// The order-type choice: four large buttons (staff meal, in the shop,
// take-away, delivery). The order screen opens it for one order (openFor,
// with the order's session serial); a touch hands the type chosen back to
// the opener with that serial (orderTypeChosen) and closes the dialog. What
// follows (the commit, or the guests of an edited history row) is the
// opener's.
#pragma once

#include "platform/Form.h"

#include <QPushButton>
#include <array>

class FrmJUB : public QWidget, public DefaultInstance<FrmJUB> {
    Q_OBJECT
public:
    FrmJUB();

    // Opens the dialog modeless, owned by owner, for the order whose session
    // serial is orderSerial; the connections of an earlier opening are
    // dropped.
    static FrmJUB* openFor(QWidget* owner, quint64 orderSerial);

    // Indexed by the order type each button chooses: 0 in the shop,
    // 1 take-away, 2 delivery, 3 staff meal.
    std::array<QPushButton*, 4> Command1{};

    void Form_Load();
    void Command1_Click(int index);

signals:
    // A type (0 to 3) was touched for the order the dialog was opened for.
    void orderTypeChosen(int type, quint64 orderSerial);

private:
    quint64 mOrderSerial = 0;
};
