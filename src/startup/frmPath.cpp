#include "startup/frmPath.h"
#include "order/BoxQuestions.h"
#include "order/FolderSwitch.h"
#include "order/FrmMain.h"
#include "platform/filedialog.h"
#include "platform/log.h"

#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/DataFiles.h"
#include "shared/SettingsRow.h"
#include "shared/TypedBoxes.h"
#include "startup/SchemaUpgrade.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Module1;

namespace Module6 {

namespace {
std::function<QString()>& browseScript()
{
    static std::function<QString()> s;
    return s;
}
} // namespace

void setBrowseFolderScript(std::function<QString()> script)
{
    browseScript() = std::move(script);
}

QString BrowseFolder(QWidget* owner)
{
    if (browseScript())
        return browseScript()();
    return filedialog::existingFolder(owner, "フォルダの選択", QDir::homePath());
}

QString DataFolderProblem(const QString& folder)
{
    QString bare = folder;
    while (bare.size() > 1 && (bare.endsWith('/') || bare.endsWith('\\')))
        bare.chop(1);
    const QFileInfo info(bare);
    if (!info.exists())
        return "フォルダが見つかりません。";
    if (!info.isDir())
        return "フォルダではありません。";
    if (!info.isReadable() || !info.isExecutable())
        return "フォルダを読む権限がありません。";
    if (!QFileInfo::exists(WithFinalSeparator(folder) + "SYSTEM.dat"))
        return "フォルダにSYSTEM.datがありません。ネットワークドライブが接続されているか確かめて下さい。";
    return QString();
}

} // namespace Module6

namespace {

// The windows open on the counter that keep its data folder, by the name
// staff see on each: every form, pad and box shown, besides this screen,
// the main menu, the order screen (which tells what it holds itself) and
// the calls (the call flow counts them). A window with no name of its own
// is named after what it is.
QStringList WindowsKeepingTheFolder(const QWidget* self)
{
    static const QStringList atRest{"FrmStart", "frmPath", "FrmMain", "FrmCall", "FrmUp"};
    static const QList<QPair<QString, QString>> unnamed{
        {"FrmTen", order::OrderDesk::kTenKeyWindow},
        {"FrmKK", "タッチ入力"},
        {"FrmLP", "商品ラベル印刷"},
    };
    static const QRegularExpression legacyCaption("^Form\\d*$");
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || atRest.contains(w->objectName()))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SplashScreen)
            continue;
        QString name = w->windowTitle();
        if (name.isEmpty() || legacyCaption.match(name).hasMatch()) {
            name.clear();
            for (const auto& [object, words] : unnamed)
                if (w->objectName() == object)
                    name = words;
            if (name.isEmpty())
                name = w->objectName().isEmpty() ? QString("名前の無い画面") : w->objectName();
        }
        names << name;
    }
    names.removeDuplicates();
    return names;
}

} // namespace

frmPath::frmPath()
{
    setObjectName("frmPath");
    setWindowTitle("ネットワークドライブの設定");
    resize(ui::tw(7000), ui::tw(2200));
    Label1 = new QLabel("システムファイルが保存してあるフォルダを選択して下さい。", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(ui::twRect(240, 240, 6500, 360));
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(ui::twRect(240, 720, 5200, 420));
    CmdOk = new QPushButton("参照", this);
    CmdOk->setObjectName("CmdOk");
    CmdOk->setGeometry(ui::twRect(5560, 700, 1200, 460));
    CmdCan = new QPushButton("終了", this);
    CmdCan->setObjectName("CmdCan");
    CmdCan->setToolTip("表示内容を保存して終了します。");
    CmdCan->setGeometry(ui::twRect(5560, 1400, 1200, 560));
    connect(CmdOk, &QPushButton::clicked, this, &frmPath::CmdOk_Click);
    connect(CmdCan, &QPushButton::clicked, this, &frmPath::CmdCan_Click);
    Form_Load();
}

void frmPath::Form_Load()
{
    ui::centreOnScreen(this);
    Text1->clear();
    LoadPath();
}

void frmPath::LoadPath()
{
    ui::BusyCursor busy;
    try {
        Text1->setText(settingsrow::ReadDataPath(CounterSettingsFile()));
        mLoadedPath = Text1->text();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("ネットワークパスの所得が行われませんでした。販売店までお問合せ下さい。", msgbox::Style::Critical,
                     "システムエラー", this);
    }
}

void frmPath::CmdOk_Click()
{
    // Everything open on the counter refers to the rows of its folder: the
    // folder changes only on a counter at rest. Staff hear at once when it
    // is not, before they browse in vain.
    BoxQuestions staff(this);
    const auto counterNow = [this] {
        order::folderswitch::Counter counter;
        if (FrmMain::loaded())
            counter = FrmMain::instance()->whatKeepsTheFolder();
        counter.windows << WindowsKeepingTheFolder(this);
        return counter;
    };
    if (const QString why = order::folderswitch::WhyNotAtRest(counterNow(), staff); !why.isEmpty()) {
        staff.tell(why, msgbox::Style::Exclamation, msgbox::kOperationError);
        return;
    }
    const QString folder = Module6::BrowseFolder(this);
    if (folder.isEmpty())
        return;
    // The browser was a wait: whatever came while it was open (a call, a
    // form opened from another window) counts. Checked and switched in one
    // step. A shop the counter never started in first gains what a start
    // there would add (an older installation's columns and indexes), so
    // its customers are found and its orders stored as in any other.
    schemaupgrade::UpgradeFolder(Module1::WithFinalSeparator(folder));
    const bool switched = FrmMain::loaded()
                              ? FrmMain::instance()->switchDataFolder(folder, WindowsKeepingTheFolder(this))
                              : order::folderswitch::Switch(folder, counterNow(), staff);
    if (switched)
        Text1->setText(folder);
}

void frmPath::CmdCan_Click()
{
    // A folder typed with a control character (pasted) is not stored; the
    // screen stays open for the correction.
    if (Text1->text() != mLoadedPath && !typedboxes::Accepted(this, {{Text1, Text1->text(), "フォルダ"}}))
        return;
    SavePath();
    unload();
}

void frmPath::SavePath()
{
    ui::BusyCursor busy;
    // An emptied box stores nothing: the stored folder stays.
    if (Text1->text() == mLoadedPath || Text1->text().isEmpty())
        return;
    try {
        settingsrow::WriteDataPath(CounterSettingsFile(), Module6::WithFinalSeparator(Text1->text()));
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("パス情報の書き込みに失敗しました。", msgbox::Style::Critical, msgbox::kSystemError, this);
    }
}
