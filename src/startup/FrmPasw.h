// The administrator password prompt: three tries, then it closes; the right
// password opens the time-card administration.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class FrmPasw : public QWidget, public DefaultInstance<FrmPasw> {
    Q_OBJECT
public:
    FrmPasw();

    std::array<QLineEdit*, 1> Text1{};
    QPushButton* Command1 = nullptr; // OK
    QPushButton* Command2 = nullptr; // キャンセル
    QLabel* Label1 = nullptr;

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Text1_KeyDown(int index, int keyCode, Qt::KeyboardModifiers shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int mFailureCount = 0; // wrong entries since the prompt was loaded
};
