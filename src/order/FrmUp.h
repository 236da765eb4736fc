// The notice shown instead of a fourth call window: the call was logged
// without showing the caller. One shared instance; gCall.noticeShown is 1
// while it is open. It stays while a call it stands for is not logged: its
// 閉じる writes the rows kept (staff told when they still cannot be).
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
    // Writes the kept rows of the calls logged without a window; whether
    // none is left (staff told otherwise).
    bool LogHiddenCalls();

signals:
    // Kept rows of calls were written: the day's history has them now.
    void hiddenCallsLogged();

protected:
    void closeEvent(QCloseEvent* e) override;
};
