/*
 * Drives the order-log clean-up screen: on load the label shows the cutoff that
 * historycleanup::CutoffDate gives for today. 開始 asks historycleanup for the backup folder and the
 * next backup name, then moves the old rows. Each outcome (a failure, nothing to do, no rows left,
 * or a finished backup) ends with its own label text. A failure and nothing to do also show a
 * message box.
 */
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
    // Only the default instance unloads itself; any other instance just closes.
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
    const QDate cutoff = historycleanup::CutoffDate(today);
    QString name;
    historycleanup::Run run;
    try {
        const QString folder = historycleanup::BackupFolder();
        name = historycleanup::NextBackupName(folder, today);
        if (!name.isEmpty()) {
            LblMsg->setText(name + "へBackUp中・・・");
            // Drawn now, because the move blocks the event loop until it returns.
            LblMsg->repaint();
            ui::BusyCursor busy;
            run = historycleanup::MoveOldRows(folder, today, cutoff);
        }
    } catch (const historycleanup::FileError& e) {
        Failed(e, "履歴作成エラー ERR0:" + name, name);
        return;
    } catch (const db::Error& e) {
        Failed(e, "履歴作成エラー ERR1:USE.DAT", name);
        return;
    } catch (const std::exception& e) {
        Failed(e, "履歴作成エラー ERR2:PROGRAM", name);
        return;
    }
    // An empty name from NextBackupName, or a run whose names were taken, means the clean-up is
    // already done.
    if (name.isEmpty() || run.namesTaken) {
        LblMsg->setText(cutoff.toString("yyyy/MM/dd") + "より前の履歴を整理します。");
        msgbox::show("履歴の整理は完了しています。", Style::Critical, "確認", this);
        return;
    }
    // Another counter, or an earlier press, moved the rows already.
    if (run.name.isEmpty()) {
        LblMsg->setText(cutoff.toString("yyyy/MM/dd") + "より前の履歴は残っていません。");
        LblMsg->repaint();
        return;
    }
    LblMsg->setText(run.name + "へBackUp完了!");
    LblMsg->repaint();
}

void frmRireki::Failed(const std::exception& e, const QString& message, const QString& name)
{
    // name is still empty when the failure came before a backup name was chosen.
    logging::failure(e);
    // Nothing was moved: the label says so rather than that a backup runs.
    LblMsg->setText(name.isEmpty() ? QString("履歴を整理出来ませんでした。") : name + "へBackUp出来ませんでした。");
    LblMsg->repaint();
    msgbox::show(message, Style::Critical, "確認", this);
}

void frmRireki::CmdCan_Click()
{
    close();
}
