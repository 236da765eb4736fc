// The time clock: the stamps of one day through every refusal and greeting,
// codes that name nobody, the pending action and its questions, and the
// cards it stores.
#include "fixtures/Installation.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "platform/FlexGrid.h"
#include "staff/FrmSHL.h"
#include "staff/FrmSHT.h"
#include "startup/FrmStart.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

const QString kReady = "処理を行う内容を選択後に「確定」を選択して下さい。";
const QString kNoCard = "出勤データが存在しない為、処理が行われませんでした。";
const QString kAlreadyIn = "すでにタイムカードが出勤扱いにてチェックされています。";
const QString kNoBreakOut = "退社扱い又はすでに外出処理が行われている為、外出手配は実行されませんでした。";
const QString kBackNotOut = "外出手配がされていない為、復帰手配は実行されませんでした。";
const QString kBackButLeft = "退社扱いされている為、復帰手配は実行されませんでした。";
const QString kAlreadyLeft = "すでに退社処理が完了しています。";
const QString kStillOnBreak = "復帰処理途中のデータが存在します。\n外出処理を行った場合は必ず復帰処理を行った上で退社をして下さい。";
const QString kNoCode = "従業員IDが入力されていません";
const QString kUnknownCode = "従業員IDの登録がありません。";

// Buttons of the four actions.
enum Button { BreakEnd = 0, BreakStart = 1, In = 2, Out = 3 };

// Fixture shared by every test: the sample shop's installation, with the time-card table emptied
// before each test so that card counts and keys start from nothing.
class TimeClockTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        fixture::SampleShopTest::SetUp();
        // Later checks depend on this empty table: cards() counts every row, and the first stored
        // card must get key 1.
        exec("TC.dat", "DELETE FROM Data");
    }
    static FrmSHT* screen() { return FrmSHT::instance(); }
    // Moves the platform clock to the given time on the given day of the test month; day 11 is
    // also the day card() reads by default, so stamps made without a day land on the card the
    // tests read.
    static void at(int h, int m, int s = 0, int day = 11)
    {
        clock_::set(QDateTime(QDate(2026, 12, day), QTime(h, m, s)));
    }
    // Types the code and presses Enter.
    static void load(const QString& code)
    {
        FrmSHT* f = screen();
        f->Text1[0]->setText(code);
        QTest::keyClick(f->Text1[0], Qt::Key_Return);
    }
    // A button press alone only previews and chooses the action; nothing is stored until Command3
    // confirms it.
    static void stamp(Button b)
    {
        screen()->Command1[b]->click();
        screen()->Command3->click();
    }
    // Reads one field of the card for an employee code and day; the tests compare the field of an
    // absent card with an empty string.
    QString card(const QString& field, int code = 1, const QString& day = "2026/12/11") const
    {
        return q("TC.dat", "SELECT " + field + " FROM Data WHERE TNO = ? AND TDAY = ?", {code, day}).toString();
    }
    // Counts every row, whatever the employee or day, so a stray card anywhere shows up.
    int cards() const { return q("TC.dat", "SELECT COUNT(*) FROM Data").toInt(); }
};

TEST_F(TimeClockTest, OpensAtTheTopLeftWithTheMomentOfOpeningAndNoCloseBox)
{
    at(9, 5, 30);
    FrmStart* start = FrmStart::instance();
    // Button 11 of the start screen opens the time clock as a child of the start screen.
    start->Command1[11]->click();
    ASSERT_TRUE(FrmSHT::loaded());
    FrmSHT* f = screen();
    EXPECT_EQ(f->parentWidget(), start);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "タイムカード");
    EXPECT_EQ(f->pos(), QPoint(0, 0));
    // With no close box, the only way out is Command4, which asks first while an action is
    // pending.
    EXPECT_FALSE(f->windowFlags() & Qt::WindowCloseButtonHint);
    // The date carries the weekday, and the hour has no leading zero: 9:05:30, not 09:05:30.
    EXPECT_EQ(f->Label2->text(), "2026/12/11(金曜日)\n9:05:30");
    EXPECT_EQ(f->Label3->text(), kReady);
    EXPECT_EQ(f->Frame1->title(), "従業員情報");
    EXPECT_EQ(f->Command1[In]->text(), "出勤");
    EXPECT_EQ(f->Command1[BreakStart]->text(), "休憩（開始）");
    EXPECT_EQ(f->Command1[BreakEnd]->text(), "休憩（終わり）");
    EXPECT_EQ(f->Command1[Out]->text(), "退勤");
    for (QLineEdit* t : f->Text4)
        EXPECT_TRUE(t->isReadOnly());
    // It does not tick: the clock moves on, and by the time a timer longer
    // than a second's tick has fired the moment shown is still the opening's.
    at(9, 7);
    bool waited = false;
    // Waiting 1200 ms with a precise timer lets any once-a-second refresh fire at least once;
    // qWaitFor keeps the event loop running and gives up after 10 s.
    QTimer::singleShot(1200, Qt::PreciseTimer, [&waited] { waited = true; });
    ASSERT_TRUE(QTest::qWaitFor([&waited] { return waited; }, 10000));
    EXPECT_EQ(f->Label2->text(), "2026/12/11(金曜日)\n9:05:30");
}

