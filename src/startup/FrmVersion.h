// The about box; only OK closes it.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>

class FrmVersion : public QWidget, public DefaultInstance<FrmVersion> {
    Q_OBJECT
public:
    FrmVersion();
    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    // The text is opened exactly as shown, so it must stay a valid address.
    QLabel* Label3;
    QPushButton* Command1;
    void Form_Load();
    void Command1_Click();
    void Label3_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stays false until OK; while false, closeEvent ignores every close request.
    bool m_closing = false;
};
