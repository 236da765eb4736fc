// The quit screen: says goodbye for 2.5 seconds, then presses the main
// menu's exit door.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QTimer>

class FrmEnd : public QWidget, public DefaultInstance<FrmEnd> {
    Q_OBJECT
public:
    FrmEnd();
    QLabel* Label1;
    QTimer* Timer1;
    void Form_Load();
    void Timer1_Timer();
};
