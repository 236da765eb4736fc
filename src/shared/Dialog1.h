// The busy notice shown while a long operation runs; the caller closes it
// by pressing Command1.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>

class Dialog1 : public QWidget, public DefaultInstance<Dialog1> {
    Q_OBJECT
public:
    Dialog1();
    QLabel* Label1;
    QPushButton* Command1;
    void Form_Load();
    void Command1_Click();

    // For a caller that announces its long operation by a signal: shows the
    // notice with caption and text, modeless, owned by owner; and closes it
    // (presses Command1) when it is loaded.
    static void showFor(QWidget* owner, const QString& caption, const QString& text);
    static void closeNotice();
};
