// Chooses the data folder and stores it in PATH of the program folder's
// SETPORT.dat. A folder chosen with 参照 is used at once for the rest of
// the run.
#pragma once

#include "platform/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace Module6 {
// The folder browser; the empty text when the operator cancels.
QString BrowseFolder(QWidget* owner);
// Tests answer the folder browser with a function.
void setBrowseFolderScript(std::function<QString()> script);
// A folder path with exactly one final "/" ("" stays "").
QString WithFinalSeparator(const QString& folder);
// The data folder of a run: the stored PATH when it is set and holds the
// database files (SYSTEM.dat), else the program folder; with a final "/".
QString DataFolderFromStored(const QString& stored, const QString& programFolder);
} // namespace Module6

class frmPath : public QWidget, public DefaultInstance<frmPath> {
    Q_OBJECT
public:
    frmPath();

    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* CmdOk;
    QPushButton* CmdCan;
    QString mLoadedPath;

    void Form_Load();
    void LoadPath();
    void SavePath();
    void CmdOk_Click();
    void CmdCan_Click();
};
