// The main menu: starts the program and stays loaded for the whole run.
// It keeps what the start-up reads for the other screens: the day's slip
// counter and the menu and staff caches (plain data behind accessors); its
// hidden controls hold the notification addresses (Text2, written through
// setNotificationAddresses) and the exit door (Command2, whose handler calls
// exitProgram).
#pragma once

#include "order/SlipNumber.h"
#include "platform/Form.h"
#include "platform/MailMdl.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "platform/singleinstance.h"
#include "startup/CallerIdLine.h"
#include "startup/CallerLine.h"
#include "startup/MainMenuCaches.h"
#include "startup/SalesMail.h"
#include "startup/StartupFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QDateTime>
#include <array>
#include <exception>
#include <map>
#include <memory>

class FrmMain;
namespace sharewatch {
class ShareWatch;
}
namespace db {
class Database;
}

class FrmStart : public QWidget, public DefaultInstance<FrmStart> {
    Q_OBJECT
public:
    FrmStart();
    ~FrmStart() override;

    // Menu buttons (elements 13 and 15 do not exist).
    std::array<QPushButton*, 17> Command1{};
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    std::array<QPushButton*, 1> Command5{};
    QLineEdit* Text1;
    std::array<QLineEdit*, 3> Text2{};
    QPlainTextEdit* Text3;
    serial::SerialPort* MSComm1;
    QTimer* Timer1;

    // True when the start-up decided that this copy must not run.
    bool mustExit() const { return m_mustExit; }

    // ---- read once at start-up for the other screens
    // The staff by rank, as the staff dialog lists them.
    const QVector<mainmenu::StaffEntry>& staffCache() const { return staff::Roster(); }
    void setStaffCache(const QVector<mainmenu::StaffEntry>& staff) { staff::SetRoster(staff); }
    const QVector<mainmenu::MenuEntry>& menuCache() const { return mMenuCache; }
    // The last slip number given out today (99 when it could not be read).
    int slipCounter() const { return LastSlipNumber(); }
    void setSlipCounter(int last) { SetLastSlipNumber(last); }

    void Form_Load();
    void KillPreviousInstance();
    // Reads the stored data folder (PATH of this counter's SETPORT.dat)
    // into gDataFolder, the program folder when none is stored; throws
    // db::Error when the file cannot be read.
    void LoadDataPath();
    // Sets the data folder of the run: the stored folder when one is set,
    // else the program folder. A folder that cannot be reached (a network
    // share not mounted), or a stored setting that cannot be read, is named
    // and the operator retries, opens the data-folder screen or stops the
    // start (false); no other folder is ever taken in its place.
    bool SettleDataFolder();
    // Shows the data-folder screen and waits until it is closed.
    void OpenDataFolderScreen();
    // Names, for the load's report, every database file of the data and
    // program folders that is missing or damaged as far as its header and
    // table list show (nothing more of it is read); gives their paths.
    QStringList CheckDataFiles();
    // Tells, in one message, the files the load could not use and what it
    // did instead.
    void ShowLoadReport();
    // True when a file of the load's report explains the failure of a step,
    // which did `choice` instead; otherwise the report so far is shown, and
    // the step tells its own failure after it.
    bool ExplainedByLoadReport(const std::exception& e, const QString& choice);
    void LoadSettings();
    void LoadStaffCache();
    void LoadMenuCache();
    void LoadDailyCounter();
    // Tells, where the start-up read its ports before, what OpenCallerIdLine
    // could not read of them.
    void LoadCallerIdPorts();
    // Reads this counter's caller-ID ports and opens them, before the start
    // asks staff anything: a call that rings while a question of the start
    // waits is held (HandOverCallerLine) and shown once the start is done.
    // A port that cannot be read or opened is told where the start told it
    // before (the port screen then opens).
    void OpenCallerIdLine();
    void FlagTodaysBirthdays();

