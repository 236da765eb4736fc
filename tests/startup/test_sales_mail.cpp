// The hourly sales mail end to end: the main menu's tick, the order screen's
// day total, a POP3 login and the SMTP send against loopback servers that a
// Python script runs (aiosmtpd and a small POP3 responder), read back after
// MIME decoding. Its failure told while staff type, on a real X server with
// a window manager.
#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/DisplayedWindows.h"
#include "fixtures/Installation.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/clock.h"
#include "platform/mail.h"
#include "platform/msgbox.h"
#include <QStringList>
#include "shared/Dialog1.h"
#include "order/FrmCall.h"
#include "platform/windowfit.h"
#include "platform/windowstack.h"
#include "startup/FrmStart.h"

#include <QApplication>
#include <QMessageBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>


namespace {

const char* const kPython = "/usr/bin/python3";

// The loopback servers of one test.
class MailServers {
public:
    // With a certificate and its key the servers offer TLS.
    MailServers(const QString& user, const QString& password, const QStringList& certAndKey = {})
        : m_arguments(QStringList{QString(TARVONI_INSTALL_DIR) + "/../tests/startup/mail_server.py", logFile(), user,
                                  password}
                      + certAndKey)
    {
        run();
    }
    ~MailServers() { stop(); }
    bool ok() const { return pop3Port > 0 && smtpPort > 0; }
    // The servers go away: connections to their ports are refused.
    void stop()
    {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    // They come back on the same ports; gives ok().
    bool startAgain()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MAIL_SERVER_PORTS", QString("%1 %2").arg(pop3Port).arg(smtpPort));
        m_proc.setProcessEnvironment(env);
        pop3Port = smtpPort = 0;
        run();
        return ok();
    }
    // The log's entries of one kind ("mail" or "pop3"), in order.
    QVector<QJsonObject> entries(const QString& kind) const
    {
        QVector<QJsonObject> out;
        QFile f(logFile());
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value("kind").toString() == kind)
                out << o;
        }
        return out;
    }
    int pop3Port = 0;
    int smtpPort = 0;
    int silentPort = 0;  // accepts connections, never answers
    int closedPort = 0;  // refuses connections

private:
    void run()
    {
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(kPython, m_arguments);
        if (!m_proc.waitForStarted(5000))
            return;
        (void)QTest::qWaitFor([this] { return m_proc.canReadLine() || m_proc.state() != QProcess::Running; },
                              15000);
        const QList<QByteArray> words = m_proc.readLine().trimmed().split(' ');
        if (words.size() == 5 && words[0] == "READY") {
            pop3Port = words[1].toInt();
            smtpPort = words[2].toInt();
            silentPort = words[3].toInt();
            closedPort = words[4].toInt();
        }
    }
    QString logFile() const { return m_dir.filePath("log.jsonl"); }
    QTemporaryDir m_dir;
    QStringList m_arguments;
    QProcess m_proc;
};

