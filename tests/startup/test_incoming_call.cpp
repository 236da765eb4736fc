// An incoming call end to end: caller-ID lines written into a pseudo-terminal
// reach the main menu's port, the order screen looks the caller up and opens
// the call window; the call rows, the fourth-call notice and order entry;
// the adapter pulled out and plugged in again.
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "fixtures/PtyPair.h"
#include "order/CallFlow.h"
#include "order/FrmMain.h"
#include "order/KeptCalls.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "platform/windowstack.h"
#include "shared/Module1.h"
#include "startup/CallerIdLine.h"
#include "order/FrmCall.h"
#include "startup/FrmSetting.h"
#include "startup/FrmStart.h"
#include "order/FrmUp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

using namespace Module1;

namespace {

const char* const kCustomers =
    "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1, CUSTEL2, CUSADD, CUSBIL, CUSROO, CUSMEM, CUSMEM2, CUSC1,"
    " CUSMAD, CUSTI, CUSMAI, CUSTI2, CUSTI3, CUSBIR, CUSBIRF) VALUES"
    " (12, '山田 太郎', 'ﾔﾏﾀﾞ ﾀﾛｳ', '0312345678', '09011112222', '中央1-2-3', 'ﾒｿﾞﾝｱｵﾊﾞ', '203', '犬がいます',"
    "  '裏口へ', '北区', 'yamada@example.jp', 7, '1000001', 1, 5, '1980/4/1', 1),"
    " (13, '佐藤花子', 'ｻﾄｳ ﾊﾅｺ', '0398765432', '', '南町5', '', '', '', '', '南区', 'sato@example.jp', 0,"
    "  '1000002', 2, 3, '1975/12/24', 0)";

class IncomingCallTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", kCustomers);
    }
    void TearDown() override
    {
        serial::setDeviceOverride(1, QString());
        fixture::InstallationTest::TearDown();
    }

    // The main menu started on COM1, which is the program end of the pair.
    FrmStart* startOn(const QString& model)
    {
        exec("SETPORT.dat", QString("UPDATE PORTC SET CH = 1, MODEL = '%1' WHERE ID = 1").arg(model));
        serial::setDeviceOverride(1, pty.programEnd());
        FrmStart* f = FrmStart::instance();
        msgbox::clearShown();
        return f;
    }

    // Processes events until a window holds the slot, however long a busy
    // machine takes (limitMs only bounds a test that fails).
    FrmCall* waitForWindow(int slot, int limitMs = 60000) const
    {
        (void)QTest::qWaitFor([slot] { return FrmCall::inSlot(slot) != nullptr; }, limitMs);
        return FrmCall::inSlot(slot);
    }
    bool waitForMessages(int n) const
    {
        return QTest::qWaitFor([n] { return msgbox::shown().size() >= n; }, 60000);
    }
    // Calls typed into the main menu's number box.
    void type(const QString& number)
    {
        FrmStart* f = FrmStart::instance();
        f->Text1->setText(number);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }

    int useRows() const { return q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(); }
    // The call from number opens one window with the caller's name and no
    // message; closing it logs the call as the rows-th row.
    void expectOneCallShownAndLogged(const QString& number, const QString& name, int rows)
    {
        FrmCall* w = waitForWindow(0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Label1->text(), number);
        EXPECT_EQ(w->Label2->text(), name);
        QTest::qWait(250);
        EXPECT_EQ(FrmCall::inSlot(1), nullptr);
        EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
        w->Command1->click();
        forms::flushUnloaded();
        ASSERT_EQ(useRows(), rows);
        EXPECT_EQ(q("USE.dat", "SELECT USETEL FROM USE ORDER BY USEID DESC LIMIT 1").toString(), number);
    }
    QVariant use(const QString& field, int id) const
    {
        return q("USE.dat", "SELECT " + field + " FROM USE WHERE USEID = ?", {id});
    }

    fixture::PtyPair pty;
};

// ---------------------------------------------------------------- the port

TEST_F(IncomingCallTest, AV30SlimLineShowsTheRegisteredCallerInACallWindow)
{
    ASSERT_TRUE(pty.ok()) << "socat is needed for the serial-port tests";
    FrmStart* f = startOn("V30Slim");
    ASSERT_TRUE(f->MSComm1->isOpen());
    EXPECT_EQ(f->MSComm1->RThreshold(), 1);

    pty.write("NMB 1211 0312345678;0001\r\n");
    FrmCall* w = waitForWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), "0312345678");
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
    EXPECT_EQ(w->Label3->text(), "中央1-2-3ﾒｿﾞﾝｱｵﾊﾞ203");
    EXPECT_EQ(w->Label4->text(), "12:00:00");
    EXPECT_EQ(w->Label5->text(), "12");
    EXPECT_EQ(w->Label7->text(), "犬がいます");
    EXPECT_EQ(w->Tx[3], "北区");
    EXPECT_EQ(w->kind(), customerpanel::CustomerKind::Registered);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gCall.windowCount, 1);
    EXPECT_EQ(f->callerLine().lastLine(), "NMB 1211 0312345678;0001");
    EXPECT_EQ(f->callerLine().lastNumber(), "0312345678");
    EXPECT_EQ(ordertest::control<QLineEdit>(FrmMain::instance(), "Text1(0)")->text(), "0312345678");
    // The handling is over: the caller fields are empty again.
    EXPECT_TRUE(FrmMain::instance()->desk().calls().callNumber().isEmpty());
    EXPECT_FALSE(FrmMain::instance()->desk().calls().caller().customer);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(IncomingCallTest, AnFsA01WithheldCallShowsTheWordAndNotRegistered)
{
    ASSERT_TRUE(pty.ok());
    startOn("FS-A01");
    pty.write("RING[CID:O:1211]\r");
    FrmCall* w = waitForWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), "非通知");
    EXPECT_EQ(w->Label2->text(), "登録がありません");
    EXPECT_EQ(w->Label5->text(), "");
    EXPECT_EQ(ordertest::control<QLineEdit>(FrmMain::instance(), "Text1(0)")->text(), "非通知");
}

