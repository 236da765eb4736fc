// The ten-key pad: types one whole number and hands it back to the order
// screen by pressing one of its buttons (an item's price, or the guests of
// a history row).
#pragma once

#include "platform/Form.h"

#include <QLineEdit>
#include <QPushButton>
#include <array>

class FrmTen : public QWidget, public DefaultInstance<FrmTen> {
    Q_OBJECT
public:
    FrmTen();

    QLineEdit* Text1;
    std::array<QPushButton*, 12> Command1{};
    QPushButton* Command2;

    // The number the pad shows.
    qint64 mValue = 0;

    void Form_Load();
    void Command1_Click(int index);
    void Command2_Click();
    void Form_QueryUnload();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ClosePad();
};
