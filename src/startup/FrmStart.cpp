#include "startup/FrmStart.h"
#include "shared/Dialog1.h"
#include "platform/log.h"

#include "customer_panel/CallerWords.h"
#include "customers/FrmADD2.h"
#include "customers/HistoryCleanup.h"
#include "customers/FrmN3REC.h"
#include "labels/product/FrmLP.h"
#include "menus/FrmMENRec.h"
#include "order/FrmMain.h"
#include "platform/clock.h"
#include "platform/dbfile.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/ui.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "reports/FrmNIPP1.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "shared/SettingsRow.h"
#include "startup/Birthdays.h"
#include "startup/CallerIdLine.h"
#include "order/FrmCall.h"
#include "order/CallFlow.h"
#include "order/CallsWaiting.h"
#include "order/KeptCalls.h"
#include "printing/UnfinishedPrints.h"
#include "startup/FrmEnd.h"
#include "platform/sharewatch.h"
#include "startup/FrmPasw.h"
#include "startup/FrmSet.h"
#include "startup/FrmSetting.h"
#include "startup/FrmVersion.h"
#include "startup/SchemaUpgrade.h"
#include "startup/StartupFiles.h"
#include "startup/frmPath.h"
#include "staff/FrmACCREC.h"
#include "staff/FrmSHT.h"
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal2.h"
#include "statistics/FrmTotal11.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <QUuid>
#include <utility>

using namespace Module1;
using msgbox::Style;