TEST_F(IncomingCallTest, ALineInTwoPiecesIsOneCall)
{
    ASSERT_TRUE(pty.ok());
    struct Case {
        const char* model;
        QByteArray first, second;
        const char* number;
        QByteArray next; // a whole call after them
        const char* nextNumber;
    };
    // With and without a line break: the quiet interval ends a line too.
    // A short last piece is reported as soon as it arrives.
    const Case cases[] = {
        {"V30Slim", "NMB 12", "11 0398765432;01\r\n", "0398765432", "NMB 1211 0312345678;02\r\n", "0312345678"},
        {"FS-A01", "[CID:0312345678", ":1]", "0312345678", "RING[CID:0398765432:1211]\r", "0398765432"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The two pieces must reach the port within the quiet interval; on a
        // machine so busy that the pause between them outlasts it, the case
        // proves nothing and is tried again.
        bool withinQuietInterval = false;
        for (int attempt = 0; attempt < 5 && !withinQuietInterval; ++attempt) {
            if (attempt > 0) {
                forms::flushUnloaded();
                fixture::closeAllForms();
            }
            startOn(c.model);
            QElapsedTimer gap;
            pty.write(c.first);
            gap.start();
            QTest::qWait(40);
            pty.write(c.second);
            withinQuietInterval = gap.elapsed() < CallerIdLineAssembler::kQuietMs - 50;
            // Only settles a try that is made again.
            (void)waitForWindow(0, withinQuietInterval ? 0 : 3000);
        }
        ASSERT_TRUE(withinQuietInterval) << "the machine never let two pieces follow each other closely";
        FrmCall* w = waitForWindow(0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Label1->text(), c.number);
        // Another whole call after the quiet interval: once its window is
        // up, whatever the two pieces gave has been shown.
        QTest::qWait(CallerIdLineAssembler::kQuietMs * 2);
        pty.write(c.next);
        FrmCall* next = waitForWindow(1);
        ASSERT_NE(next, nullptr) << "the call after the two pieces was not shown";
        EXPECT_EQ(next->Label1->text(), c.nextNumber) << "the second piece made a second call";
        EXPECT_EQ(FrmCall::inSlot(2), nullptr);
        EXPECT_TRUE(msgbox::shown().isEmpty());
        w->Form_KeyDown(Qt::Key_F1, {});
        forms::flushUnloaded();
        fixture::closeAllForms();
    }
}

// Noise on the line, then a whole call, and the caller the call shows.
struct NoiseThenCall {
    const char* what;
    const char* model;
    QByteArray noise, call;
    const char* number;
    const char* name;
};

// Noise on the line (a cut-off line, a burst of NULs, a long line without
// an end) followed within the quiet interval by a whole call: the call is
// shown and logged as if the noise had not been there.
TEST_F(IncomingCallTest, ACallRightAfterNoiseIsShownAndLogged)
{
    ASSERT_TRUE(pty.ok());
    const NoiseThenCall cases[] = {
        {"cut-off line", "V30Slim", "CID 01 0471", "CID 01 0312345678;0001\r\n", "0312345678", "山田 太郎"},
        {"NULs", "V30Slim", QByteArray(200, '\0'), "NMB 1211 0398765432;0002\r\n", "0398765432", "佐藤花子"},
        {"long line", "V30Slim", QByteArray(400, '5') + " 12 ", "NMB 1211 0312345678;0003\r\n", "0312345678",
         "山田 太郎"},
        {"cut-off line", "FS-A01", "RING[CID:0471", "RING[CID:0398765432:1211]\r", "0398765432", "佐藤花子"},
    };
    int rows = 0;
    for (const NoiseThenCall& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.model);
        bool withinQuietInterval = false;
        for (int attempt = 0; attempt < 5 && !withinQuietInterval; ++attempt) {
            if (attempt > 0) {
                forms::flushUnloaded();
                fixture::closeAllForms();
            }
            startOn(c.model);
            QElapsedTimer gap;
            pty.write(c.noise);
            gap.start();
            QTest::qWait(40);
            pty.write(c.call);
            withinQuietInterval = gap.elapsed() < CallerIdLineAssembler::kQuietMs - 50;
            // Only settles a try that is made again.
            (void)waitForWindow(0, withinQuietInterval ? 0 : 3000);
        }
        ASSERT_TRUE(withinQuietInterval) << "the machine never let the call follow the noise closely";
        expectOneCallShownAndLogged(c.number, c.name, ++rows);
        fixture::closeAllForms();
    }
}

// Noise and the call after it in one read: the port's reader came to them
// only once both had arrived, because the screens' thread was busy (a
// commit with its printing). The call is shown and logged all the same, and
// no failure is told.
TEST_F(IncomingCallTest, NoiseAndACallInOneReadShowTheCall)
{
    ASSERT_TRUE(pty.ok());
    const NoiseThenCall cases[] = {
        {"cut-off line", "V30Slim", "CID 01 0471", "CID 01 0312345678;X\r\n", "0312345678", "山田 太郎"},
        {"long line", "V30Slim", QByteArray(300, '7'), "CID 01 0398765432;X\r\n", "0398765432", "佐藤花子"},
        {"stray text", "V30Slim", "hello ", "NMB 1211 0312345678;0001\r\n", "0312345678", "山田 太郎"},
        {"cut-off line", "FS-A01", "RING[CID:0471", "RING[CID:0398765432:1211]\r", "0398765432", "佐藤花子"},
    };
    int rows = 0;
    for (const NoiseThenCall& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.model);
        startOn(c.model);
        pty.write(c.noise);
        pty.write(c.call);
        // The screens' thread is held: both pieces wait in the port together.
        QThread::msleep(300);
        expectOneCallShownAndLogged(c.number, c.name, ++rows);
        fixture::closeAllForms();
    }
}

