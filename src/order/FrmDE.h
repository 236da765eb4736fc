// The checkout's slip-number keypad: the number typed is looked up among
// today's orders and its amount goes into the slot of the cash keypad that
// gSettings.slipSlot names.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class FrmDE : public QWidget, public DefaultInstance<FrmDE> {
    Q_OBJECT
public:
    FrmDE();

    QLabel* Label1;
    QLineEdit* Text1;
    std::array<QPushButton*, 12> Command1{};

    // Starts a new entry: the number box empty.
    void startEntry();
    void Command1_Click(int index);
    void LookupSlipAmount();

    qint64 slipAmount() const { return mSlipAmount; }

signals:
    // A slip of today was found: its number as typed and its amount.
    void slipFound(const QString& slipNumber, qint64 amount);

private:
    qint64 mSlipAmount = 0;
};