// A certificate for 127.0.0.1 and its key, made once for all the tests.
class Certificate {
public:
    Certificate()
    {
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key(),
                                  "-out", cert()});
        m_ok = openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    }
    static const Certificate& get()
    {
        static const Certificate c;
        return c;
    }
    bool ok() const { return m_ok; }
    QString cert() const { return m_dir.filePath("cert.pem"); }
    QString key() const { return m_dir.filePath("key.pem"); }
    QStringList certAndKey() const { return {cert(), key()}; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

class SalesMailTest : public fixture::InstallationTest {
protected:
    // The servers offer TLS and the program trusts their certificate.
    void SetUp() override
    {
        InstallationTest::SetUp();
        ASSERT_TRUE(Certificate::get().ok()) << "openssl is needed for the mail tests";
        ASSERT_TRUE(servers.ok()) << "python3-aiosmtpd is needed for the mail tests";
        mail::setExtraTrust(Certificate::get().cert());
        mail::setPortOverride(servers.pop3Port, servers.smtpPort);
        exec("SYSTEM.dat", "UPDATE KSET SET KTOT = 1, KMSRV = '127.0.0.1', KMUSR = 'menya', KMPAS = 'soba3ten', "
                           "KMFROM = 'counter@shop.example'");
        // Two orders today and one yesterday.
        exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USETAX, USEJUB) VALUES"
                        " (1, '2026/12/11', '11:02:00', 1280, 0), (2, '2026/12/11', '11:40:00', 1200, 0),"
                        " (3, '2026/12/10', '20:00:00', 999, 0)");
        clock_::set(QDateTime(QDate(2026, 12, 11), QTime(11, 59, 58)));
    }
    void TearDown() override
    {
        fixture::InstallationTest::TearDown();
        mail::setPortOverride(0, 0);
        mail::setExtraTrust(QString());
    }

    void addresses(const QString& k1, const QString& k2, const QString& k3)
    {
        exec("SYSTEM.dat", QString("UPDATE KSET SET K1 = '%1', K2 = '%2', K3 = '%3'").arg(k1, k2, k3));
    }
    // The main menu with its tick; the test drives the tick itself.
    FrmStart* start()
    {
        FrmStart* f = FrmStart::instance();
        EXPECT_TRUE(f->Timer1->isActive());
        EXPECT_EQ(f->Timer1->interval(), 2000);
        f->Timer1->stop();
        msgbox::clearShown();
        return f;
    }
    // One tick at the given time, then the batch it may have started runs out.
    void tickAt(FrmStart* f, int h, int m, int s)
    {
        clock_::set(QDateTime(QDate(2026, 12, 11), QTime(h, m, s)));
        f->Timer1_Timer();
        EXPECT_TRUE(waitUntilSent(f));
    }
    static bool waitUntilSent(FrmStart* f)
    {
        return QTest::qWaitFor([f] { return !f->totalMailRunning(); }, 40000);
    }
    static void expectNoticeClosedAndPointerBack()
    {
        EXPECT_FALSE(Dialog1::loaded());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    MailServers servers{"menya", "soba3ten", Certificate::get().certAndKey()};
};

// ---------------------------------------------------------------- sending

TEST_F(SalesMailTest, TheHourlyMailReachesEveryFilledBoxAndReadsInJapanese)
{
    addresses("", "owner@shop.example", "manager@shop.example");
    FrmStart* f = start();
    tickAt(f, 12, 0, 1);

    const QString body = "2026/12/11 12:00:01　売上合計： 2480円";
    const QVector<QJsonObject> mails = servers.entries("mail");
    ASSERT_EQ(mails.size(), 2);
    const char* const to[] = {"owner@shop.example", "manager@shop.example"};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject& m = mails[i];
        EXPECT_EQ(m.value("to").toArray().toVariantList(), QVariantList({to[i]}));
        EXPECT_EQ(m.value("header_to").toString(), to[i]);
        EXPECT_EQ(m.value("from").toString(), "counter@shop.example");
        EXPECT_EQ(m.value("header_from").toString(), "counter@shop.example");
        EXPECT_EQ(m.value("helo").toString(), "127.0.0.1");
        EXPECT_EQ(m.value("subject").toString(), "Tobrenna");
        EXPECT_EQ(m.value("content_type").toString(), "text/plain");
        EXPECT_EQ(m.value("charset").toString(), "utf-8");
        EXPECT_EQ(m.value("body").toString().trimmed(), body);
    }
    // POP before SMTP: one login per mail over TLS, with the account of the settings row.
    const QVector<QJsonObject> logins = servers.entries("pop3");
    ASSERT_EQ(logins.size(), 2);
    for (const QJsonObject& l : logins) {
        EXPECT_EQ(l.value("user").toString(), "menya");
        EXPECT_TRUE(l.value("ok").toBool());
        EXPECT_TRUE(l.value("tls").toBool());
    }
    EXPECT_EQ(f->Text3->toPlainText(), body);
    EXPECT_EQ(ordertest::control<QLabel>(FrmMain::instance()->historyPad(), "Label28")->text(), "売上合計： 2480円");
    EXPECT_FALSE(FrmMain::instance()->isVisible());
    EXPECT_TRUE(msgbox::shown().isEmpty());
    expectNoticeClosedAndPointerBack();
}

TEST_F(SalesMailTest, TicksAroundTheFullHourSendExactlyOneMail)
{
    addresses("owner@shop.example", "", "");
    FrmStart* f = start();
    tickAt(f, 11, 59, 59);
    EXPECT_TRUE(servers.entries("mail").isEmpty());
    tickAt(f, 12, 0, 1);
    tickAt(f, 12, 0, 3);
    EXPECT_EQ(servers.entries("mail").size(), 1);
    tickAt(f, 12, 59, 59);
    tickAt(f, 13, 0, 1);
    const QVector<QJsonObject> mails = servers.entries("mail");
    ASSERT_EQ(mails.size(), 2);
    EXPECT_TRUE(mails[1].value("body").toString().startsWith("2026/12/11 13:00:01　"));
}

