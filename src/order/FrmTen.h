// The ten-key pad: types one whole number and hands it back to the screen
// that opened it (an item's price, or the guests of a history row) through
// numberConfirmed, which the opener connects when it opens the pad.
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
    // True while a screen waits for the pad's number.
    bool awaited() const;

signals:
    // 確定: the number the pad shows; the pad closes once the opener has
    // taken it. A pad no screen waits for stays open on 確定.
    void numberConfirmed(int value);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ClosePad();
};
