/*
 * Runs a time-clock station: an employee code typed, then Enter or the load button, shows the name
 * from SYSTEM.dat and today's card times from TC.dat in four read-only boxes. An action button
 * chooses one of four stamps (mAction), previews the current time in its box and marks the screen
 * unconfirmed. 確定 checks the data folder stamped at load, looks up the code again and stores the
 * stamp at the current time through staff::ClockIn or staff::StampCard, then reloads the card.
 * Loading another employee or closing asks before dropping an unconfirmed action.
 */
#include "staff/FrmSHT.h"

#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/ui.h"
#include "shared/Dates.h"
#include "shared/FolderGuard.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "staff/TimeCards.h"
#include "staff/WorkTime.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <limits>

using namespace Module1;
using namespace controls;
using msgbox::Style;

namespace {

const QString kApplicationTitle = "Velmaro System";
const QString kReady = "処理を行う内容を選択後に「確定」を選択して下さい。";
const QString kNoCode = "従業員IDが入力されていません";
const QString kUnknownCode = "従業員IDの登録がありません。";
const QString kAskDiscard = "作業途中のデータがあります。内容を掃きして新しい情報を表示しますか？";
const QString kAskClose = "作業途中のデータがあります。内容を掃きして画面を閉じますか？";

// Per action: its button, its time box and the word of the status line.
struct ActionInfo {
    int button;
    int timeBox;
    const char* status;
};
// Each entry's index is an action value: mAction indexes this table, and its button and box
// numbers tie the controls of buildControls to the card fields of LoadTodayCard. For example,
// action 1 (break start) is button 1 and time box 2.
constexpr ActionInfo kActions[] = {
    {2, 0, "「出勤処理」"},
    {1, 2, "「休憩（開始）処理」"},
    {0, 3, "「休憩（終わり）処理」"},
    {3, 1, "「退勤処理」"},
};


QString dayText(const QDate& d)
{
    return d.toString("yyyy/MM/dd");
}

// What a stamp ends with: the box to show, and whether the card changed.
struct Outcome {
    // With brace initialisation from three values, stored stays false and refocus stays true. Only
    // a successful stamp sets stored, and only the unfinished-break case clears refocus.
    QString text;
    Style style = Style::Information;
    QString title;
    bool stored = false;
    bool refocus = true;
};

} // namespace

FrmSHT::FrmSHT()
{
    setObjectName("FrmSHT");
    setWindowTitle("タイムカード");
    resize(ui::tw(9240), ui::tw(6420));
    buildControls();
    // Each action button passes its own index, which Command1_Click maps to an action through
    // kActions.
    for (int i = 0; i < 4; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2, &QPushButton::clicked, this, &FrmSHT::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmSHT::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmSHT::Command4_Click);
    Form_Load();
}

void FrmSHT::buildControls()
{
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);
    QFont bold = big;
    bold.setBold(true);

    Label2 = label(this, "Label2", QString(), ui::twRect(240, 120, 4400, 800)); // two bold lines whole
    Label2->setFont(bold);

    Frame1 = frame(this, "Frame1", "従業員情報", ui::twRect(240, 960, 4400, 2880));
    Label1[0] = label(Frame1, indexed("Label1", 0), "従業員コード", ui::twRect(240, 360, 2400, 360));
    Text1[0] = textBox(Frame1, indexed("Text1", 0), ui::twRect(240, 720, 3000, 540));
    Command2 = button(Frame1, "Command2", QString(), ui::twRect(3360, 720, 600, 540));
    Command2->setToolTip("読込");
    Label1[1] = label(Frame1, indexed("Label1", 1), "名前", ui::twRect(240, 1500, 2400, 360));
    Text1[1] = textBox(Frame1, indexed("Text1", 1), ui::twRect(240, 1860, 3720, 540));
    for (QLineEdit* t : Text1) {
        t->setFont(big);
        // Digits only, typed or pasted, ASCII or full-width.
        t->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9０-９]*"), t));
        t->setAttribute(Qt::WA_InputMethodEnabled, false);
        t->installEventFilter(this);
    }

    // From the top: 出勤, 休憩（開始）, 休憩（終わり）, 退勤, each with its time box.
    const char* const captions[] = {"休憩（終わり）", "休憩（開始）", "出勤", "退勤"};
    // Button i goes to row rowOf[i], 780 twips per row, which puts 出勤 (button 2) at the top and 退勤
    // (button 3) at the bottom.
    const int rowOf[] = {2, 1, 0, 3};
    for (int i = 0; i < 4; ++i) {
        const int top = 960 + rowOf[i] * 780;
        Command1[i] = button(this, indexed("Command1", i), captions[i], ui::twRect(4920, top, 2400, 660));
        Command1[i]->setFont(big);
    }
    // Box i sits in row boxRow[i], beside the button whose action writes it: box 0 beside 出勤, box
    // 2 beside 休憩（開始）, box 3 beside 休憩（終わり）, box 1 beside 退勤.
    const int boxRow[] = {0, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const int top = 960 + boxRow[i] * 780;
        Text4[i] = textBox(this, indexed("Text4", i), ui::twRect(7440, top + 60, 1560, 540));
        Text4[i]->setFont(big);
        Text4[i]->setAlignment(Qt::AlignCenter);
        // Only the program writes the time boxes; they take no focus, so Tab skips them.
        Text4[i]->setReadOnly(true);
        Text4[i]->setFocusPolicy(Qt::NoFocus);
    }

    Label3 = label(this, "Label3", QString(), ui::twRect(240, 4080, 8760, 480));
    Label3->setFrameShape(QFrame::Panel);
    Label3->setFrameShadow(QFrame::Sunken);
    Command3 = button(this, "Command3", "確定", ui::twRect(4920, 4800, 1980, 960));
    Command4 = button(this, "Command4", "閉じる", ui::twRect(7020, 4800, 1980, 960));
    Command3->setFont(bold);
    Command4->setFont(big);
}