TEST_F(SalesMailTest, TheNoticeShowsWhileTheMailGoesOut)
{
    addresses("owner@shop.example", "", "");
    FrmStart* f = start();
    clock_::set(QDateTime(QDate(2026, 12, 11), QTime(12, 0, 1)));
    f->Timer1_Timer();
    ASSERT_TRUE(f->totalMailRunning());
    ASSERT_TRUE(Dialog1::loaded());
    EXPECT_EQ(Dialog1::instance()->Label1->text(), "報告メール処理中･･･　　しばらくお待ち下さい。");
    EXPECT_TRUE(Dialog1::instance()->isVisible());
    // A tick meanwhile starts no second batch.
    f->Timer1_Timer();
    ASSERT_TRUE(waitUntilSent(f));
    EXPECT_EQ(servers.entries("mail").size(), 1);
    expectNoticeClosedAndPointerBack();
}

TEST_F(SalesMailTest, WithoutAnAddressTheHistoryIsRefreshedAndNothingIsSent)
{
    FrmStart* f = start();
    tickAt(f, 12, 0, 1);
    EXPECT_EQ(ordertest::control<QLabel>(FrmMain::instance()->historyPad(), "Label28")->text(), "売上合計： 2480円");
    EXPECT_TRUE(servers.entries("pop3").isEmpty());
    EXPECT_TRUE(msgbox::shown().isEmpty());
    expectNoticeClosedAndPointerBack();
}

TEST_F(SalesMailTest, TheMailGoesOverTlsOnlyToAServerWhoseCertificateIsTrusted)
{
    addresses("owner@shop.example", "", "");
    FrmStart* f = start();

    // A certificate nobody vouches for: the password is not sent.
    mail::setExtraTrust(QString());
    tickAt(f, 12, 0, 1);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith("Code : 60\n\n")) << msgbox::shown()[0].text.toStdString();
    EXPECT_TRUE(servers.entries("pop3").isEmpty());
    EXPECT_TRUE(servers.entries("mail").isEmpty());
    expectNoticeClosedAndPointerBack();

    msgbox::clearShown();
    mail::setExtraTrust(Certificate::get().cert());
    tickAt(f, 13, 0, 1);
    EXPECT_TRUE(msgbox::shown().isEmpty());
    const QVector<QJsonObject> logins = servers.entries("pop3");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_TRUE(logins[0].value("tls").toBool());
    const QVector<QJsonObject> mails = servers.entries("mail");
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].value("tls").toBool());
    EXPECT_EQ(mails[0].value("body").toString().trimmed(), "2026/12/11 13:00:01　売上合計： 2480円");
}

// A POP3 server that offers no TLS (or whose offer is stripped on the way)
// never sees the user name or the password; staff get the connection message.
TEST_F(SalesMailTest, APop3ServerWithoutTlsNeverGetsThePassword)
{
    MailServers plain("menya", "soba3ten");
    ASSERT_TRUE(plain.ok());
    mail::setPortOverride(plain.pop3Port, plain.smtpPort);
    addresses("owner@shop.example", "manager@shop.example", "");
    FrmStart* f = start();
    tickAt(f, 12, 0, 1);

    ASSERT_EQ(msgbox::shown().size(), 2);
    for (const msgbox::Shown& s : msgbox::shown()) {
        EXPECT_EQ(s.text, "ＰＯＰサーバーに接続できません。\nサーバー名または接続ポートを確認してください。");
        EXPECT_EQ(s.style, msgbox::Style::Critical);
        EXPECT_EQ(s.title, "エラー");
    }
    const QVector<QJsonObject> commands = plain.entries("pop3_command");
    ASSERT_FALSE(commands.isEmpty()) << "the client never spoke to the server";
    for (const QJsonObject& c : commands) {
        const QString line = c.value("line").toString();
        EXPECT_FALSE(line.contains("soba3ten")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("USER", Qt::CaseInsensitive) || line.startsWith("PASS", Qt::CaseInsensitive)
                     || line.startsWith("AUTH", Qt::CaseInsensitive) || line.startsWith("APOP", Qt::CaseInsensitive))
            << line.toStdString();
    }
    EXPECT_TRUE(plain.entries("pop3").isEmpty());
    EXPECT_TRUE(plain.entries("mail").isEmpty());
    expectNoticeClosedAndPointerBack();
}