namespace {

struct MenuButton {
    int index;
    const char* label;
    int left, top, width, height;
    // Shown under the label on the few buttons that carry a caption too.
    const char* caption = nullptr;
};

// Positions in twips, as designed.
const MenuButton kMenu[] = {
    {0, "メイン画面", 300, 1050, 2650, 1200},
    {16, "管理者設定", 3230, 960, 2650, 1200},
    {4, "ネットワーク設定", 3230, 2280, 2650, 1200},
    {5, "ポートの設定", 3230, 3600, 2650, 1200},
    {2, "メニュー登録", 6180, 960, 2650, 1200},
    {3, "従業員登録", 6180, 2280, 2650, 1200},
    {1, "住所・建物登録", 6180, 3600, 2650, 1200},
    {14, "メモ登録", 6180, 4920, 2650, 1200},
    {9, "売上統計", 9120, 960, 2650, 1200},
    {7, "ヘルプ", 12050, 960, 2650, 1200},
    {11, "タイムカード", 12050, 2280, 2650, 1080},
    {12, "シフト表作成", 12050, 3840, 2650, 825, "管理者用タイムカード編集"},
    {8, "終了", 12020, 4920, 2650, 1200},
    {6, "バージョン", 10920, 7560, 2650, 1200},
    {10, "終了", 9240, 7320, 2650, 1200, "ラベル作成"},
};

// The buttons take the menu's font (bold, 14 points) from the window.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& label, const QRect& r)
{
    auto* b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
}

// Whether a database file of the folder has a journal beside it: only then
// can a writer have left something to roll back.
bool HoldsJournals(const QString& folder)
{
    return !paths::filesIn(folder, [](const QString& name) {
                return name.endsWith(".dat-journal", Qt::CaseInsensitive)
                       || name.endsWith(".dat-wal", Qt::CaseInsensitive) || name.contains(".dat-mj", Qt::CaseInsensitive);
            }).isEmpty();
}

// What a crash left unfinished beside the databases: PDFs cut short are
// removed (this copy alone prints into its program folder), and an
// interrupted history clean-up is finished or undone.
void FinishInterruptedFiles(bool orderLogUsable)
{
    printer::removeUnfinishedFiles();
    if (!orderLogUsable)
        return;
    try {
        historycleanup::FinishInterrupted();
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

// What staff are told of a caller-ID port that could not be opened: the
// port as set, the device it stands for and why it failed.
QString PortFailureText(const QString& portNo, const std::exception& e)
{
    const auto* failure = dynamic_cast<const serial::Error*>(&e);
    if (!failure || failure->device().isEmpty())
        return "COMポートの番号「" + portNo + "」は使用できません。1から16までの番号を設定して下さい。";
    const QString port = startup::PortName(portNo, failure->device());
    switch (failure->cause()) {
    case serial::Error::Cause::NoDevice:
        return port + "が見つかりません。機器の接続を確かめるか、別のポートを設定して下さい。";
    case serial::Error::Cause::Refused:
        return port + "は他のプログラムが使用中か、開く権限がありません。別のポートを設定して下さい。";
    case serial::Error::Cause::Other:
        break;
    }
    return port + "を開く事が出来ませんでした。別のポートを設定して下さい。";
}

QString PortFailureText(const QString& portNo, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return PortFailureText(portNo, e);
    }
}

// The notice of the caller-ID device's state (gone, back), and of the data
// folder's: each state told withdraws the one told before, open or waiting.
const msgbox::NoticeKey kCallerDevice{"caller-ID device"};
const msgbox::NoticeKey kDataFolderState{"data folder"};
// How often the data folder is looked at, and how long a look may go
// unanswered before the folder counts as gone.
constexpr int kShareLookMs = 2000;
constexpr int kShareHungMs = 5000;

} // namespace

class FrmStart::LinePort : public startup::CallerLine::Port {
public:
    explicit LinePort(serial::SerialPort& port) : m_port(port) {}
    void open(int com) override
    {
        m_port.setInputLen(0);
        m_port.setCommPort(com);
        m_port.setSettings("9600,N,8,1");
        m_port.open();
        m_port.clearInput();
        // Every piece is reported: the line assembler decides when a line
        // is complete, so a short last piece never waits for the next call.
        m_port.setRThreshold(1);
    }
    void await(int com) override
    {
        m_port.setCommPort(com);
        m_port.awaitDevice();
        m_port.setRThreshold(1);
    }
    void close() override { m_port.close(); }

private:
    serial::SerialPort& m_port;
};

FrmStart::FrmStart()
{
    setObjectName("FrmStart");
    setWindowTitle("メインメニュー");
    FrmMain::setCreationHook(&FrmStart::ConnectOrderScreen);
    buildControls();
    connect(dbfile::notes(), &dbfile::Notes::untaken, this, &FrmStart::UntakenNote);
    Form_Load();
}

FrmStart::~FrmStart()
{
    // A copy that ends before the calls held at its start were shown keeps
    // them for the next start.
    mCallerLine->startStopped(HeldCallersFile());
    if (mMailCursor)
        QApplication::restoreOverrideCursor();
}

void FrmStart::buildControls()
{
    resize(ui::tw(14805), ui::tw(9240));
    // Every caption of the menu is bold at 14 points. The boxes of the hidden
    // strip take the same font: nothing shows them, and so the start-up
    // loads only the bold face of the program's font, not the regular one too.
    QFont menuFont = font();
    menuFont.setPointSize(14);
    menuFont.setBold(true);
    setFont(menuFont);
    for (const auto& m : kMenu) {
        QString text = QString::fromUtf8(m.label);
        if (m.caption)
            text += "\n" + QString::fromUtf8(m.caption);
        QPushButton* b = makeButton(this, QString("Command1(%1)").arg(m.index), text,
                                    ui::twRect(m.left, m.top, m.width, m.height));
        if (m.caption) {
            QFont f = b->font();
            f.setPointSize(10);
            b->setFont(f);
        }
        Command1[m.index] = b;
        const int i = m.index;
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command4 = makeButton(this, "Command4", "メニュー統計", ui::twRect(9120, 2280, 2650, 1215));
    Command3 = makeButton(this, "Command3", "日報出力", ui::twRect(9120, 3600, 2650, 1200));
    Command5[0] = makeButton(this, "Command5(0)", "材料集計", ui::twRect(9120, 4920, 2650, 1200));
    connect(Command4, &QPushButton::clicked, this, &FrmStart::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmStart::Command3_Click);
    connect(Command5[0], &QPushButton::clicked, this, [this] { Command5_Click(0); });

    // The lower strip below the visible window holds the hidden state.
    Command2 = new QPushButton(this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(ui::twRect(120, 8400, 255, 255));
    connect(Command2, &QPushButton::clicked, this, &FrmStart::Command2_Click);

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(ui::twRect(600, 8400, 2000, 360));
    for (int i = 0; i < 3; ++i) {
        Text2[i] = new QLineEdit(this);
        Text2[i]->setObjectName(QString("Text2(%1)").arg(i));
        Text2[i]->setGeometry(ui::twRect(2800 + i * 2100, 8400, 2000, 360));
    }
    Text3 = new QPlainTextEdit(this);
    Text3->setObjectName("Text3");
    Text3->setGeometry(ui::twRect(9200, 8400, 2000, 360));

    MSComm1 = new serial::SerialPort(this);
    MSComm1->setObjectName("MSComm1");
    connect(MSComm1, &serial::SerialPort::OnComm, this, &FrmStart::MSComm1_OnComm);
    mLinePort = std::make_unique<LinePort>(*MSComm1);
    mCallerLine = new startup::CallerLine(*mLinePort, this);
    connect(mCallerLine, &startup::CallerLine::callCameIn, this,
            [](const QString& number, const QString& shown, const QDateTime& rang) {
                FrmMain::callAtMenu(number, shown, rang);
            });
    // Posted, not shown modally: the port's reader goes on at once, so a
    // call that follows a garbled line is not held up.
    connect(mCallerLine, &startup::CallerLine::lineFailed, this,
            [this](const callerid::Message& m) { msgbox::post(m.text, m.style, m.title, this); });
    // The port watches its device; the line tells staff. Only the device's
    // latest state is told: a notice of the loss holds while the device is
    // gone, one of its return until it goes again.
    connect(MSComm1, &serial::SerialPort::lost, mCallerLine, &startup::CallerLine::portLost);
    connect(MSComm1, &serial::SerialPort::reopened, mCallerLine, &startup::CallerLine::portBack);
    const auto tellDeviceState = [this](const callerid::Message& m) {
        msgbox::withdraw(kCallerDevice);
        msgbox::post(kCallerDevice, m.text, m.style, m.title, this);
    };
    connect(mCallerLine, &startup::CallerLine::deviceLost, this, tellDeviceState);
    connect(mCallerLine, &startup::CallerLine::deviceBack, this, tellDeviceState);
    Text1->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    connect(Timer1, &QTimer::timeout, this, &FrmStart::Timer1_Timer);
    mMailBatch = new MailMdl::Batch(this);
    connect(mMailBatch, &MailMdl::Batch::finished, this, &FrmStart::TotalMailDone);
}

void FrmStart::Form_Load()
{
    const auto closeFiles = qScopeGuard([this] { mStartupFiles.clear(); });
    // However the start ends, the calls held meanwhile are shown or kept.
    const auto heldCalls = qScopeGuard([this] { StopHoldingCalls(); });
    try {
        m_instanceGuard = std::make_unique<singleinstance::Guard>(
            QDir(paths::programFolder()).filePath("Tarvoni.lock"));
        KillPreviousInstance();
        if (m_mustExit)
            return;
        ui::centreOnScreen(this);
        Command1[10]->hide();
        Command5[0]->hide();
        Command1[6]->hide();
        resize(width(), ui::tw(7050));
        Text1->clear();
        Text2[0]->hide();
        Text2[1]->hide();
        Text2[2]->hide();
        Text3->hide();
        order::CallFlow::NoWindows();
        order::TellCallsWaiting();
        if (!SettleDataFolder()) {
            m_mustExit = true;
            return;
        }
        // What a crashed writer left is rolled back before any screen reads.
        if (HoldsJournals(gDataFolder))
            db::recoverFolder(gDataFolder);
        const QStringList unusable = CheckDataFiles();
        // A history clean-up cut off midway is finished or undone, unless
        // the order log itself is missing or damaged.
        FinishInterruptedFiles(!unusable.contains(DataFile("USE.dat")));
        // Older installations gain what this version reads (a failed
        // upgrade is logged; the settings then read as a new installation's).
        // Nothing is added to a file that is missing or damaged.
        if (!unusable.contains(DataFile("SYSTEM.dat"))) {
            try {
                schemaupgrade::UpgradeSystemFile(mStartupFiles.open(DataFile("SYSTEM.dat")));
            } catch (const std::exception& e) {
                logging::failure(e);
            }
        }
        if (!unusable.contains(DataFile("USE.dat"))) {
            try {
                schemaupgrade::UpgradeUseFile(mStartupFiles.open(DataFile("USE.dat")));
            } catch (const std::exception& e) {
                logging::failure(e);
            }
        }
        LoadSettings();
        LoadStaffCache();
        LoadMenuCache();
        LoadDailyCounter();
        Command2->hide();
        LoadCallerIdPorts();
    } catch (const std::exception& e) {
        logging::failure(e);
        ShowLoadReport();
        msgbox::show("初期ロードに必要な情報を収集出来ませんでした。", Style::Exclamation, msgbox::kSystemError, this);
        return;
    }

    // Calls this copy could not log before it last ended get their rows;
    // those it still cannot log are named, and kept for the next start.
    if (const QString left = keptcalls::LeftNotice(keptcalls::LogKept(gDataFolder), gDataFolder); !left.isEmpty())
        msgbox::show(left, Style::Exclamation, msgbox::kSystemError, this);

    // Orders stored just before this copy's last end whose slips did not
    // finish printing are told, and printed again when staff say so.
    unfinishedprints::OfferReprint(DataFile("USE.dat"), clock_::today(), this);

    // The line was opened before the first question; a port it could not
    // open is told now, and the port screen opens instead of the rest. The
    // line then awaits its device, and tells staff once it is there.
    if (!mPortFailure.isEmpty()) {
        ShowLoadReport();
        msgbox::show(mPortFailure, Style::Critical, "設定エラー", this);
        forms::showOwned(FrmSetting::instance(), this);
        mCallerLine->awaitFailedPort();
        return;
    }
    try {
        if (gSettings.birthdayPointsOn == true)
            FlagTodaysBirthdays();
    } catch (const std::exception& e) {
        logging::failure(e);
    }
    ShowLoadReport();
    if (gSettings.salesMailOn == true) {
        mMailSchedule.start(clock_::now());
        Timer1->start(2000);
    }
    Text1->clear();
}

void FrmStart::KillPreviousInstance()
{
    connect(m_instanceGuard.get(), &singleinstance::Guard::raiseRequested, this, [this] {
        if (isMinimized())
            showNormal();
        windowstack::bringForward(this);
    });
    // A running copy that keeps silent is waited for, then ended: seconds
    // in which staff see this notice rather than nothing.
    bool waited = false;
    connect(m_instanceGuard.get(), &singleinstance::Guard::waitingForSilentCopy, this, [this, &waited] {
        waited = true;
        Dialog1::showNotice(this, "既に起動しているTarvoni!が応答しません。応答を待っています。\n"
                                  "応答が無い場合は終了させてから起動します。しばらくお待ち下さい。");
    });
    const singleinstance::Outcome outcome = m_instanceGuard->acquire();
    disconnect(m_instanceGuard.get(), &singleinstance::Guard::waitingForSilentCopy, this, nullptr);
    if (waited)
        Dialog1::closeNotice();
    // This copy runs: its caller-ID line opens before it asks staff anything.
    if (outcome == singleinstance::Outcome::Alone || outcome == singleinstance::Outcome::EndedEarlier)
        OpenCallerIdLine();
    // The running copy as its lock names it.
    const qint64 pid = m_instanceGuard->holder();
    const QString holder = pid > 0 ? "（プロセス番号 " + QString::number(pid) + "）" : QString();
    switch (outcome) {
    case singleinstance::Outcome::Alone:
        return;
    case singleinstance::Outcome::Raised:
        // The running copy comes to the front; this one leaves without a word.
        m_mustExit = true;
        return;
    case singleinstance::Outcome::EndedEarlier:
        // What the ended copy had on its screens and had not stored is gone.
        msgbox::show("既に起動していたTarvoni!" + holder
                         + "が応答しなかった為、終了させました。\n"
                           "終了させたTarvoni!で登録されていなかったオーダーは失われました。必要であれば入力し直して下さい。",
                     Style::Exclamation, QString(), this);
        return;
    case singleinstance::Outcome::Unreachable:
        // Not taken for hung: the running copy and the order it holds stay.
        msgbox::show("既に起動しているTarvoni!" + holder
                         + "と連絡が取れない為、起動出来ません。\n起動中のTarvoni!は終了させていません。そちらの画面を使用して下さい。",
                     Style::Exclamation, QString(), this);
        m_mustExit = true;
        return;
    case singleinstance::Outcome::Failed:
        msgbox::show("Failure", Style::Critical, QString(), this);
        m_mustExit = true;
        return;
    case singleinstance::Outcome::FolderNotWritable:
        msgbox::show("プログラムのフォルダに書き込めない為、起動出来ません。\n"
                         + QDir::toNativeSeparators(m_instanceGuard->folder())
                         + "\nフォルダの書き込み権限を確認して下さい。",
                     Style::Critical, QString(), this);
        m_mustExit = true;
        return;
    case singleinstance::Outcome::LockNotAFile: {
        const QString lock = m_instanceGuard->lockPath();
        const QString what = QFileInfo(lock).isDir() ? "フォルダ" : "ファイル以外のもの";
        msgbox::show("ロックファイルの場所に" + what + "がある為、起動出来ません。\n" + QDir::toNativeSeparators(lock)
                         + "\nこれを移動するか削除して下さい。",
                     Style::Critical, QString(), this);
        m_mustExit = true;
        return;
    }
    }
}

void FrmStart::LoadDataPath()
{
    ui::BusyCursor busy;
    const QString folder = settingsrow::ReadDataPath(mStartupFiles.open(CounterSettingsFile()));
    gDataFolder = folder.isEmpty() ? paths::programFolder() + "/" : folder;
}

bool FrmStart::SettleDataFolder()
{
    QString browsed;
    for (;;) {
        QString problem;
        gDataFolder.clear();
        if (!browsed.isEmpty()) {
            gDataFolder = browsed;
        } else {
            try {
                LoadDataPath();
            } catch (const std::exception& e) {
                logging::failure(e);
                // The stored folder is unknown: none is taken in its place.
                const QString file = dbfile::takeNote();
                problem = "データフォルダの設定を読み込めません。\n"
                          + (file.isEmpty() ? QDir::toNativeSeparators(CounterSettingsFile()) : file);
            }
        }
        if (problem.isEmpty()) {
            gDataFolder = Module6::WithFinalSeparator(gDataFolder);
            // The program folder's own files are checked with the others.
            if (gDataFolder == Module6::WithFinalSeparator(paths::programFolder()))
                return true;
            const QString why = Module6::DataFolderProblem(gDataFolder);
            if (why.isEmpty())
                return true;
            logging::failure("data folder " + gDataFolder + ": " + why);
            problem = "データフォルダに接続出来ません。\n" + QDir::toNativeSeparators(gDataFolder) + "\n" + why;
        }
        const int answer = msgbox::show(problem
                                            + "\n\n「はい」: もう一度接続します。"
                                              "\n「いいえ」: ネットワークドライブの設定を開きます。"
                                              "\n「キャンセル」: 起動を中止します。",
                                        Style::YesNoCancelQuestion, "データフォルダ", this);
        if (answer == msgbox::Cancel) {
            gDataFolder.clear();
            return false;
        }
        if (answer == msgbox::No) {
            const QString before = gDataFolder;
            OpenDataFolderScreen();
            // A folder chosen with the screen's browse button serves this run
            // even where it could not be stored.
            if (gDataFolder != before)
                browsed = gDataFolder;
        }
    }
}

void FrmStart::OpenDataFolderScreen()
{
    QPointer<frmPath> screen = frmPath::instance();
    screen->setWindowModality(Qt::ApplicationModal);
    screen->show();
    windowstack::bringForward(screen);
    QEventLoop wait;
    QTimer closed;
    connect(&closed, &QTimer::timeout, &wait, [&] {
        if (!screen || !screen->isVisible())
            wait.quit();
    });
    closed.start(50);
    wait.exec();
    if (screen)
        screen->setWindowModality(Qt::NonModal);
}

QStringList FrmStart::CheckDataFiles()
{
    QStringList files;
    for (const char* name : {"SYSTEM.dat", "USE.dat", "MAIL.dat", "BILL.dat", "TC.dat", "Touch.dat", "printR.dat"})
        files << DataFile(QString::fromLatin1(name));
    files << CounterSettingsFile() << paths::programFolder() + "/print.dat";
    files.removeDuplicates();
    // Only each file's header and table list are read: a read of a whole
    // file would hold off another counter's commit for as long as it takes.
    // A damaged page further in is named by the first read that meets it.
    // The files the load reads anyway are looked at through the connection
    // the load then uses, so none is opened twice.
    const QStringList loadOpens{DataFile("SYSTEM.dat"), DataFile("USE.dat"), CounterSettingsFile()};
    QStringList unusable;
    mLoadReport = {};
    for (const QString& file : files) {
        const QString fault = loadOpens.contains(file)
                                  ? dbfile::fault(file, [&] { return mStartupFiles.open(file).handle(); })
                                  : dbfile::fault(file);
        if (fault.isEmpty())
            continue;
        logging::failure(dbfile::describe(file, fault));
        unusable << file;
        mLoadReport.addFile(file, fault);
    }
    return unusable;
}

void FrmStart::ShowLoadReport()
{
    if (!mLoadReport.isEmpty())
        msgbox::show(mLoadReport.message(), Style::Critical, msgbox::kSystemError, this);
    mLoadReport = {};
}

bool FrmStart::ExplainedByLoadReport(const std::exception& e, const QString& choice)
{
    if (mLoadReport.explains(e, choice))
        return true;
    // The files named so far come first; the step tells its failure after.
    ShowLoadReport();
    return false;
}

void FrmStart::LoadSettings()
{
    ui::BusyCursor busy;
    try {
        if (settingsrow::ReadSettings(mStartupFiles.open(DataFile("SYSTEM.dat")), gSettings))
            mMailAccount = salesmail::ReadAccount(mStartupFiles.open(DataFile("SYSTEM.dat")));
        for (int i = 0; i < 3; ++i)
            Text2[i]->setText(gSettings.adminMail[i]);
        gStartup.mailCount = 0;
        for (auto* t : Text2)
            if (!t->text().isEmpty())
                ++gStartup.mailCount;
    } catch (const std::exception& e) {
        logging::failure(e);
        gSettings.taxRate = numbers::Decimal::fromText("5");
        if (!ExplainedByLoadReport(e, "管理者設定は初期値（消費税率5%）を使います。"))
            msgbox::show("管理者情報を所得する事が出来ませんでした。", Style::Critical, msgbox::kSystemError, this);
    }
}

void FrmStart::LoadStaffCache()
{
    staff::SetRoster({});
    try {
        staff::SetRoster(staff::ReadRoster(mStartupFiles.open(DataFile("SYSTEM.dat"))));
    } catch (const std::exception& e) {
        logging::failure(e);
        if (!ExplainedByLoadReport(e, "担当者の一覧は空のままです。"))
            msgbox::show("システムエラーの為、担当者のロードを行う事が出来ませんでした。", Style::Exclamation,
                         "Tarvoni!", this);
    }
}

void FrmStart::LoadMenuCache()
{
    mMenuCache.clear();
    try {
        mMenuCache = mainmenu::ReadMenus(mStartupFiles.open(DataFile("SYSTEM.dat")));
    } catch (const std::exception& e) {
        logging::failure(e);
        if (!ExplainedByLoadReport(e, "メニューの一覧は空のままです。"))
            msgbox::show("システムエラーの為、メニューのロードを行う事が出来ませんでした。", Style::Exclamation,
                         "Tarvoni!", this);
    }
}

void FrmStart::LoadDailyCounter()
{
    try {
        SetLastSlipNumber(startup::StartOfDaySlipCounter(mStartupFiles.open(DataFile("SYSTEM.dat")), clock_::today()));
    } catch (const std::exception& e) {
        logging::failure(e);
        SetLastSlipNumber(99);
        if (!ExplainedByLoadReport(e, "伝票通し番号は100番からスタートさせます。"))
            msgbox::show("システムエラーの為、伝票通し番号を所得出来ませんでした。通し番号を100番からスタートさせます。",
                         Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmStart::LoadCallerIdPorts()
{
    if (!mPortReadFailure)
        return;
    try {
        std::rethrow_exception(std::exchange(mPortReadFailure, nullptr));
    } catch (const std::exception& e) {
        if (!ExplainedByLoadReport(e, "着信用のポートは開きません。"))
            msgbox::show("ポート情報の読込が行えませんでした。管理者までお問合せ下さい。", Style::Critical,
                         "システムエラー", this);
    }
}

void FrmStart::OpenCallerIdLine()
{
    ui::BusyCursor busy;
    mPortFailure.clear();
    mPortReadFailure = nullptr;
    QVector<settingsrow::Port> ports;
    try {
        // The port table is this counter's own, in the program folder: it
        // is read before the data folder is settled.
        ports = settingsrow::ReadPorts(CounterSettingsFile());
        gStartup.portModels = QStringList{QString()};
        for (const settingsrow::Port& port : ports)
            gStartup.portModels << QString::number(port.number) + "/" + port.model;
        gStartup.portModelCount = int(ports.size());
    } catch (const std::exception& e) {
        logging::failure(e);
        mPortReadFailure = std::current_exception();
        return;
    }
    if (const startup::CallerLine::Opened opened = mCallerLine->open(ports); !opened.ok())
        mPortFailure = PortFailureText(opened.failedPort, opened.portFailure);
}

QString FrmStart::HeldCallersFile()
{
    // No folder is taken for a data folder that is not known.
    return gDataFolder.isEmpty() ? QString() : DataFile("SYSTEM.dat");
}

void FrmStart::StopHoldingCalls()
{
    if (m_mustExit) {
        mCallerLine->startStopped(HeldCallersFile());
        return;
    }
    // Once the main menu is up: the start-up shows it as Form_Load returns.
    QTimer::singleShot(0, mCallerLine, &startup::CallerLine::mainMenuUp);
    WatchDataFolder();
}

void FrmStart::WatchDataFolder()
{
    if (mShareWatch)
        return;
    auto* watch = new sharewatch::ShareWatch([] { return gDataFolder; }, "SYSTEM.dat", kShareLookMs, kShareHungMs, this);
    watch->setObjectName("ShareWatch");
    mShareWatch = watch;
    // Told at once by a notice that takes no keyboard; it holds while the
    // folder is gone, and its return replaces it.
    connect(watch, &sharewatch::ShareWatch::lost, this, [this](const QString& folder, const QString& why) {
        logging::failure("data folder lost: " + folder + ": " + why);
        msgbox::withdraw(kDataFolderState);
        msgbox::post(kDataFolderState,
                     "データフォルダに接続出来なくなりました。\n" + QDir::toNativeSeparators(folder) +
                         "\nネットワークとデータフォルダの接続を確認して下さい。\n"
                         "接続が戻るまで、注文や着信の記録は保存出来ません。",
                     Style::Exclamation, msgbox::kSystemError, this);
    });
    connect(watch, &sharewatch::ShareWatch::back, this, [this](const QString& folder) {
        // What the loss's notice told is over: a file out of reach
        // meanwhile is not told after the return as if it were now.
        for (const msgbox::NoticeKey& key : std::exchange(mOutageNotes, {}))
            msgbox::withdraw(key);
        msgbox::withdraw(kDataFolderState);
        msgbox::post(kDataFolderState, "データフォルダに再接続しました。\n" + QDir::toNativeSeparators(folder),
                     Style::Information, msgbox::kAppTitle, this);
        // What could not be read meanwhile is read now: the callers of the
        // calls shown, and the menu of an order screen opened meanwhile.
        FrmCall::LookUpUnreadCallers();
        if (FrmMain::loaded())
            FrmMain::instance()->dataFolderBack();
    });
}

// A screen that answered a failure on a missing or damaged file without a
// message (an empty list) still has the file named. While the data folder
// is gone, a file out of reach is what the loss's notice tells: its notice
// holds until the return is told.
void FrmStart::UntakenNote(const QString& heading, const QString& note, bool outOfReach)
{
    const QString text = heading + "\n\n" + note;
    if (outOfReach && mShareWatch && mShareWatch->gone()) {
        const msgbox::NoticeKey key{"out of reach while the data folder is gone: " + text};
        if (!mOutageNotes.contains(key))
            mOutageNotes.append(key);
        msgbox::post(key, text, Style::Critical, msgbox::kSystemError, this);
        return;
    }
    msgbox::post(text, Style::Critical, msgbox::kSystemError, this);
}

void FrmStart::FlagTodaysBirthdays()
{
    ui::BusyCursor busy;
    try {
        startup::FlagTodaysBirthdays(mStartupFiles.open(DataFile("SYSTEM.dat")), DataFile("USE.dat"), clock_::today());
    } catch (const std::exception& e) {
        logging::failure(e);
        if (ExplainedByLoadReport(e, "今日の誕生日の印は付けません。"))
            return;
        msgbox::show("システムエラーの為、誕生日情報を更新させる事が出来ませんでした。\nPCを再起動した上で、再度Tarvoni!を起動して下さい。",
                     Style::Exclamation, "Tarvoni!　初期ロードエラー", this);
    }
}

void FrmStart::ShowManual(QWidget* owner)
{
    const QString manual = QDir(paths::programFolder()).filePath("Manual.pdf");
    if (!QFileInfo(manual).isFile()) {
        msgbox::show("マニュアルはインストールされていません。", Style::Information, msgbox::kAppTitle, owner);
        return;
    }
    if (!desktop::openFile(manual)) {
        logging::failure("the desktop did not open " + manual);
        msgbox::show("マニュアルを開く事が出来ませんでした。", Style::Exclamation, msgbox::kAppTitle, owner);
    }
}

FrmMain* FrmStart::OrderScreen()
{
    FrmMain* screen = FrmMain::instance();
    ConnectOrderScreen(screen);
    return screen;
}

void FrmStart::ConnectOrderScreen(FrmMain* screen)
{
    static const char* const kConnected = "mainMenuConnected";
    if (screen->property(kConnected).toBool())
        return;
    screen->setProperty(kConnected, true);
    QObject::connect(screen, &FrmMain::manualWanted, screen, [screen] { ShowManual(screen); });
    QObject::connect(screen, &FrmMain::adminSettingsWanted, screen,
                     [screen] { forms::showOwned(FrmSet::instance(), screen); });
    QObject::connect(screen, &FrmMain::networkSettingsWanted, screen,
                     [screen] { forms::showOwned(frmPath::instance(), screen); });
    QObject::connect(screen, &FrmMain::portSettingsWanted, screen,
                     [screen] { forms::showOwned(FrmSetting::instance(), screen); });
}

void FrmStart::Command1_Click(int index)
{
    try {
        if (index != 0)
            ui::beep();
        switch (index) {
        case 0: {
            FrmMain* orderScreen = OrderScreen();
            // Sized and fitted to the screen before it shows, so that the
            // window manager frames it where it was placed: a size given to
            // a window being framed can be taken as its client area's place
            // and leave the title bar above the screen.
            if (!orderScreen->isVisible()) {
                orderScreen->setFixedSize(ui::tw(15165), ui::tw(11565));
                windowfit::fit(orderScreen);
            }
            forms::showOwned(orderScreen, this);
            break;
        }
        case 1:
            forms::showOwned(FrmADD2::instance(), this);
            break;
        case 2:
            forms::showOwned(FrmMENRec::instance(), this);
            break;
        case 3:
            forms::showOwned(FrmACCREC::instance(), this);
            break;
        case 4:
            forms::showOwned(frmPath::instance(), this);
            break;
        case 5:
            forms::showOwned(FrmSetting::instance(), this);
            break;
        case 6:
            forms::showOwned(FrmVersion::instance(), this);
            break;
        case 7:
            ShowManual(this);
            break;
        case 8:
            endProgram();
            break;
        case 9:
            forms::showOwned(FrmTotal::instance(), this);
            break;
        case 10:
            forms::showOwned(FrmLP::instance(), this);
            break;
        case 11:
            forms::showOwned(FrmSHT::instance(), this);
            break;
        case 12:
            forms::showOwned(FrmPasw::instance(), this);
            break;
        case 14:
            forms::showOwned(FrmN3REC::instance(), this);
            break;
        case 16:
            forms::showOwned(FrmSet::instance(), this);
            break;
        default:
            // Screens of the other parts of the program open from here as they are added.
            break;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmStart::Command2_Click()
{
    exitProgram();
}

void FrmStart::setNotificationAddresses(const std::array<QString, 3>& addresses)
{
    for (std::size_t i = 0; i < Text2.size(); ++i)
        Text2[i]->setText(addresses[i]);
}

void FrmStart::endProgram()
{
    // Staff are told or asked about the order on screen before the goodbye.
    if (OrderLetsProgramEnd())
        forms::showOwned(FrmEnd::instance(), this);
}

bool FrmStart::OrderLetsProgramEnd()
{
    return !FrmMain::loaded() || FrmMain::instance()->mayEndProgram();
}

void FrmStart::closeEvent(QCloseEvent* event)
{
    // The title bar's close box is 終了; the closes the program makes for
    // itself go through.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    endProgram();
}

void FrmStart::exitProgram()
{
    // The order on screen decides first, whatever door led here: an order
    // on its way to the store, or lines staff keep, keep the program running.
    if (!OrderLetsProgramEnd())
        return;
    // A call still waiting is logged as a call that was not taken. One
    // whose row cannot be written keeps its window and the program runs on,
    // so the call is not lost (staff were told).
    if (!FrmCall::EndWaitingCalls())
        return;
    mCallerLine->close();
    unload();
    // Every window gets its close, and the program ends even where one
    // keeps itself open (the version window closes only through its button).
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void FrmStart::Command3_Click()
{
    ui::beep();
    FrmNIPP1::openOwnedBy(this);
}

void FrmStart::Command4_Click()
{
    ui::beep();
    forms::showOwned(FrmTotal2::instance(), this);
}

void FrmStart::Command5_Click(int index)
{
    if (index == 0)
        forms::showOwned(FrmTotal11::instance(), this);
}

// ---------------------------------------------------------------- caller ID

void FrmStart::MSComm1_OnComm()
{
    const QString piece = MSComm1->Input();
    mCallerLine->received(piece, MSComm1->InputArrived());
}

void FrmStart::Text1_Click()
{
    Text1->selectAll();
}

void FrmStart::Text1_KeyDown(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // A typed number is a call from that number; Enter on an empty box a
    // withheld one.
    const QString typed = Trim(Text1->text());
    if (!typed.isEmpty())
        FrmMain::callAtMenu(typed, Text1->text());
    else
        FrmMain::callAtMenu("O", customerpanel::codeWord("O"));
}

void FrmStart::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The window of the first call is built, and what jobs need of the
    // printers read in the background (so that no print waits for the
    // print system), once the menu is on the screen: neither holds up the
    // menu's first paint.
    if (!mCallWindowAsked) {
        mCallWindowAsked = true;
        FrmCall::PrepareLater();
        printer::readQueues();
    }
}

bool FrmStart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1) {
        if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            Text1_KeyDown(e->key(), e->modifiers());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // After the box has placed its cursor.
            Text1_Click();
        }
    }
    return QWidget::eventFilter(watched, event);
}