bool FrmSHT::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Text1[0] || watched == Text1[1])) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in either box acts as loading the code; consuming the key stops it from
            // reaching any default button.
            Text1_KeyDown(watched == Text1[0] ? 0 : 1, Qt::Key_Return);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmSHT::closeEvent(QCloseEvent* event)
{
    // The screen closes through 閉じる only.
    forms::closeThroughButtonsOnly(this, event);
}

void FrmSHT::refocus()
{
    Text1[0]->setFocus();
    // Selecting all lets the next code typed replace the old one.
    Text1[0]->selectAll();
}

void FrmSHT::clearTimeBoxes()
{
    for (QLineEdit* t : Text4)
        t->clear();
}

void FrmSHT::showReady()
{
    Label3->setText(kReady);
}

// ---------------------------------------------------------------- opening

void FrmSHT::Form_Load()
{
    // The folder is stamped before anything else, so every later read and the 確定 check refer to
    // the folder open at load.
    mFolder.stamp();
    try {
        move(0, 0);
        // No system menu: the title bar has no close box.
        mOldFlags = windowFlags();
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        Text1[0]->clear();
        Text1[1]->clear();
        showReady();
        mUnconfirmed = false;
        // The month key and day count are computed once, at load, from today's date.
        ComputeMonthKey();
        mAction = ClockInAction;
        const QDateTime now = clock_::now();
        Label2->setText(dayText(now.date()) + "(" + dates::WeekdayName(now.date()) + ")\n"
                        + now.time().toString("H:mm:ss"));
        mScheduleCode.clear();
        clearTimeBoxes();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("タイムカードを起動する為の必要な情報を集める事が出来ませんでした。", Style::OkOnly,
                     kApplicationTitle, this);
    }
}

void FrmSHT::ComputeMonthKey()
{
    const QDate today = clock_::today();
    const QDate last = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
    mDayCount = last.day();
    mMonthKey = last.toString("yyyy/MM");
}

void FrmSHT::LoadSchedule()
{
    // Reads the month's schedule of the schedule code; nothing shows it.
    try {
        // The month's entries are read, so an unreadable row fails the
        // load, but nothing keeps them.
        staff::ScheduleTimes(mFolder.file("TC.dat"), Trim(mScheduleCode).toLongLong(), mMonthKey);
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、出勤情報の読み込みが行われませんでした。", Style::Critical, msgbox::kSystemError,
                     this);
    }
    // Focus returns to the code box whether the read succeeded or failed.
    refocus();
}

// ---------------------------------------------------------------- loading the employee

void FrmSHT::Text1_KeyDown(int /*index*/, int keyCode)
{
    if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter)
        return;
    // The boxes are cleared first, so an unknown code or a failed read leaves them empty.
    clearTimeBoxes();
    if (Trim(Text1[0]->text()).isEmpty()) {
        msgbox::show(kNoCode, Style::Exclamation, msgbox::kAppTitle, this);
        refocus();
        return;
    }
    // A pending action stays pending.
    if (LoadEmployeeName())
        LoadTodayCard();
    refocus();
    showReady();
}

void FrmSHT::Command2_Click()
{
    clearTimeBoxes();
    if (Trim(Text1[0]->text()).isEmpty()) {
        msgbox::show(kNoCode, Style::Exclamation, msgbox::kAppTitle, this);
        refocus();
        return;
    }
    // Only a Yes answer drops the unconfirmed mark; No returns with the code as typed, though the
    // time boxes are already cleared.
    if (mUnconfirmed && msgbox::show(kAskDiscard, Style::YesNoQuestion, kApplicationTitle, this) != msgbox::Yes) {
        refocus();
        return;
    }
    mUnconfirmed = false;
    if (LoadEmployeeName())
        LoadTodayCard();
    refocus();
    showReady();
}

