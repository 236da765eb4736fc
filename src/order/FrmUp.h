// The notice shown instead of a fourth call window: the call was logged
// without showing the caller. One shared instance; gCall.noticeShown is 1
// while it is open.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>

class FrmUp : public QWidget, public DefaultInstance<FrmUp> {
    Q_OBJECT
public:
    FrmUp();
    // However the notice goes away (with its owner too), the next fourth
    // call shows it again.
    ~FrmUp() override;

    QLabel* Label1;
    QPushButton* Command1; // 閉じる

    void Form_Load();
    void Command1_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
};