// ---------------------------------------------------------------- failures

TEST_F(SalesMailTest, ARefusedPop3LoginShowsItsMessageForEachAddress)
{
    exec("SYSTEM.dat", "UPDATE KSET SET KMPAS = 'wrong123'");
    addresses("owner@shop.example", "manager@shop.example", "");
    FrmStart* f = start();
    tickAt(f, 12, 0, 1);
    ASSERT_EQ(msgbox::shown().size(), 2);
    for (const msgbox::Shown& s : msgbox::shown()) {
        EXPECT_EQ(s.text, "ＰＯＰサーバーに認証できません。\nユーザー名またはパスワードを確認してください。");
        EXPECT_EQ(s.style, msgbox::Style::Critical);
        EXPECT_EQ(s.title, "エラー");
    }
    EXPECT_TRUE(servers.entries("mail").isEmpty());
    expectNoticeClosedAndPointerBack();
}

TEST_F(SalesMailTest, ARecipientTheServerRefusesShowsTheCodeAndTheServersWords)
{
    addresses("nobody@shop.example", "owner@shop.example", "");
    FrmStart* f = start();
    tickAt(f, 12, 0, 1);
    ASSERT_EQ(msgbox::shown().size(), 1);
    const msgbox::Shown& s = msgbox::shown()[0];
    EXPECT_EQ(s.text, "Code : 55\n\nRCPT failed: 550\n550 5.1.1 no such user here");
    EXPECT_EQ(s.style, msgbox::Style::OkOnly);
    EXPECT_EQ(s.title, msgbox::defaultTitle());
    // The next address still gets its mail.
    const QVector<QJsonObject> mails = servers.entries("mail");
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].value("header_to").toString(), "owner@shop.example");
    expectNoticeClosedAndPointerBack();
}

TEST_F(SalesMailTest, AnAddressThatIsNotOneAddressIsNeverUsed)
{
    addresses("owner@shop.example' || char(13,10) || 'Bcc: all@else.example", "a@shop.example, b@shop.example",
              "manager@shop.example");
    FrmStart* f = start();
    tickAt(f, 12, 0, 1);
    ASSERT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(msgbox::shown()[0].text,
              "送信先のメールアドレスが正しくありません。\nowner@shop.example??Bcc: all@else.example");
    EXPECT_EQ(msgbox::shown()[1].text, "送信先のメールアドレスが正しくありません。\na@shop.example, b@shop.example");
    const QVector<QJsonObject> mails = servers.entries("mail");
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].value("to").toArray().toVariantList(), QVariantList({"manager@shop.example"}));
    EXPECT_EQ(servers.entries("pop3").size(), 1);
}

TEST_F(SalesMailTest, AServerThatNeverAnswersGivesUpWhileCallsAreTakenAtOnce)
{
    mail::setPortOverride(servers.silentPort, servers.smtpPort);
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSTEL1) VALUES (12, '山田 太郎', '0312345678')");
    addresses("owner@shop.example", "", "");
    FrmStart* f = start();
    clock_::set(QDateTime(QDate(2026, 12, 11), QTime(12, 0, 1)));
    f->Timer1_Timer();
    ASSERT_TRUE(f->totalMailRunning());

    // A call typed at the main menu opens its window while the mail waits.
    f->Text1->setText("0312345678");
    QTest::keyClick(f->Text1, Qt::Key_Return);
    FrmCall* w = FrmCall::inSlot(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), "山田 太郎");
    EXPECT_TRUE(f->totalMailRunning());
    // The order screen answers its buttons meanwhile.
    ordertest::control<QPushButton>(FrmMain::instance()->historyPad(), "Command20")->click();
    EXPECT_EQ(ordertest::control<QLabel>(FrmMain::instance()->historyPad(), "Label10")->text(), "2026/12/10の対応履歴を表示しています。");
    EXPECT_TRUE(f->totalMailRunning());

    ASSERT_TRUE(waitUntilSent(f));
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "ＰＯＰサーバーに接続できません。\nサーバー名または接続ポートを確認してください。");
    EXPECT_EQ(msgbox::shown()[0].title, "エラー");
    EXPECT_TRUE(servers.entries("mail").isEmpty());
    expectNoticeClosedAndPointerBack();
}

