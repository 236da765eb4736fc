// The order confirmation window: one order-log row read back as a block of
// text. It only displays; there is one window, and opening it for another
// row replaces its text.
#pragma once

#include "customer_panel/OrderCheck.h"
#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>

// Shows the row whose USEID is useIdText in the confirmation window, owned
// by owner: hourglass, read the row, show the window (made and centred when
// it is not open) with the text. When the row cannot be read (no such row,
// no key, a database failure) it shows "履歴表示エラ－" and leaves the window
// as it was. True when the row was shown.
bool ShowOrderCheck(const QString& useIdText, CheckOpener opener, QWidget* owner);

class FrmCheck : public QWidget, public DefaultInstance<FrmCheck> {
    Q_OBJECT
public:
    FrmCheck();

    QLabel* Label1;        // the order text
    QPushButton* Command1; // 閉じる

    void Form_Load();
    void Command1_Click();
    void Form_KeyDown(int key, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
