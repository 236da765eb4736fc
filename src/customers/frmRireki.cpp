#include "customers/frmRireki.h"

#include "customers/HistoryCleanup.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/ui.h"

#include <QCloseEvent>
#include <QDir>

using msgbox::Style;

frmRireki::frmRireki()
{
    setObjectName("frmRireki");
    setWindowTitle("対応履歴整理");
    resize(ui::tw(6900), ui::tw(2400));
    LblMsg = controls::label(this, "LblMsg", QString(), ui::twRect(240, 240, 6420, 600));
    LblMsg->setStyleSheet("background-color: black; color: yellow; padding-left: 6px;");
    QFont f = LblMsg->font();
    f.setPointSize(12);
    f.setBold(true);
    LblMsg->setFont(f);
    CmdOk = controls::button(this, "CmdOk", "開始", ui::twRect(3360, 1080, 1560, 840));
    CmdCan = controls::button(this, "CmdCan", "終了", ui::twRect(5100, 1080, 1560, 840));
    connect(CmdOk, &QPushButton::clicked, this, &frmRireki::CmdOk_Click);
    connect(CmdCan, &QPushButton::clicked, this, &frmRireki::CmdCan_Click);
    Form_Load();
}

void frmRireki::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (loaded() && instance() == this)
        unload();
}

void frmRireki::Form_Load()
{
    ui::centreOnScreen(this);
    LblMsg->setText(historycleanup::CutoffDate(clock_::today()).toString("yyyy/MM/dd")
                    + "より前の履歴を整理します。");
}

void frmRireki::CmdOk_Click()
{
    const QDate today = clock_::today();
    QString name;
    try {
        const QString folder = historycleanup::BackupFolder();
        name = historycleanup::NextBackupName(folder, today);
        if (name.isEmpty()) {
            msgbox::show("履歴の整理は完了しています。", Style::Critical, "確認", this);
            return;
        }
        LblMsg->setText(name + "へBackUp中・・・");
        LblMsg->repaint();
        ui::BusyCursor busy;
        historycleanup::MoveOldRows(QDir(folder).filePath(name), historycleanup::CutoffDate(today));
    } catch (const historycleanup::FileError& e) {
        logging::failure(e);
        msgbox::show("履歴作成エラー ERR0:" + name, Style::Critical, "確認", this);
        return;
    } catch (const db::Error& e) {
        logging::failure(e);
        msgbox::show("履歴作成エラー ERR1:USE.DAT", Style::Critical, "確認", this);
        return;
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("履歴作成エラー ERR2:PROGRAM", Style::Critical, "確認", this);
        return;
    }
    LblMsg->setText(name + "へBackUp完了!");
    LblMsg->repaint();
}

void frmRireki::CmdCan_Click()
{
    close();
}