// A line of blanks, or one whose number field is empty, is noise: with
// three windows open it would have been logged at once as a call.
TEST_F(IncomingCallTest, ALineWithoutANumberIsNoCall)
{
    ASSERT_TRUE(pty.ok());
    struct Case {
        const char* model;
        QByteArray line;
    };
    const Case cases[] = {{"V30Slim", "     \r\n"}, {"V30Slim", "NMB 1211 ;0001\r\n"}, {"FS-A01", "[CID: :1211]\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        startOn(c.model);
        for (int i = 0; i < 3; ++i)
            type("0398765432");
        msgbox::clearShown();
        pty.write(c.line);
        ASSERT_TRUE(waitForMessages(2));
        EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
        EXPECT_FALSE(FrmUp::loaded());
        EXPECT_EQ(useRows(), 0);
        EXPECT_EQ(gCall.windowCount, 3);
        for (int slot = 0; slot < 3; ++slot)
            FrmCall::inSlot(slot)->Form_KeyDown(Qt::Key_F1, {});
        forms::flushUnloaded();
        fixture::closeAllForms();
    }
}

TEST_F(IncomingCallTest, AMalformedLineShowsTheMessagesAndOpensNoWindow)
{
    ASSERT_TRUE(pty.ok());
    struct Case {
        const char* model;
        QByteArray line;
        const char* modelMessage;
    };
    const Case cases[] = {
        {"V30Slim", "NMB 0312345678\r\n", "[V30Slim]から正常な情報が出力されていません。再度設定状況をご確認して下さい。"},
        {"V30Slim", "NMB 1211  0312345678\r\n", "[V30Slim]から正常な情報が出力されていません。再度設定状況をご確認して下さい。"},
        {"FS-A01", "[CID:0312345678901234567]\r\n", "[FS-A01]から正常な情報が出力されていません。再度設定状況をご確認して下さい。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        FrmStart* f = startOn(c.model);
        pty.write(c.line);
        ASSERT_TRUE(waitForMessages(2));
        const auto shown = msgbox::shown();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0].text, c.modelMessage);
        EXPECT_EQ(shown[1].text, "着信機能が正常に動作していない為、TAを再起動するか\nTarvoni!のポート設定を全て未設定に変更して下さい。");
        for (const auto& m : shown) {
            EXPECT_EQ(m.title, "システムエラー");
            EXPECT_EQ(m.style, msgbox::Style::Critical);
        }
        EXPECT_EQ(FrmCall::inSlot(0), nullptr);
        EXPECT_EQ(gCall.windowCount, 0);
        EXPECT_TRUE(f->callerLine().lastNumber().isEmpty());
        fixture::closeAllForms();
    }
}

TEST_F(IncomingCallTest, AFailureNoticeDoesNotHoldUpTheCallAfterIt)
{
    ASSERT_TRUE(pty.ok());
    msgbox::scriptHoldNotices(true);
    startOn("V30Slim");
    const int rowsBefore = useRows();

    pty.write("NMB 0312345678\r\n");
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(msgbox::shown()[0].text, "[V30Slim]から正常な情報が出力されていません。再度設定状況をご確認して下さい。");
    // The box is still open; the next call is shown all the same.
    pty.write("NMB 1211 0312345678;0001\r\n");
    FrmCall* w = waitForWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
    EXPECT_EQ(msgbox::pendingNotices(), 2);

    // Garbage of every kind: no call row, and the same two notices are not
    // queued again while they are open or waiting.
    QByteArray junk;
    for (int i = 0; i < 500; ++i)
        junk += "NMB " + QByteArray::number(i) + "\r\n";
    junk += "RING 01 \x01\x02\xff\xfe\r\n";
    junk += "RING 01 " + QByteArray(20000, '7') + "\r\n";
    // Fed in pieces, so that the port's reader (this thread) keeps up.
    for (qsizetype at = 0; at < junk.size(); at += 1024) {
        pty.write(junk.mid(at, 1024));
        QTest::qWait(2);
    }
    // A call after the garbage: once its window is up, every line before
    // it has been read and dealt with.
    pty.write("NMB 1211 0398765432;0002\r\n");
    FrmCall* after = waitForWindow(1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Label1->text(), "0398765432");
    EXPECT_EQ(FrmCall::inSlot(2), nullptr);
    EXPECT_EQ(msgbox::pendingNotices(), 2);
    EXPECT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(useRows(), rowsBefore);

    // OK on each box shows the next one, once.
    msgbox::scriptCloseNotice();
    ASSERT_EQ(msgbox::shown().size(), 2);
    EXPECT_TRUE(msgbox::shown()[1].text.startsWith("着信機能が正常に動作していない為"));
    msgbox::scriptCloseNotice();
    EXPECT_EQ(msgbox::pendingNotices(), 0);
    EXPECT_EQ(msgbox::shown().size(), 2);
    msgbox::scriptHoldNotices(false);
}

// A line that does not begin where the adapter begins a line is noise,
// whatever word of it holds digits: two thousand of them open no window,
// log no call and give one notice; the call after them is shown as usual.
TEST_F(IncomingCallTest, NoiseLinesAreNoCallsAndAreToldOnce)
{
    ASSERT_TRUE(pty.ok());
    const struct {
        const char* model;
        QByteArray noise;
        QByteArray call;
    } cases[] = {
        {"V30Slim", "garbage line 5\r\n", "NMB 1211 0312345678;0001\r\n"},
        {"FS-A01", "abcd0471:\r", "RING[CID:0312345678:1211]\r"},
    };
    int rows = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        startOn(c.model);
        QByteArray noise;
        for (int i = 0; i < 2000; ++i)
            noise += c.noise;
        // Fed in pieces, so that the port's reader (this thread) keeps up.
        for (qsizetype at = 0; at < noise.size(); at += 1024) {
            pty.write(noise.mid(at, 1024));
            QTest::qWait(2);
        }
        pty.write(c.call);
        // The call comes after every line of noise has been read.
        FrmCall* w = waitForWindow(0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Label1->text(), "0312345678");
        EXPECT_EQ(w->Label2->text(), "山田 太郎");
        EXPECT_EQ(FrmCall::inSlot(1), nullptr);
        EXPECT_EQ(gCall.windowCount, 1);
        EXPECT_FALSE(FrmUp::loaded());
        EXPECT_EQ(useRows(), rows);
        const QStringList told = msgbox::shownTexts();
        ASSERT_EQ(told.size(), 2) << told.join("|").toStdString();
        EXPECT_EQ(told[0], callerid::failureMessages(c.model)[0].text);
        EXPECT_EQ(told[1], callerid::failureMessages(c.model)[1].text);
        w->Command1->click();
        forms::flushUnloaded();
        EXPECT_EQ(useRows(), ++rows);
        fixture::closeAllForms();
    }
}

// The adapter pauses for longer than the quiet interval in the middle of a
// call: the call is shown whole, with no failure told. When a new call
// begins after the pause instead, it is the one shown.
TEST_F(IncomingCallTest, ACallWithAPauseInItIsShownWhole)
{
    ASSERT_TRUE(pty.ok());
    const NoiseThenCall cases[] = {
        {"pause in the number", "V30Slim", "CID 01 0471", "000009;X\r\n", "0471000009", "登録がありません"},
        {"pause in the number", "FS-A01", "RING[CID:0471", "000009:1211]\r", "0471000009", "登録がありません"},
        {"a new call after the pause", "V30Slim", "CID 01 0471", "CID 01 0312345678;X\r\n", "0312345678",
         "山田 太郎"},
    };
    int rows = 0;
    for (const NoiseThenCall& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.model);
        startOn(c.model);
        pty.write(c.noise);
        QElapsedTimer gap;
        gap.start();
        QTest::qWait(300);
        // Longer than the quiet interval, well within the wait for the rest.
        ASSERT_LT(gap.elapsed(), CallerIdLineAssembler::kEndMs - 500) << "the machine held the pause too long";
        EXPECT_EQ(FrmCall::inSlot(0), nullptr);
        pty.write(c.call);
        expectOneCallShownAndLogged(c.number, c.name, ++rows);
        fixture::closeAllForms();
    }
}

