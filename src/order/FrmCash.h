// The checkout's cash keypad: two slip slots with their amounts, the settle
// total, the amount received (typed digits plus one bill key) and the change.
// 会計 shows the change and opens the cash drawer once per opening.
#pragma once

#include "platform/Form.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <array>

class FrmCash : public QWidget, public DefaultInstance<FrmCash> {
    Q_OBJECT
public:
    FrmCash();

    std::array<QPushButton*, 20> Command1{};
    QPushButton* Command2;
    std::array<QPushButton*, 2> Command3{};
    std::array<QLabel*, 6> Label1{};
    std::array<QLabel*, 4> Label2{}; // elements 1 to 3
    std::array<QLabel*, 4> Label3{};

    // The order screen's 清算: a fresh settlement, shown owned by owner, with
    // the slip-number keypad open on the first slot.
    static FrmCash* openCheckout(QWidget* owner);
    // A slip found on the slip-number keypad: its number and amount go into
    // the slot being filled (gSettings.slipSlot) and the settle total follows.
    // A slip the other slot already holds is refused with a message naming
    // it, and the slot stays as it was.
    void putSlip(const QString& slipNumber, qint64 amount);

    void Form_Load();
    void Command1_Click(int index);
    void Command2_Click();
    void Command3_Click(int index);
    void OpenCashDrawer();

protected:
    // However the checkout goes (its close box too), its slip entry goes
    // with it: a slip confirmed there would have no checkout to go to.
    void hideEvent(QHideEvent* event) override;

private:
    void showReceived();
    void clearAmounts();
    // Label1(2) := the amounts of both slots added up.
    void showSettleTotal();
    // The slips in the slots read again before 会計: false when one of them
    // is no longer a stored order of its day (it is named, and its slot
    // emptied) or they cannot be read (said).
    bool SlipsStillStored();
    // The day the slips were looked up on.
    QDate mSlipDay;

    qint32 mTypedAmount = 0;
    qint32 mBillAmount = 0;
    int mSettled = 0;
};