std::optional<qint64> FrmSHT::typedCode() const
{
    // The code is read as a whole number from 0 to the largest qint64; lookUpEmployee treats no
    // value as an unknown employee.
    return numbers::TypedWhole(Text1[0]->text(), 0, std::numeric_limits<qint64>::max());
}

std::optional<FrmSHT::Employee> FrmSHT::lookUpEmployee() const
{
    const std::optional<qint64> code = typedCode();
    if (!code)
        return std::nullopt;
    // An empty slot is nobody: the month view lists no cards for it.
    return staff::FindEmployee(mFolder.file("SYSTEM.dat"), *code);
}

bool FrmSHT::LoadEmployeeName()
{
    // The name shown always belongs to the code shown.
    Text1[1]->clear();
    std::optional<Employee> who;
    try {
        who = lookUpEmployee();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、従業員情報を表示させる事が出来ませんでした。", Style::Exclamation,
                     msgbox::kAppTitle, this);
        refocus();
        return false;
    }
    if (!who) {
        msgbox::show(kUnknownCode, Style::Exclamation, msgbox::kAppTitle, this);
        refocus();
        return false;
    }
    Text1[1]->setText(who->name);
    refocus();
    return true;
}

void FrmSHT::LoadTodayCard()
{
    try {
        // A code that does not read as a number falls back to 0.
        const qint64 code = typedCode().value_or(0);
        // The card the next break or clock-out goes to.
        const QVector<staff::TimeCard> cards = staff::CardsToStamp(
            mFolder.file("TC.dat"), code, clock_::now(), worktime::BusinessDayHour(gSettings.openHour));
        for (const staff::TimeCard& card : cards) {
            const std::pair<const QString*, int> fields[] = {
                {&card.clockIn, 0}, {&card.breakEnd, 3}, {&card.breakStart, 2}, {&card.clockOut, 1}};
            // Only the non-empty times are written, each into the box of its field; a later card
            // in the list overwrites the boxes of an earlier one.
            for (const auto& [t, box] : fields) {
                if (!t->isEmpty())
                    Text4[box]->setText(worktime::HourMinute(*t));
            }
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラー TLoad", Style::Critical, msgbox::kSystemError, this);
        refocus();
    }
}

// ---------------------------------------------------------------- actions

void FrmSHT::Command1_Click(int index)
{
    if (Trim(Text1[0]->text()).isEmpty()) {
        msgbox::show("従業員情報を読み込んでから処理を行って下さい。", Style::Information, msgbox::kAppTitle, this);
        refocus();
        return;
    }
    // For example, button 0 (休憩（終わり）) matches entry 2, so mAction becomes the break-end action
    // with time box 3. The box of a previously chosen action keeps its preview.
    for (int a = 0; a < 4; ++a)
        if (kActions[a].button == index)
            mAction = a;
    QLineEdit* box = Text4[kActions[mAction].timeBox];
    // A second press of the same button clears its preview; the action stays chosen.
    if (box->text().isEmpty())
        box->setText(clock_::time().toString("H:mm"));
    else
        box->clear();
    // The screen counts as unconfirmed even when the press only cleared a preview.
    mUnconfirmed = true;
}

std::optional<FrmSHT::Employee> FrmSHT::employeeToStamp()
{
    if (Trim(Text1[0]->text()).isEmpty()) {
        msgbox::show(kNoCode, Style::Exclamation, msgbox::kAppTitle, this);
        refocus();
        return std::nullopt;
    }
    std::optional<Employee> who;
    try {
        who = lookUpEmployee();
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show("システムエラーの為、従業員情報を表示させる事が出来ませんでした。", Style::Exclamation,
                     msgbox::kAppTitle, this);
        refocus();
        return std::nullopt;
    }
    // Unlike LoadEmployeeName, the name is cleared only when the code is unknown, and nothing is
    // cleared on a read failure.
    if (!who) {
        Text1[1]->clear();
        msgbox::show(kUnknownCode, Style::Exclamation, msgbox::kAppTitle, this);
        refocus();
    }
    return who;
}

void FrmSHT::Command3_Click()
{
    // The employee and card shown are another shop's once the folder
    // changed: stored by employee code, the stamp would go to someone else.
    if (!datafolder::WriteAllowed(mFolder, this)) {
        refocus();
        return;
    }
    // The code may have been typed without loading: the stamp goes to the
    // code's own staff row and name, or nowhere.
    const std::optional<Employee> who = employeeToStamp();
    if (!who)
        return;
    Text1[1]->setText(who->name);
    // The time is taken once, so the stored stamp and the status line show the same moment.
    const QTime now = clock_::time();
    const bool stored = mAction == ClockInAction ? ClockIn(*who, now) : StampBreakOrLeave(*who, now);
    // The boxes are reloaded from the stored card whatever the outcome, which replaces the
    // preview. The unconfirmed mark is dropped even when nothing was stored.
    LoadTodayCard();
    mUnconfirmed = false;
    if (stored)
        Label3->setText(QString(kActions[mAction].status) + now.toString("H:mm:ss") + "に" + who->name
                        + "のタイムカードが処理されました。");
    refocus();
}

bool FrmSHT::ClockIn(const Employee& who, const QTime& now)
{
    Outcome out;
    try {
        // The check for today's card, the key and the new card are one step:
        // two stations clocking in together make one card with one key.
        if (staff::ClockIn(mFolder.file("TC.dat"), who.code, who.name, QDateTime(clock_::today(), now))
            == staff::ClockInResult::AlreadyClockedIn)
            out = {"すでにタイムカードが出勤扱いにてチェックされています。", Style::Critical, msgbox::kOperationError};
        else
            out = {who.name + "さん　おはようございます。今日も一日気合を入れて業務に励んで下さい。", Style::Information,
                   "出勤確認", true};
    } catch (const std::exception& e) {
        logging::failure(e);
        out = {"システムエラーの為、出勤情報の記録が行われませんでした。", Style::Critical, msgbox::kSystemError};
    }
    msgbox::show(out.text, out.style, out.title, this);
    refocus();
    return out.stored;
}

bool FrmSHT::StampBreakOrLeave(const Employee& who, const QTime& now)
{
    using staff::StampResult;
    const QString refused = msgbox::kOperationError;
    // Command3_Click sends only the three other actions here, so anything that is neither break
    // start nor break end stamps the clock-out.
    const staff::Stamp stamp = mAction == BreakStartAction ? staff::Stamp::BreakStart
                               : mAction == BreakEndAction ? staff::Stamp::BreakEnd
                                                           : staff::Stamp::ClockOut;
    Outcome out;
    try {
        const StampResult result = staff::StampCard(mFolder.file("TC.dat"), who.code, stamp,
                                                    QDateTime(clock_::today(), now),
                                                    worktime::BusinessDayHour(gSettings.openHour));
        switch (result) {
        case StampResult::NoCard:
            out = {"出勤データが存在しない為、処理が行われませんでした。", Style::Information, refused};
            break;
        case StampResult::BreakRefused:
            out = {"退社扱い又はすでに外出処理が行われている為、外出手配は実行されませんでした。", Style::Exclamation,
                   refused};
            break;
        case StampResult::AlreadyClockedOut:
            // The same result gives a different message for a break end than for a clock-out.
            out = stamp == staff::Stamp::BreakEnd
                      ? Outcome{"退社扱いされている為、復帰手配は実行されませんでした。", Style::Exclamation, refused}
                      : Outcome{"すでに退社処理が完了しています。", Style::Exclamation, refused};
            break;
        case StampResult::NoBreakStarted:
            out = {"外出手配がされていない為、復帰手配は実行されませんでした。", Style::Exclamation, refused};
            break;
        case StampResult::BreakNotEnded:
            out = {"復帰処理途中のデータが存在します。\n"
                   "外出処理を行った場合は必ず復帰処理を行った上で退社をして下さい。",
                   Style::Exclamation, refused, false, false};
            break;
        case StampResult::Stored:
            out = stamp == staff::Stamp::BreakStart
                      ? Outcome{who.name + "さんの外出手配が完了しました.。", Style::Information, "外出確認", true}
                  : stamp == staff::Stamp::BreakEnd
                      ? Outcome{who.name + "さんの復帰作業が完了しました。", Style::Information, "復帰確認", true}
                      : Outcome{who.name + "さんお疲れ様でした。", Style::Information, "退社確認", true};
            break;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        out = {"システムエラーの為、タイムカードの記録が行われませんでした。", Style::Critical, msgbox::kSystemError};
    }
    msgbox::show(out.text, out.style, out.title, this);
    if (out.refocus)
        refocus();
    return out.stored;
}

// ---------------------------------------------------------------- closing

void FrmSHT::Command4_Click()
{
    // Without an unconfirmed action the screen unloads without asking; No keeps it open with the
    // focus back on the code box.
    if (mUnconfirmed && msgbox::show(kAskClose, Style::YesNoQuestion, kApplicationTitle, this) != msgbox::Yes) {
        refocus();
        return;
    }
    unload();
}