TEST_F(TimeClockTest, ADayOfStampsThroughEveryRefusalAndGreeting)
{
    // Each step sets the time, presses one button, confirms, and expects exactly one message box
    // with this text, title and style.
    struct Step {
        int h, m;
        Button button;
        QString text;
        QString title;
        msgbox::Style style;
    };
    using S = msgbox::Style;
    const QString name = "高橋　健一";
    // Order matters, because each step sees the card left by the steps before it: the first three
    // are refused since no card exists yet, and the two break ends at 12:40 and 12:55 are both
    // accepted, the later one overwriting the first.
    const Step steps[] = {
        {8, 50, Out, kNoCard, "操作エラー", S::Information},
        {8, 51, BreakStart, kNoCard, "操作エラー", S::Information},
        {8, 52, BreakEnd, kNoCard, "操作エラー", S::Information},
        {9, 0, In, name + "さん　おはようございます。今日も一日気合を入れて業務に励んで下さい。", "出勤確認",
         S::Information},
        {9, 1, In, kAlreadyIn, "操作エラー", S::Critical},
        {9, 2, BreakEnd, kBackNotOut, "操作エラー", S::Exclamation},
        {12, 10, BreakStart, name + "さんの外出手配が完了しました.。", "外出確認", S::Information},
        {12, 11, BreakStart, kNoBreakOut, "操作エラー", S::Exclamation},
        {12, 12, Out, kStillOnBreak, "操作エラー", S::Exclamation},
        {12, 40, BreakEnd, name + "さんの復帰作業が完了しました。", "復帰確認", S::Information},
        {12, 55, BreakEnd, name + "さんの復帰作業が完了しました。", "復帰確認", S::Information},
        {13, 0, BreakStart, kNoBreakOut, "操作エラー", S::Exclamation},
        {18, 20, Out, name + "さんお疲れ様でした。", "退社確認", S::Information},
        {18, 21, Out, kAlreadyLeft, "操作エラー", S::Exclamation},
        {18, 22, BreakEnd, kBackButLeft, "操作エラー", S::Exclamation},
        {18, 23, BreakStart, kNoBreakOut, "操作エラー", S::Exclamation},
        {18, 24, In, kAlreadyIn, "操作エラー", S::Critical},
    };
    // The code is loaded once, before any card exists; every step after that stamps against the
    // same loaded employee.
    at(8, 45);
    load("1");
    EXPECT_EQ(screen()->Text1[1]->text(), name);
    QString status = kReady;
    for (const Step& s : steps) {
        SCOPED_TRACE(QString("%1:%2 ").arg(s.h).arg(s.m).toStdString() + s.text.toStdString());
        // The seconds are fixed at 7, so every stored stamp ends in :07, as the card checks below
        // expect.
        at(s.h, s.m, 7);
        msgbox::clearShown();
        stamp(s.button);
        ASSERT_EQ(msgbox::shown().size(), 1);
        EXPECT_EQ(msgbox::shown()[0].text, s.text);
        EXPECT_EQ(msgbox::shown()[0].title, s.title);
        EXPECT_EQ(msgbox::shown()[0].style, s.style);
        // The status line tells only of stored stamps.
        if (s.title != "操作エラー") {
            // Indexed by the Button enum, so the order must stay BreakEnd, BreakStart, In, Out;
            // for example BreakStart at 12:10 gives the break-start word, then 12:10:07, then the
            // name.
            const char* words[] = {"「休憩（終わり）処理」", "「休憩（開始）処理」", "「出勤処理」", "「退勤処理」"};
            status = words[s.button] + QTime(s.h, s.m, 7).toString("H:mm:ss") + "に" + name
                     + "のタイムカードが処理されました。";
        }
        EXPECT_EQ(screen()->Label3->text(), status);
        // Whether the stamp is refused or accepted, confirming leaves no action pending.
        EXPECT_FALSE(screen()->unconfirmed());
    }
    EXPECT_EQ(cards(), 1);
    // The very first card of an empty table gets key 1, without a message.
    EXPECT_EQ(q("TC.dat", "SELECT TID FROM Data").toInt(), 1);
    EXPECT_EQ(card("TNAME"), name);
    EXPECT_EQ(card("TIN"), "09:00:07");
    EXPECT_EQ(card("TTOUT"), "12:10:07");
    EXPECT_EQ(card("TTIN"), "12:55:07"); // the later break end
    EXPECT_EQ(card("TOUT"), "18:20:07");
    // The boxes show the stored stamps as hours and minutes.
    load("1");
    EXPECT_EQ(screen()->Text4[0]->text(), "9:00");
    EXPECT_EQ(screen()->Text4[2]->text(), "12:10");
    EXPECT_EQ(screen()->Text4[3]->text(), "12:55");
    EXPECT_EQ(screen()->Text4[1]->text(), "18:20");
}