// ---------------------------------------------------------------- the adapter goes and comes back

// What staff are told when the adapter on COM1 goes, and when it is back.
QString adapterGone(const QString& device)
{
    return "着信表示装置 COM1（" + device
           + "）との接続が切れました。機器の接続を確かめて下さい。\n"
             "接続が戻ると自動的に再接続します。それまで着信は表示されません。";
}

QString adapterBack(const QString& device, const char* from, const char* to)
{
    return "着信表示装置 COM1（" + device + "）に再接続しました。これからの着信は表示されます。\n" + from + "から" + to
           + "までの間の着信は表示されていません。";
}

// The adapter is pulled out while a call window shows, half way through a
// line, and plugged in again at the same path: staff are told of each at
// once, the line opens it again by itself, and the calls after it are shown
// and logged once each. The half line is no call, though the adapter back
// gives what would complete it.
TEST_F(IncomingCallTest, TheLineOpensTheAdapterAgainWhenItComesBack)
{
    ASSERT_TRUE(pty.ok());
    startOn("V30Slim");
    // Written with the call, the half line is read with it.
    pty.write("NMB 1211 0312345678;0001\r\nNMB 1211 0398");
    FrmCall* first = waitForWindow(0);
    ASSERT_NE(first, nullptr);

    pty.remove();
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(msgbox::shown()[0].text, adapterGone(pty.programEnd()));
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    clock_::advance(3000);
    ASSERT_TRUE(pty.makeAgain());
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(msgbox::shown()[1].text, adapterBack(pty.programEnd(), "12:00:00", "12:00:03"));
    EXPECT_EQ(msgbox::shown()[1].style, msgbox::Style::Information);

    pty.write("765432;0002\r\n");
    pty.write("NMB 1211 0398765432;0003\r\n");
    pty.write("NMB 1211 0355550000;0004\r\n");
    FrmCall* third = waitForWindow(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(FrmCall::inSlot(1)->Label1->text(), "0398765432");
    EXPECT_EQ(third->Label1->text(), "0355550000");
    EXPECT_FALSE(FrmUp::loaded()) << "a call too many was made";
    // The rest of the half line, alone, is a line that does not read.
    EXPECT_EQ(msgbox::shownTexts(), (QStringList{adapterGone(pty.programEnd()),
                                                 adapterBack(pty.programEnd(), "12:00:00", "12:00:03"),
                                                 callerid::failureMessages("V30Slim")[0].text,
                                                 callerid::failureMessages("V30Slim")[1].text}));
    for (int slot = 0; slot < 3; ++slot)
        FrmCall::inSlot(slot)->Command1->click();
    forms::flushUnloaded();
    EXPECT_EQ(q("USE.dat", "SELECT group_concat(USETEL, ' ') FROM (SELECT USETEL FROM USE ORDER BY USEID)").toString(),
              "0312345678 0398765432 0355550000");
}

// The same on the real boxes: the notice of the loss shows without taking
// the keyboard, and goes by itself once the adapter is back, when the notice
// of its return shows; the calls come again.
TEST_F(IncomingCallTest, TheAdaptersNoticesShowWithoutTakingTheKeyboard)
{
    ASSERT_TRUE(pty.ok());
    // The windows stacked as the program stacks them.
    windowstack::install();
    startOn("V30Slim");
    msgbox::scriptStop();
    const auto restore = qScopeGuard([] {
        msgbox::scriptStart();
        windowstack::uninstall();
    });
    const auto shownBox = [](const QString& text) -> QMessageBox* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == text)
                return box;
        return nullptr;
    };

    pty.remove();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox(adapterGone(pty.programEnd())) != nullptr; }, 60000));
    // (The offscreen platform activates every window shown: what keeps the
    // keyboard away on a desktop is what the window asks for.)
    QMessageBox* gone = shownBox(adapterGone(pty.programEnd()));
    EXPECT_TRUE(gone->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(gone->testAttribute(Qt::WA_ShowWithoutActivating));

    ASSERT_TRUE(pty.makeAgain());
    const QString back = adapterBack(pty.programEnd(), "12:00:00", "12:00:00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBox(back) != nullptr; }, 60000));
    EXPECT_EQ(shownBox(adapterGone(pty.programEnd())), nullptr);
    EXPECT_TRUE(shownBox(back)->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(fixture::takeRealNotice(0), back);

    pty.write("NMB 1211 0312345678;0001\r\n");
    FrmCall* w = waitForWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
}

// The adapter goes, comes back and goes again while staff have not answered
// the notice told before: each newer state of the line replaces that notice
// at once, so the one shown always tells how the line is, and none waits
// behind a notice that no longer holds.
TEST_F(IncomingCallTest, EachStateOfTheAdapterReplacesTheNoticeOfTheOneBefore)
{
    ASSERT_TRUE(pty.ok());
    msgbox::scriptHoldNotices(true);
    const auto answerNotices = qScopeGuard([] { msgbox::scriptHoldNotices(false); });
    startOn("V30Slim");
    const QString gone = adapterGone(pty.programEnd());
    // Once the line has told its state: shown, or waiting behind another.
    const auto toldStates = [](int n) {
        return QTest::qWaitFor([n] { return msgbox::shown().size() + msgbox::pendingNotices() - 1 >= n; }, 60000);
    };

    pty.remove();
    ASSERT_TRUE(toldStates(1));
    clock_::advance(3000);
    ASSERT_TRUE(pty.makeAgain());
    ASSERT_TRUE(toldStates(2));
    const QString back = adapterBack(pty.programEnd(), "12:00:00", "12:00:03");
    EXPECT_EQ(msgbox::shownTexts(), (QStringList{gone, back}));
    EXPECT_EQ(msgbox::pendingNotices(), 1);

    pty.remove();
    ASSERT_TRUE(toldStates(3));
    EXPECT_EQ(msgbox::shownTexts(), (QStringList{gone, back, gone})) << "the loss waits behind the stale return";
    EXPECT_EQ(msgbox::pendingNotices(), 1);

    clock_::advance(5000);
    ASSERT_TRUE(pty.makeAgain());
    ASSERT_TRUE(toldStates(4));
    EXPECT_EQ(msgbox::shownTexts(),
              (QStringList{gone, back, gone, adapterBack(pty.programEnd(), "12:00:03", "12:00:08")}));
    EXPECT_EQ(msgbox::pendingNotices(), 1);
    pty.write("NMB 1211 0312345678;0001\r\n");
    FrmCall* w = waitForWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
}

// The adapter is not there when the counter starts: the start tells it and
// opens the port screen, skipping the rest, as before; the line then awaits
// it, and once it is plugged in opens it, tells staff, and shows its calls.
// Gone again later, it is told as any adapter that goes.
TEST_F(IncomingCallTest, AnAdapterMissingAtTheStartIsOpenedOnceItIsPluggedIn)
{
    ASSERT_TRUE(pty.ok());
    pty.remove();
    exec("SYSTEM.dat", "UPDATE KSET SET KTOT = 1");
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 1, MODEL = 'V30Slim' WHERE ID = 1");
    serial::setDeviceOverride(1, pty.programEnd());
    FrmStart* f = FrmStart::instance();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"COM1（" + pty.programEnd()
                                                + "）が見つかりません。機器の接続を確かめるか、別のポートを設定して下さい。"});
    EXPECT_TRUE(FrmSetting::loaded());
    EXPECT_FALSE(f->Timer1->isActive());
    msgbox::clearShown();

    clock_::advance(60000);
    ASSERT_TRUE(pty.makeAgain());
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(msgbox::shown()[0].text,
              "着信表示装置 COM1（" + pty.programEnd() + "）に接続しました。これからの着信は表示されます。");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Information);
    pty.write("NMB 1211 0312345678;0001\r\n");
    FrmCall* w = waitForWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), "山田 太郎");

    pty.remove();
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(msgbox::shown()[1].text, adapterGone(pty.programEnd()));
    EXPECT_EQ(msgbox::shown().size(), 2);
}