// The mail server goes away in the middle of a run and comes back: the
// hour it is gone is told and not sent later (a mail that fails is not
// sent again); the first full hour after it is back is mailed once, as
// before, with no restart.
TEST_F(SalesMailTest, AServerGoneIsToldAndTheFirstHourAfterItIsBackIsMailedOnce)
{
    addresses("owner@shop.example", "manager@shop.example", "");
    FrmStart* f = start();
    tickAt(f, 12, 0, 1);
    ASSERT_EQ(servers.entries("mail").size(), 2);

    servers.stop();
    tickAt(f, 13, 0, 1);
    const QString gone = "ＰＯＰサーバーに接続できません。\nサーバー名または接続ポートを確認してください。";
    EXPECT_EQ(msgbox::shownTexts(), (QStringList{gone, gone}));
    expectNoticeClosedAndPointerBack();

    msgbox::clearShown();
    ASSERT_TRUE(servers.startAgain());
    tickAt(f, 13, 30, 1);
    tickAt(f, 14, 0, 1);
    tickAt(f, 14, 0, 3);
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    QStringList bodies;
    for (const QJsonObject& m : servers.entries("mail"))
        bodies << m.value("header_to").toString() + " " + m.value("body").toString().trimmed();
    EXPECT_EQ(bodies, (QStringList{"owner@shop.example 2026/12/11 12:00:01　売上合計： 2480円",
                                   "manager@shop.example 2026/12/11 12:00:01　売上合計： 2480円",
                                   "owner@shop.example 2026/12/11 14:00:01　売上合計： 2480円",
                                   "manager@shop.example 2026/12/11 14:00:01　売上合計： 2480円"}));
    expectNoticeClosedAndPointerBack();
}

TEST_F(SalesMailTest, NoSmtpServerShowsTheSmtpConnectionMessage)
{
    mail::setPortOverride(servers.pop3Port, servers.closedPort);
    addresses("owner@shop.example", "", "");
    FrmStart* f = start();
    tickAt(f, 12, 0, 1);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "ＳＭＴＰサーバーに接続できません。\nサーバー名等を確認してください。");
    EXPECT_EQ(servers.entries("pop3").size(), 1);
    expectNoticeClosedAndPointerBack();
}

TEST_F(SalesMailTest, ClosingTheMainMenuMidwayStopsTheMailWithoutAMessage)
{
    mail::setPortOverride(servers.silentPort, servers.smtpPort);
    addresses("owner@shop.example", "", "");
    FrmStart* f = start();
    clock_::set(QDateTime(QDate(2026, 12, 11), QTime(12, 0, 1)));
    f->Timer1_Timer();
    ASSERT_TRUE(f->totalMailRunning());
    delete f;
    QTest::qWait(50);
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---------------------------------------------------------------- told while staff type

constexpr const char* kTypedAtTheHour = "cdefghijklmnop";
constexpr const char* kTypedWhileTold = "xyz";

void print(const QString& key, const QString& value)
{
    std::printf("%s %s\n", qPrintable(key), qPrintable(value));
    std::fflush(stdout);
}

// The notice shown without waiting, or nullptr.
QMessageBox* shownNotice()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !box->isModal())
            return box;
    return nullptr;
}