TEST_F(TimeClockTest, ConfirmWithoutAnActionClocksInAndTheActionStaysChosen)
{
    load("2");
    // No at() call is made here, so the stamp carries the fixture's clock, which the check below
    // expects to be 12:00:00.
    screen()->Command3->click();
    EXPECT_EQ(msgbox::shown().last().title, "出勤確認");
    EXPECT_EQ(card("TIN", 2), "12:00:00");
    msgbox::clearShown();
    // The default clock-in is still the chosen action, so a second confirm is refused as already
    // clocked in and stores no second card.
    screen()->Command3->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kAlreadyIn});
    EXPECT_EQ(cards(), 1);
}

TEST_F(TimeClockTest, CodesThatNameNobodyCannotStamp)
{
    struct Case {
        const char* code;
        QString message;
    };
    // 5 is an empty staff slot: its cards would show for nobody.
    const Case cases[] = {{"", kNoCode}, {"99", kUnknownCode}, {"5", kUnknownCode}, {"0", kUnknownCode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Loading employee 1 first puts a name on screen, so the test can see whether a failed
        // load clears it.
        load("1"); // a name on the screen from before
        msgbox::clearShown();
        screen()->Text1[0]->setText(c.code);
        QTest::keyClick(screen()->Text1[0], Qt::Key_Return);
        EXPECT_EQ(msgbox::shownTexts(), QStringList{c.message});
        EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
        // A failed non-empty code clears the name; an empty code leaves the earlier name in place,
        // as the check at the end of the loop expects.
        if (*c.code) {
            EXPECT_EQ(screen()->Text1[1]->text(), "");
        }
        msgbox::clearShown();
        const QString status = screen()->Label3->text();
        // The confirm repeats the code's refusal for non-empty codes and leaves the status line
        // and the card table untouched.
        stamp(In);
        if (*c.code) {
            EXPECT_EQ(msgbox::shownTexts(), QStringList{c.message});
        }
        EXPECT_EQ(screen()->Text1[1]->text(), *c.code ? "" : "高橋　健一");
        EXPECT_EQ(screen()->Label3->text(), status);
        EXPECT_EQ(cards(), 0);
    }
}

TEST_F(TimeClockTest, AStampGoesToTheCodeShownWithThatCodesOwnName)
{
    load("1");
    // A code typed without loading, with leading zeros: the card is employee 3's.
    screen()->Text1[0]->setText("003");
    stamp(In);
    EXPECT_EQ(msgbox::shown().last().text,
              "小野寺　美咲さん　おはようございます。今日も一日気合を入れて業務に励んで下さい。");
    EXPECT_EQ(screen()->Text1[1]->text(), "小野寺　美咲");
    EXPECT_EQ(card("TNAME", 3), "小野寺　美咲");
    // Employee 1 was loaded earlier but never stamped, so it has no card.
    EXPECT_EQ(card("TNAME", 1), "");
    // 3, 003 and a full-width ３ are the same employee and the same card.
    load("３");
    EXPECT_EQ(screen()->Text1[1]->text(), "小野寺　美咲");
    msgbox::clearShown();
    stamp(In);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kAlreadyIn});
    load("3");
    msgbox::clearShown();
    stamp(In);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kAlreadyIn});
}