// An adapter with a loose contact: each time the line opens it again it
// hangs up at once. Staff are told it went once, not that it is back and
// gone again at every try; it is told back once it stays open, and its
// calls come again.
TEST_F(IncomingCallTest, AnAdapterThatHangsUpAsItOpensIsToldOnceUntilItStaysOpen)
{
    ASSERT_TRUE(pty.ok());
    startOn("V30Slim");
    pty.hangUpOnEveryOpen();
    const auto told = [] { return msgbox::shownTexts().join("\n--\n").toStdString(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pty.hangUps() >= 3; }, 90000)) << pty.hangUps();
    EXPECT_EQ(told(), adapterGone(pty.programEnd()).toStdString());

    ASSERT_TRUE(pty.makeAgain());
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(told(), (adapterGone(pty.programEnd()) + "\n--\n" + adapterBack(pty.programEnd(), "12:00:00", "12:00:00"))
                          .toStdString());
    pty.write("NMB 1211 0312345678;0001\r\n");
    FrmCall* w = waitForWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
    EXPECT_EQ(msgbox::shown().size(), 2);
}

// ---------------------------------------------------------------- typed numbers

TEST_F(IncomingCallTest, ATypedNumberOrAnEmptyBoxHandsTheCallOver)
{
    FrmStart* f = FrmStart::instance();
    type(" 0398765432");
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), "0398765432");
    EXPECT_EQ(w->Label2->text(), "佐藤花子");
    EXPECT_EQ(ordertest::control<QLineEdit>(FrmMain::instance(), "Text1(0)")->text(), " 0398765432");
    EXPECT_EQ(f->Text1->text(), " 0398765432"); // the box keeps its text
    QTest::mouseClick(f->Text1, Qt::LeftButton);
    EXPECT_EQ(f->Text1->selectedText(), " 0398765432");

    type("   ");
    w = FrmCall::inSlot(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label1->text(), "非通知");
    EXPECT_EQ(w->Label2->text(), "登録がありません");
}

