// The yearly clean-up of the order log: moves every row one year old or
// older into a CSV backup in the history folder beside the data files and
// deletes it from the log. Reached by no menu; it works when shown.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QPushButton>
#include <exception>

class frmRireki : public QWidget, public DefaultInstance<frmRireki> {
    Q_OBJECT
public:
    frmRireki();

    QLabel* LblMsg;
    QPushButton* CmdOk;  // 開始
    QPushButton* CmdCan; // 終了

    void Form_Load();
    void CmdOk_Click();
    void CmdCan_Click();

protected:
    // A failed run: logged, the label told, then the message (the cause
    // named under it, see platform/dbfile.h).
    void Failed(const std::exception& e, const QString& message, const QString& name);

    void closeEvent(QCloseEvent* event) override;
};