TEST_F(TimeClockTest, ActionButtonsPreviewTheTimeAndASecondPressClearsIt)
{
    // With no employee loaded, an action button only raises the load-first message and leaves
    // nothing pending.
    screen()->Command1[In]->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"従業員情報を読み込んでから処理を行って下さい。"});
    EXPECT_FALSE(screen()->unconfirmed());
    at(10, 4, 59);
    load("2");
    // The preview drops the seconds without rounding: 10:04:59 shows as 10:04.
    screen()->Command1[Out]->click();
    EXPECT_EQ(screen()->Text4[1]->text(), "10:04");
    EXPECT_EQ(screen()->pendingAction(), FrmSHT::ClockOutAction);
    screen()->Command1[In]->click();
    // The second press clears the clock-in preview, yet clock-in stays the pending action and
    // stays unconfirmed.
    screen()->Command1[In]->click();
    EXPECT_EQ(screen()->Text4[0]->text(), "");
    EXPECT_EQ(screen()->pendingAction(), FrmSHT::ClockInAction);
    EXPECT_TRUE(screen()->unconfirmed());
    // The stored stamp keeps the seconds that the preview hid.
    screen()->Command3->click();
    EXPECT_EQ(card("TIN", 2), "10:04:59");
    // Only stored stamps are refreshed: the clock-out preview stays.
    EXPECT_EQ(screen()->Text4[0]->text(), "10:04");
    EXPECT_EQ(screen()->Text4[1]->text(), "10:04");
}

TEST_F(TimeClockTest, LoadAndCloseAskFirstWhileAnActionIsPending)
{
    const QString askLoad = "作業途中のデータがあります。内容を掃きして新しい情報を表示しますか？";
    const QString askClose = "作業途中のデータがあります。内容を掃きして画面を閉じますか？";
    load("1");
    screen()->Command1[BreakStart]->click();
    // Enter reloads without asking and keeps the action.
    msgbox::clearShown();
    // Enter reloads without asking: the break-start preview is cleared, but the action is still
    // pending.
    QTest::keyClick(screen()->Text1[0], Qt::Key_Return);
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(screen()->unconfirmed());
    EXPECT_EQ(screen()->Text4[2]->text(), "");

    screen()->Command1[BreakStart]->click();
    // The scripted answer is given to the next question; No keeps the pending action and the
    // screen as they are.
    msgbox::scriptAnswer(msgbox::No);
    screen()->Command2->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{askLoad});
    EXPECT_EQ(msgbox::shown()[0].title, "Velmaro System");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::YesNoQuestion);
    EXPECT_TRUE(screen()->unconfirmed());
    EXPECT_EQ(screen()->pendingAction(), FrmSHT::BreakStartAction);
    EXPECT_EQ(screen()->Text4[2]->text(), "");

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::No);
    // Answering No to the close question leaves the form loaded.
    screen()->Command4->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{askClose});
    EXPECT_TRUE(FrmSHT::loaded());

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    // Yes discards the pending action and loads the employee again.
    screen()->Command2->click();
    EXPECT_FALSE(screen()->unconfirmed());
    EXPECT_EQ(screen()->Text1[1]->text(), "高橋　健一");
    screen()->Command4->click(); // nothing pending: closes without asking
    // The list was last cleared before the Yes load, so it still holds only that question; closing
    // added none.
    EXPECT_EQ(msgbox::shownTexts(), QStringList{askLoad});
    EXPECT_FALSE(FrmSHT::loaded());
    // Nothing was ever confirmed, so no card exists.
    EXPECT_EQ(cards(), 0);
}