// A phone is recognised by its digits, however it was stored: with hyphens,
// blanks, parentheses or full-width digits, as first or second number; and
// also where a program that knows nothing of the digits column wrote it.
TEST_F(IncomingCallTest, ACallerIsRecognisedByTheDigitsOfTheStoredPhone)
{
    ASSERT_TRUE(pty.ok());
    startOn("V30Slim");
    const char* const stored[] = {"022-555-7777", "022 555 7777", "０２２５５５７７７７", "(022)555-7777",
                                  "０２２－５５５－７７７７"};
    int row = 0;
    for (const bool knowsDigits : {true, false})
        for (const char* const column : {"CUSTEL1", "CUSTEL2"})
            for (const char* number : stored) {
                SCOPED_TRACE(std::string(number) + " in " + column + (knowsDigits ? "" : ", digits not written"));
                const QString sql = QString("UPDATE CUSTOMER SET CUSTEL1 = '0398765432', CUSTEL2 = '', %1 = ?"
                                            " WHERE CUSID = 13")
                                        .arg(column);
                if (knowsDigits) {
                    exec("SYSTEM.dat", QString(sql).replace("?", QString("'%1'").arg(QString::fromUtf8(number))));
                } else {
                    // As a program that does not know the digits column.
                    db::Database d(file("SYSTEM.dat"), db::Mode::Shared);
                    d.exec(sql, {QString::fromUtf8(number)});
                    ASSERT_TRUE(q("SYSTEM.dat", QString("SELECT %1DIG IS NULL FROM CUSTOMER WHERE CUSID = 13")
                                                    .arg(column))
                                    .toBool());
                }
                // A typed call, then a caller-ID line.
                type("0225557777");
                for (int call = 0; call < 2; ++call) {
                    FrmCall* w = call == 0 ? FrmCall::inSlot(0) : waitForWindow(0);
                    ASSERT_NE(w, nullptr) << call;
                    EXPECT_EQ(w->Label1->text(), "0225557777");
                    EXPECT_EQ(w->Label2->text(), "佐藤花子") << call;
                    EXPECT_EQ(w->Label5->text(), "13") << call;
                    w->Command1->click();
                    forms::flushUnloaded();
                    ASSERT_EQ(useRows(), ++row);
                    EXPECT_EQ(use("USENO", row).toInt(), 13) << call;
                    if (call == 0)
                        pty.write("NMB 1211 0225557777;0001\r\n");
                }
            }
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

// The order screen takes a call by itself, whoever hands the number over:
// the number (or the code) and what the number box shows of it.
TEST_F(IncomingCallTest, TheOrderScreenTakesACallFromItsNumber)
{
    FrmMain* main = FrmMain::instance();
    const struct {
        const char* number;
        const char* shown;
        const char* name;
    } cases[] = {
        {"0312345678", "0312345678", "山田 太郎"},
        {"C", "公衆電話", "登録がありません"},
        {"0399990000", "0399990000", "登録がありません"},
    };
    int slot = 0;
    for (const auto& c : cases) {
        main->incomingCall(c.number, c.shown);
        FrmCall* w = FrmCall::inSlot(slot++);
        ASSERT_NE(w, nullptr) << c.number;
        EXPECT_EQ(w->Label1->text(), c.shown);
        EXPECT_EQ(w->Label2->text(), c.name);
        EXPECT_EQ(ordertest::control<QLineEdit>(main, "Text1(0)")->text(), c.shown);
    }
    EXPECT_EQ(gCall.windowCount, 3);
    EXPECT_FALSE(FrmStart::loaded()); // the main menu plays no part
}

// ---------------------------------------------------------------- call rows

TEST_F(IncomingCallTest, ClosingAWindowLogsTheCallWithTheCallersArea)
{
    type("0312345678");
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    forms::flushUnloaded();
    ASSERT_EQ(useRows(), 1);
    EXPECT_EQ(use("USENAM", 1).toString(), "山田");
    EXPECT_EQ(use("USETEL", 1).toString(), "0312345678");
    EXPECT_EQ(use("USENO", 1).toInt(), 12);
    EXPECT_EQ(use("USEC1", 1).toString(), "北区");
    EXPECT_EQ(use("USEJUB", 1).toInt(), 3);
    EXPECT_EQ(gCall.windowCount, 0);
}

// Another counter holds the order log while staff close a call's window:
// the window goes, its call kept for its row, and a call that rings while
// the screens' thread keeps it is shown and logged with the time it rang;
// the first call's row is written once the log is free.
TEST_F(IncomingCallTest, ACallThatRingsWhileTheOrderLogIsHeldKeepsTheTimeItRang)
{
    ASSERT_TRUE(pty.ok());
    FrmStart* f = startOn("V30Slim");
    pty.write("NMB 1211 0312345678;0001\r\n");
    FrmCall* first = waitForWindow(0);
    ASSERT_NE(first, nullptr);

    std::optional<db::Database> holder;
    holder.emplace(DataFile("USE.dat"), db::Mode::Shared);
    holder->exec("BEGIN EXCLUSIVE");
    // While the screens' thread is in the handling of the refused row, the
    // next call rings; the file is freed a minute and a half later.
    QDateTime rang;
    keptcalls::SetStepHook([&](const QString& step) {
        if (step != "before keep" || rang.isValid())
            return;
        rang = clock_::now();
        pty.write("NMB 1211 0398765432;0001\r\n");
        // The port has it (the bound only ends a failing test).
        QElapsedTimer waited;
        waited.start();
        while (f->MSComm1->InBufferCount() < 24 && waited.elapsed() < 20000)
            QThread::msleep(10);
        clock_::advance(90'000);
    });
    first->Command1->click();
    keptcalls::SetStepHook({});
    ASSERT_TRUE(rang.isValid());
    EXPECT_FALSE(first->isVisible()); // its row waits for the file
    EXPECT_EQ(order::CallFlow::UnloggedCalls(), 1);
    holder.reset();

    FrmCall* second = waitForWindow(0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Label1->text(), "0398765432");
    EXPECT_EQ(second->Label4->text(), rang.time().toString("H:mm:ss"));
    second->Command1->click();
    EXPECT_EQ(q("USE.dat", "SELECT USETI FROM USE WHERE USETEL = '0398765432'").toString(),
              rang.time().toString("HH:mm:ss"));
    EXPECT_TRUE(QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, 20000));
    EXPECT_EQ(useRows(), 2);
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE WHERE USETEL = '0312345678'").toInt(), 1);
}

// The first call at the main menu shows its window before the order screen
// is built; the screen, built after it, shows the call's number in its box
// and takes the call over.
TEST_F(IncomingCallTest, TheFirstCallAtTheMenuShowsItsWindowBeforeTheOrderScreenIsBuilt)
{
    FrmStart::instance();
    ASSERT_FALSE(FrmMain::loaded());
    type("0312345678");
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
    EXPECT_FALSE(FrmMain::loaded());

    ASSERT_TRUE(QTest::qWaitFor([] { return FrmMain::loaded(); }, 60000));
    EXPECT_EQ(ordertest::control<QLineEdit>(FrmMain::instance(), "Text1(0)")->text(), "0312345678");
    w->Command2->click();
    EXPECT_EQ(FrmMain::instance()->session().customer().number, 12);
    EXPECT_EQ(useRows(), 1);
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
}

TEST_F(IncomingCallTest, F1DismissesAWindowWithoutARow)
{
    type("0312345678");
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_F1);
    forms::flushUnloaded();
    EXPECT_EQ(useRows(), 0);
    EXPECT_EQ(gCall.windowCount, 0);
    EXPECT_EQ(FrmCall::inSlot(0), nullptr);
}

// Whether a window is painted in its slot's colour (the frame between the
// time and the customer-number caption, which the style tints a little, and
// a corner of the caption's box) and shows the caller's name.
void expectPaintedInSlot(FrmCall* w, const QColor& back)
{
    const QImage shot = w->grab().toImage();
    const QPoint gap((w->Label4->geometry().right() + w->Label6->geometry().left()) / 2,
                     w->Label6->geometry().center().y());
    const QColor frame = shot.pixelColor(w->Frame1->mapTo(w, gap));
    for (auto [painted, slot] : {std::pair{frame.red(), back.red()}, std::pair{frame.green(), back.green()},
                                 std::pair{frame.blue(), back.blue()}})
        EXPECT_LE(std::abs(painted - slot), 8) << "frame " << frame.name().toStdString();
    const QRect caption(w->Label6->mapTo(w, QPoint(0, 0)), w->Label6->size());
    EXPECT_EQ(shot.pixelColor(caption.topLeft() + QPoint(2, 2)), back);
    const QRect name(w->Label2->mapTo(w, QPoint(0, 0)), w->Label2->size());
    int inked = 0;
    for (int y = name.top(); y <= name.bottom(); ++y)
        for (int x = name.left(); x <= name.right(); ++x)
            inked += shot.pixelColor(x, y) != back;
    EXPECT_GT(inked, 20) << "the name is not painted";
}

