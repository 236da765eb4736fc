// Chooses the data folder and stores it in PATH of the program folder's
// SETPORT.dat. A folder chosen with 参照 is used at once for the rest of
// the run, on a counter at rest only (order::folderswitch): otherwise 参照
// says what to close or finish.
#pragma once

#include "platform/Form.h"
#include "shared/DataFiles.h"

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
using Module1::WithFinalSeparator;
// Why a folder cannot serve as the data folder, in words for the staff: it
// is missing, no folder, cannot be read, or holds no SYSTEM.dat (a network
// share that is not mounted leaves its empty mount point). Empty when it can.
QString DataFolderProblem(const QString& folder);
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