    void Command1_Click(int index);
    // The order screen, made on first use. Every order screen, however it is
    // made (the main menu's オーダー入力, a call window's オーダー入力 after
    // the screen was closed), has its requests for the main menu's screens
    // (the manual, the administrator, network and port settings) connected.
    static FrmMain* OrderScreen();
    static void ConnectOrderScreen(FrmMain* screen);
    // The help buttons: Manual.pdf of the program folder opened with the
    // desktop's program for it; where no manual is installed, a message says
    // so. Boxes are owned by `owner`.
    static void ShowManual(QWidget* owner);
    // 終了 (Command1(8)) and the title bar's close box: the quit screen,
    // which ends the program through the exit door; nothing when the order
    // screen keeps the program running (OrderLetsProgramEnd).
    void endProgram();
    // Door Command2: closes the caller-ID port and ends the program (the
    // closing screen, once it has shown); not while the order screen keeps
    // it running (OrderLetsProgramEnd) or a waiting call could not be
    // logged (its window stays).
    void exitProgram();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click(int index);
    void Timer1_Timer();

    // ---- hourly sales mail
    // The addresses the sales mail goes to, as the administrator saved them.
    void setNotificationAddresses(const std::array<QString, 3>& addresses);
    // Refreshes the order screen's day total and mails it to every address
    // box that is not empty, off the user-interface thread; the busy notice
    // shows until all are done.
    void SendTotalMail();
    bool totalMailRunning() const { return mMailBatch->running(); }
    MailMdl::Account mMailAccount;

    // ---- caller ID
    // The port's receive event: collects the received characters; every
    // line they complete goes to HandOverCallerLine.
    void MSComm1_OnComm();
    // The caller-ID line, open from before the start's first question to
    // the program's end; its calls go to the order screen's incoming-call door.
    startup::CallerLine& callerLine() { return *mCallerLine; }
    void Text1_Click();
    void Text1_KeyDown(int key, Qt::KeyboardModifiers shift);
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Whether the order screen lets the program end: refused while 確定's
    // staff dialog waits, asked while an order has unstored lines (staff
    // told or asked there); no order screen loaded, no order.
    static bool OrderLetsProgramEnd();
    void TotalMailDone(const QVector<MailMdl::Failure>& failures);
    void EndTotalMailNotice();
    MailMdl::Batch* mMailBatch = nullptr;
    salesmail::HourlySchedule mMailSchedule;
    bool mMailCursor = false;
    // The start is over: the line hands on the calls held meanwhile once
    // the main menu is up; a start that stops has them kept on the disk.
    void StopHoldingCalls();
    // The customers the held calls' callers are looked up in when the start
    // stops: the data folder's, none while that is not known.
    static QString HeldCallersFile();
    // MSComm1 as the line's device.
    class LinePort;
    std::unique_ptr<LinePort> mLinePort;
    startup::CallerLine* mCallerLine = nullptr;
    // Watches the data folder from the main menu's start to the end.
    void WatchDataFolder();
    sharewatch::ShareWatch* mShareWatch = nullptr;
    // The notices of files out of reach while the data folder was gone,
    // each under a key of its own: the loss's notice told the same, and
    // they go once the folder's return is told.
    QList<msgbox::NoticeKey> mOutageNotes;
    void UntakenNote(const QString& heading, const QString& note, bool outOfReach);
    // What OpenCallerIdLine could not do, told once the start reaches it.
    std::exception_ptr mPortReadFailure;
    QString mPortFailure;
    std::unique_ptr<singleinstance::Guard> m_instanceGuard;
    bool m_mustExit = false;
    // Whether the window of the first call was asked for (at the first paint).
    bool mCallWindowAsked = false;
    QVector<mainmenu::MenuEntry> mMenuCache;
    // The files the load reads, each opened once per start.
    startup::StartupFiles mStartupFiles;
    startup::LoadReport mLoadReport;
};