// Two calls at once, and a call that comes while the first window is going
// away: each caller gets a window of its own in the first free slot, in
// that slot's colours, painted with its caller; the window that went away is
// the next call's.
TEST_F(IncomingCallTest, CallsInQuickSuccessionEachShowTheirCallerInTheirSlot)
{
    type("0312345678");
    type("0398765432");
    FrmCall* first = FrmCall::inSlot(0);
    FrmCall* second = FrmCall::inSlot(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Label2->text(), "山田 太郎");
    EXPECT_EQ(second->Label2->text(), "佐藤花子");
    expectPaintedInSlot(first, QColor(255, 0, 0));
    expectPaintedInSlot(second, QColor(255, 255, 128));

    QPointer<FrmCall> closing(first);
    QTest::keyClick(first, Qt::Key_F1);
    type("0399998888");
    FrmCall* third = FrmCall::inSlot(0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third, closing.data());
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->Label2->text(), "登録がありません");
    EXPECT_EQ(third->Label5->text(), "");
    expectPaintedInSlot(third, QColor(255, 0, 0));
    EXPECT_EQ(gCall.windowCount, 2);

    forms::flushUnloaded();
    EXPECT_FALSE(closing.isNull());
    EXPECT_EQ(FrmCall::inSlot(0), third);
    EXPECT_EQ(FrmCall::inSlot(1), second);
    second->Command1->click();
    third->Command1->click();
    EXPECT_EQ(useRows(), 2);
    EXPECT_EQ(gCall.windowCount, 0);
}

TEST_F(IncomingCallTest, FromTheFourthCallTheNoticeShowsOnceAndEachCallIsLogged)
{
    for (int i = 0; i < 3; ++i)
        type("0398765432");
    EXPECT_EQ(gCall.windowCount, 3);
    EXPECT_EQ(useRows(), 0);

    clock_::set(QDateTime(QDate(2026, 12, 11), QTime(12, 5, 7)));
    type("0312345678");
    ASSERT_TRUE(FrmUp::loaded());
    EXPECT_TRUE(FrmUp::instance()->isVisible());
    EXPECT_EQ(gCall.noticeShown, 1);
    ASSERT_EQ(useRows(), 1);
    EXPECT_EQ(use("USENAM", 1).toString(), "山田 太郎"); // the whole name
    EXPECT_EQ(use("USETEL", 1).toString(), "0312345678");
    EXPECT_EQ(use("USEADD", 1).toString(), "中央1-2-3ﾒｿﾞﾝｱｵﾊﾞ203");
    EXPECT_EQ(use("USENO", 1).toInt(), 12);
    EXPECT_EQ(use("USEDAY", 1).toString(), "2026/12/11");
    EXPECT_EQ(use("USETI", 1).toString(), "12:05:07");
    EXPECT_TRUE(use("USEJUB", 1).isNull());
    EXPECT_EQ(FrmMain::instance()->desk().history().day(), "2026/12/11");

    // A fifth call while the notice is open: another row, the same notice.
    FrmUp* notice = FrmUp::instance();
    type("");
    EXPECT_EQ(FrmUp::instance(), notice);
    ASSERT_EQ(useRows(), 2);
    EXPECT_EQ(use("USETEL", 2).toString(), "非通知");
    EXPECT_EQ(use("USENAM", 2).toString(), "");
    EXPECT_TRUE(use("USENO", 2).isNull());
    EXPECT_EQ(gCall.windowCount, 3);
    EXPECT_TRUE(FrmCall::inSlot(0) && FrmCall::inSlot(1) && FrmCall::inSlot(2));
}

// A fourth call whose row cannot be written is told and kept: the notice
// stays up while its 閉じる cannot write it, and closes once the row is
// written, once.
TEST_F(IncomingCallTest, ADirectRowThatCannotBeStoredIsKeptUntilTheNoticeWritesIt)
{
    const QString kKeptForItsRow = "着信の登録エラー\n\n着信（1件）を履歴に登録出来ませんでした（他のレジが履歴を使用中か、"
                                   "データフォルダに接続出来ません）。\n着信は記録してあり、履歴に書き込める様になり次第、登録します。";
    for (int i = 0; i < 3; ++i)
        type("0398765432");
    msgbox::clearShown();
    db::setWriteHook([](const QString&) { throw db::Error("disk full"); });
    type("0312345678");
    EXPECT_EQ(useRows(), 0);
    ASSERT_FALSE(msgbox::shown().isEmpty());
    EXPECT_EQ(msgbox::shown().last().text, kKeptForItsRow);
    EXPECT_EQ(msgbox::shown().last().title, "システムエラー");
    ASSERT_TRUE(FrmUp::loaded());
    FrmUp* notice = FrmUp::instance();
    msgbox::clearShown();
    notice->Command1->click();
    db::setWriteHook({});
    forms::flushUnloaded();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{kKeptForItsRow});
    ASSERT_TRUE(FrmUp::loaded());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(gCall.noticeShown, 1);
    EXPECT_EQ(useRows(), 0);

    msgbox::clearShown();
    notice->Command1->click();
    forms::flushUnloaded();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_FALSE(FrmUp::loaded());
    EXPECT_EQ(gCall.noticeShown, 0);
    ASSERT_EQ(useRows(), 1);
    EXPECT_EQ(use("USETEL", 1).toString(), "0312345678");
    EXPECT_EQ(use("USETI", 1).toString(), "12:00:00");
    // The day's history shows it.
    FlexGrid* history = ordertest::control<FlexGrid>(FrmMain::instance()->historyView(), "List2");
    ASSERT_EQ(history->Rows(), 2);
    EXPECT_EQ(history->TextMatrix(1, 0), "1");
}