// The main menu with the hourly mail on and its POP3 server refusing
// (TARVONI_POP3_PORT); メイン画面 opens the order screen, 顧客登録 the
// registration, and staff type "ab" in its name box. The hour turns while
// staff type kTypedAtTheHour there (real keys, a quarter of a second apart)
// and its mail fails; once it is told, they type kTypedWhileTold. Prints
// "modal <text>" for each modal box (closed a second after it shows, | for
// line breaks), then "typed <the name box>",
// "notice <the text of the notice shown without waiting>" (none when none),
// "active <name>" of the active window and "menu", "order" and
// "registration" with each one's place in the stacking from the bottom.
TARVONI_CHILD(TypeWhileTheHoursMailFails)
{
    fixture::adoptParentInstallation();
    windowfit::install();
    windowstack::install();
    mail::setPortOverride(qEnvironmentVariableIntValue("TARVONI_POP3_PORT"),
                          qEnvironmentVariableIntValue("TARVONI_SMTP_PORT"));
    FrmStart* menu = FrmStart::instance();
    if (!menu->Timer1->isActive())
        return 2;
    msgbox::scriptStop();
    menu->show();
    if (!fixture::waitUntil([menu] { return fixture::isActive(menu); }))
        return 3;
    fixture::clickAt(fixture::centreOnScreen(menu->findChild<QPushButton*>("Command1(0)"))); // メイン画面
    FrmMain* order = FrmMain::instance();
    if (!fixture::waitUntil([order] { return fixture::isActive(order); }))
        return 4;
    ordertest::control<QPushButton>(order, "Command12")->click(); // 顧客登録
    FrmURec* registration = FrmURec::instance();
    if (!fixture::waitUntil([registration] { return fixture::isActive(registration); }))
        return 5;
    registration->Text17->setFocus();
    fixture::typeKeys("ab");
    if (!fixture::waitUntil([registration] { return registration->Text17->text() == "ab"; }))
        return 6;

    // A box that holds the screens up is closed, so that what it did to
    // the keys shows.
    bool told = false;
    fixture::EachShownBox boxes([&told](QMessageBox* box) {
        told = true;
        if (box->windowModality() == Qt::NonModal)
            return;
        print("modal", box->text().replace('\n', '|'));
        QTimer::singleShot(1000, box, [box] { box->done(0); });
    });
    QProcess typist;
    typist.start("xdotool", {"type", "--delay", "250", kTypedAtTheHour});
    fixture::waitUntil([registration] { return registration->Text17->text().size() > 3; }, 10);
    // The main menu's own tick finds the hour turned.
    clock_::set(QDateTime(QDate(2026, 12, 11), QTime(13, 0, 1)));
    fixture::waitUntil([&typist] { return typist.state() == QProcess::NotRunning; }, 60);
    if (!fixture::waitUntil([&told] { return told && !QApplication::activeModalWidget(); }, 60))
        return 7;
    fixture::typeKeys(kTypedWhileTold);
    const QString all = QString("ab") + kTypedAtTheHour + kTypedWhileTold;
    fixture::waitUntil([&] { return registration->Text17->text() == all && !QApplication::activeModalWidget(); }, 5);
    QTest::qWait(300);
    print("typed", registration->Text17->text());
    QMessageBox* notice = shownNotice();
    print("notice", notice ? notice->text().replace('\n', '|') : QString("none"));
    print("active", fixture::isActive(registration) ? "registration" : "other");
    print("menu", QString::number(fixture::placeOf(fixture::idOf(menu))));
    print("order", QString::number(fixture::placeOf(fixture::idOf(order))));
    print("registration", QString::number(fixture::placeOf(fixture::idOf(registration))));
    return 0;
}

using SalesMailOnScreenTest = fixture::WindowManagerTest;

// The hour's mail fails while staff type in a registration opened from the
// order screen: the failure is told in its own words by a notice that takes
// no key, and the main menu stays under the order screen.
TEST_F(SalesMailOnScreenTest, TheHoursFailureTakesNoKeyAndRaisesNoWindow)
{
    if (!fixture::windowManagerToolsInstalled())
        GTEST_SKIP() << "no Xvfb, openbox or xprop here";
    MailServers servers("menya", "soba3ten");
    ASSERT_TRUE(servers.ok()) << "python3-aiosmtpd is needed for the mail tests";
    exec("SYSTEM.dat", "UPDATE KSET SET KTOT = 1, KMSRV = '127.0.0.1', KMUSR = 'menya', KMPAS = 'soba3ten', "
                       "KMFROM = 'counter@shop.example', K1 = 'owner@shop.example', K2 = '', K3 = ''");
    const QString out = runOnDisplay("TypeWhileTheHoursMailFails",
                                     {QString("TARVONI_POP3_PORT=%1").arg(servers.closedPort),
                                      QString("TARVONI_SMTP_PORT=%1").arg(servers.smtpPort)});
    ASSERT_FALSE(out.isEmpty());
    SCOPED_TRACE(out.toStdString());
    std::map<QString, QString> seen = fixture::printedWords(out);

    EXPECT_EQ(seen.count("modal"), 0u);
    EXPECT_EQ(seen["typed"].toStdString(), std::string("ab") + kTypedAtTheHour + kTypedWhileTold);
    EXPECT_EQ(seen["notice"], "ＰＯＰサーバーに接続できません。|サーバー名または接続ポートを確認してください。");
    EXPECT_EQ(seen["active"].toStdString(), "registration");
    EXPECT_GE(seen["menu"].toInt(), 0);
    EXPECT_GT(seen["order"].toInt(), seen["menu"].toInt()) << "the main menu came over the order screen";
    EXPECT_GT(seen["registration"].toInt(), seen["order"].toInt());
    EXPECT_TRUE(servers.entries("mail").isEmpty());
}

} // namespace