TEST_F(TimeClockTest, ANightShiftStampsAfterMidnightOnTheCardOfTheDayItBegan)
{
    struct Stamp {
        int day, h, m;
        Button button;
    };
    struct Case {
        const char* openHour;
        std::vector<Stamp> stamps;
        QString lastMessage;
        const char* hours11; // the 勤務 cell of the 11th in the month view
        const char* hours12; // and of the 12th
        const char* why;
    };
    const QString bye = "高橋　健一さんお疲れ様でした。";
    const std::vector<Stamp> nightWithBreak = {
        {11, 17, 0, In}, {11, 23, 0, BreakStart}, {12, 0, 30, BreakEnd}, {12, 2, 10, Out}};
    const std::vector<Stamp> intoTheMorning = {{11, 17, 0, In}, {12, 11, 30, Out}};
    const std::vector<Stamp> dayShiftDone = {{11, 9, 0, In}, {11, 18, 0, Out}, {12, 1, 0, Out}};
    const std::vector<Stamp> newCardAtNight = {{11, 17, 0, In}, {12, 1, 0, In}, {12, 2, 0, Out}};
    // Stamps made after midnight but before the opening hour go to the card of the day before.
    // With opening hour 11: 17:00 to 02:10 is 9h10m, less the 23:00 to 00:30 break of 1h30m,
    // leaving 7h40m, shown as 7.5. With opening hour 0, the stamps after midnight look for a card
    // on the 12th and find none. With opening hour 17, 17:00 to 11:30 is 18.5 hours.
    const Case cases[] = {
        {"11", nightWithBreak, bye, "7.5", "", "the night shift of the sample shop"},
        {"17", nightWithBreak, bye, "7.5", "", "a shop opening at 17"},
        {"9", nightWithBreak, bye, "7.5", "", "a shop opening at 9"},
        {"0", nightWithBreak, kNoCard, "", "", "a shop whose day starts at midnight"},
        {"11", intoTheMorning, kNoCard, "", "", "11:30 is the next shop's day"},
        {"17", intoTheMorning, bye, "18.5", "", "11:30 is still the night of a shop opening at 17"},
        {"11", dayShiftDone, kNoCard, "9", "", "yesterday's card is clocked out"},
        {"11", newCardAtNight, bye, "", "1", "a card of today takes the stamps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ", opening hour " + c.openHour);
        exec("TC.dat", "DELETE FROM Data");
        // The opening hour is a global setting, so it is set again for each case before its
        // stamps.
        gSettings.openHour = QString(c.openHour).toInt();
        for (const Stamp& st : c.stamps) {
            at(st.h, st.m, 0, st.day);
            load("1");
            msgbox::clearShown();
            stamp(st.button);
        }
        EXPECT_EQ(msgbox::shownTexts(), QStringList{c.lastMessage});
        // Unloading and flushing forces FrmSHL::instance to build a fresh month view that reads
        // the cards just stored, as seen from noon on the 12th.
        clock_::set(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        FrmSHL::unload();
        forms::flushUnloaded();
        FlexGrid* grid = FrmSHL::instance()->List3;
        constexpr int kTakahashi = 21;
        // Rows 13 and 14 are the 11th and the 12th, as the comments on the Case fields say.
        EXPECT_EQ(grid->TextMatrix(13, kTakahashi + 4), c.hours11);
        EXPECT_EQ(grid->TextMatrix(14, kTakahashi + 4), c.hours12);
    }
    // The card the screen shows at night is the one the stamps go to.
    exec("TC.dat", "DELETE FROM Data");
    gSettings.openHour = 11;
    at(17, 0, 0, 11);
    load("1");
    stamp(In);
    at(1, 0, 0, 12);
    load("1");
    // At 01:00 on the 12th, reloading shows the previous evening's clock-in.
    EXPECT_EQ(screen()->Text4[0]->text(), "17:00");
    stamp(BreakStart);
    EXPECT_EQ(card("TTOUT", 1, "2026/12/11"), "01:00:00");
    EXPECT_EQ(screen()->Text4[2]->text(), "1:00");
    EXPECT_EQ(cards(), 1);
}

TEST_F(TimeClockTest, KeysFollowTheHighestAndAFailedStampStoresNothing)
{
    // An existing card with key 41 shows that a new key is the highest key plus one, so the next
    // card gets 42.
    exec("TC.dat", "INSERT INTO Data (TID, TNO, TNAME, TDAY, TIN, TTOUT, TTIN, TOUT)"
                   " VALUES (41, 2, '佐々木　翔', '2026/12/10', '10:00:00', '', '', '22:00:00')");
    load("1");
    stamp(In);
    EXPECT_EQ(q("TC.dat", "SELECT TID FROM Data WHERE TNO = 1").toInt(), 42);

    load("2");
    const QString status = screen()->Label3->text();
    // From here on every write throws, so both of the following stamps fail.
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    msgbox::clearShown();
    stamp(In);
    // A failed clock-in and a failed clock-out each get their own system-error message.
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラーの為、出勤情報の記録が行われませんでした。"});
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    // A failed stamp leaves the status line as it was.
    EXPECT_EQ(screen()->Label3->text(), status);
    msgbox::clearShown();
    load("1");
    stamp(Out);
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラーの為、タイムカードの記録が行われませんでした。"});
    // The hook is global, so it is removed again before the test ends.
    db::setWriteHook({});
    // Only the seeded card and employee 1's card exist: the failed clock-out left TOUT empty, and
    // the failed clock-in made no card for employee 2 today.
    EXPECT_EQ(cards(), 2);
    EXPECT_EQ(card("TOUT", 1), "");
    EXPECT_EQ(card("TIN", 2), "");
}

TEST_F(TimeClockTest, OnlyDigitsCanBeTyped)
{
    FrmSHT* f = screen();
    f->show();
    for (QLineEdit* box : f->Text1) {
        box->clear();
        // Letters, the hyphen and the space are dropped, leaving 12; Backspace removes the 2, and
        // the 4 and the full-width ５ are kept, giving 14５.
        QTest::keyClicks(box, "1a-2 x");
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "4");
        // A full-width digit, as the input method gives it.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString("５"), Qt::NoModifier);
        EXPECT_EQ(box->text(), "14５");
    }
}

} // namespace