// A fourth call while another counter holds the order log: the screens do
// not wait for the log (its busy wait is longer than the whole call here);
// the call is kept, staff are told by a notice that asks them to do
// nothing, and once the log is free the order screen writes its one row by
// itself, and the day's history shows it.
TEST_F(IncomingCallTest, AFourthCallWhileAnotherCounterHoldsTheOrderLogHoldsNothingUp)
{
    for (int i = 0; i < 3; ++i)
        type("0398765432");
    // The order screen the first call loads once its window is up.
    ASSERT_TRUE(QTest::qWaitFor([] { return FrmMain::loaded(); }, 10000));
    const auto keptNumbers = [] {
        QStringList numbers;
        for (const keptcalls::Call& c : keptcalls::Kept().calls)
            numbers << c.number();
        return numbers;
    };
    msgbox::clearShown();
    std::optional<db::Database> other(std::in_place, file("USE.dat"), db::Mode::Shared);
    other->exec("BEGIN EXCLUSIVE");
    QElapsedTimer took;
    took.start();
    type("0312345678");
    EXPECT_LT(took.elapsed(), 4500); // the order log's busy wait is 5 s
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith("着信の登録エラー\n\n着信（1件）を履歴に登録出来ませんでした"));
    EXPECT_FALSE(msgbox::shown()[0].text.contains("もう一度")) << msgbox::shownTexts().join("#").toStdString();
    EXPECT_EQ(order::CallFlow::UnloggedCalls(), 1);
    EXPECT_TRUE(keptNumbers().contains("0312345678")); // beside the three windows' calls
    other->exec("COMMIT");
    other.reset();

    msgbox::clearShown();
    EXPECT_TRUE(QTest::qWaitFor([] { return order::CallFlow::UnloggedCalls() == 0; }, 20000));
    ASSERT_EQ(useRows(), 1);
    EXPECT_EQ(use("USETEL", 1).toString(), "0312345678");
    EXPECT_FALSE(keptNumbers().contains("0312345678"));
    EXPECT_TRUE(msgbox::shown().isEmpty());
    FlexGrid* history = ordertest::control<FlexGrid>(FrmMain::instance()->historyView(), "List2");
    ASSERT_EQ(history->Rows(), 2);
    EXPECT_EQ(history->TextMatrix(1, 0), "1");
}

// ---------------------------------------------------------------- order entry

// Something of another customer in every panel box first, so that the
// hand-over has to replace all of it.
void fillPanelWithAnotherCustomer(FrmMain* m)
{
    for (const fixture::TextBox& box : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), ordertest::control<QLineEdit>(m->customerPanel(), "Text21"),
                           ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), ordertest::control<QLineEdit>(m->customerPanel(), "Text29"), ordertest::control<QLineEdit>(m->customerPanel(), "Text30"),
                           ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2)})
        box->setText("old");
    ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->setText("女性");
    ordertest::control<QLabel>(m->customerPanel(), "Label11", 1)->setText("90代後半");
    ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->setText("42");
    ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->setText("999");
}

TEST_F(IncomingCallTest, OrderEntryPutsTheRegisteredCallerIntoTheWholePanel)
{
    FrmMain* m = FrmMain::instance();
    fillPanelWithAnotherCustomer(m);
    type("09011112222"); // the customer's second number
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    w->Command2->click();
    forms::flushUnloaded();

    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(FrmMain::instance()->session().fromCallWindow());
    EXPECT_EQ(m->session().target().callRowId, 1);
    EXPECT_EQ(use("USEJUB", 1).toInt(), 3);
    EXPECT_EQ(gCall.windowCount, 0);

    const std::pair<fixture::TextBox, const char*> boxes[] = {
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text24"), "12"},          {ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), "山田 太郎"},       {ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), "ﾔﾏﾀﾞ ﾀﾛｳ"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text15"), "0312345678"},  {ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), "09011112222"},     {ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), "中央1-2-3"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), "ﾒｿﾞﾝｱｵﾊﾞ"},    {ordertest::control<QLineEdit>(m->customerPanel(), "Text21"), "203"},             {ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), "犬がいます"},
        {ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"), "裏口へ"},      {ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), "yamada@example.jp"}, {ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), "北区"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text29"), "7"},               {ordertest::control<QLineEdit>(m->customerPanel(), "Text30"), "1000001"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), "1980"},         {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1), "4"},
        {ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2), "1"},
    };
    for (const auto& [box, text] : boxes)
        EXPECT_EQ(box->text(), QString::fromUtf8(text)) << box->objectName().toStdString();
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)->text(), "男性");
    EXPECT_EQ(ui::backColor(ordertest::control<QLabel>(m->customerPanel(), "Label11", 0)), QColor(0, 0, 255));
    EXPECT_EQ(ordertest::control<QLabel>(m->customerPanel(), "Label11", 1)->text(), "30代前半");
    EXPECT_NE(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "999");
    EXPECT_NE(ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)->text(), "42");
    // A registered customer whose birthday bonus is due.
    EXPECT_EQ(m->session().customer().kind, 1);
    EXPECT_TRUE(m->session().customer().birthdayDue);
}

TEST_F(IncomingCallTest, OrderEntryForAnUnknownCallerLeavesOnlyTheNumber)
{
    FrmMain* m = FrmMain::instance();
    fillPanelWithAnotherCustomer(m);
    type("0355550000");
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), "登録がありません");
    w->Command2->click();
    forms::flushUnloaded();

    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text24")->text(), "0");
    EXPECT_EQ(m->session().customer().kind, 0);
    EXPECT_FALSE(m->session().customer().birthdayDue);
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text15")->text(), "0355550000");
    for (const fixture::TextBox& box : std::initializer_list<fixture::TextBox>{ordertest::control<QLineEdit>(m->customerPanel(), "Text17"), ordertest::control<QLineEdit>(m->customerPanel(), "Text16"), ordertest::control<QLineEdit>(m->customerPanel(), "Text34"), ordertest::control<QLineEdit>(m->customerPanel(), "Text33"), ordertest::control<QLineEdit>(m->customerPanel(), "Text18"), ordertest::control<QLineEdit>(m->customerPanel(), "Text21"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text12"), ordertest::control<controls::MemoBox>(m->customerPanel(), "Text27"),
                           ordertest::control<QLineEdit>(m->customerPanel(), "Text11"), ordertest::control<QLineEdit>(m->customerPanel(), "Text10"), ordertest::control<QLineEdit>(m->customerPanel(), "Text29"), ordertest::control<QLineEdit>(m->customerPanel(), "Text30"), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 0), ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 1),
                           ordertest::control<QLineEdit>(m->customerPanel(), "Text28", 2)})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    for (QLabel* l : {ordertest::control<QLabel>(m->customerPanel(), "Label11", 0), ordertest::control<QLabel>(m->customerPanel(), "Label11", 1), ordertest::control<QLabel>(m->customerPanel(), "Label11", 2)})
        EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
    EXPECT_EQ(ordertest::control<QLineEdit>(m->customerPanel(), "Text26")->text(), "0");
    EXPECT_EQ(use("USENO", 1).isNull(), true);
    EXPECT_EQ(use("USETEL", 1).toString(), "0355550000");
}

} // namespace
