/*
 * Tests of the main menu's start-up: each test edits the installation's data files with exec,
 * calls start(), and checks the result through q, gSettings, gStartup, the form's widgets and
 * msgbox::shown(). The start-up work they cover is the slip-counter reset, loading the settings
 * row, the staff and menu caches, the birthday pass over CUSTOMER with the order log, the indexes
 * added to older files, serial ports, button captions, the help and quit buttons, and the
 * single-copy lock. StartupTest adds port helpers and the cleanup of device overrides to the
 * installation fixture.
 */
#include "fixtures/Installation.h"
#include "fixtures/PtyPair.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "startup/Birthdays.h"
#include "startup/FrmEnd.h"
#include "startup/FrmSetting.h"
#include "startup/FrmStart.h"

#include <QLockFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

class StartupTest : public fixture::InstallationTest {
protected:
    void TearDown() override
    {
        // Clears the device override of ports 1 to 16, so a port pointed at a pty or at a missing
        // path by one test does not carry over to the next.
        for (int n = 1; n <= 16; ++n)
            serial::setDeviceOverride(n, QString());
        fixture::InstallationTest::TearDown();
    }
    // Every test checks start-up effects right after this call, so getting the instance is what
    // runs the start-up on the files as edited just before.
    FrmStart* start() { return FrmStart::instance(); }
    void usePort(int n, const QString& model) const
    {
        // Turns port n on with the given model; for example, usePort(3, "V30Slim") runs UPDATE
        // PORTC SET CH = 1, MODEL = 'V30Slim' WHERE ID = 3.
        exec("SETPORT.dat", QString("UPDATE PORTC SET CH = 1, MODEL = '%2' WHERE ID = %1").arg(n).arg(model));
    }
};

TEST_F(StartupTest, SlipCounterOfYesterdayIsResetToday)
{
    // DDAY is one day before the fixture's today: the start-up takes the stored counter as stale,
    // sets it to 0 and moves DDAY to today.
    exec("SYSTEM.dat", "UPDATE DID SET DDAY = '2026/12/10', DID = 57 WHERE ID = 1");
    FrmStart* f = start();
    EXPECT_EQ(f->slipCounter(), 0);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT DID FROM DID WHERE ID = 1").toInt(), 0);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT DDAY FROM DID WHERE ID = 1").toString(), "2026/12/11");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(StartupTest, SlipCounterOfTodayIsKept)
{
    // DDAY is today, so the stored 57 is kept as it is.
    exec("SYSTEM.dat", "UPDATE DID SET DDAY = '2026/12/11', DID = 57 WHERE ID = 1");
    EXPECT_EQ(start()->slipCounter(), 57);
}

TEST_F(StartupTest, MissingSlipCounterRowStartsAtHundred)
{
    exec("SYSTEM.dat", "DELETE FROM DID");
    // The counter reads 99 while the message says the numbering starts at 100, so it holds the
    // number just before the next slip's.
    EXPECT_EQ(start()->slipCounter(), 99);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.contains("通し番号を100番からスタート"));
}

TEST_F(StartupTest, SettingsAreLoaded)
{
    // K1 is empty while K2 and K3 hold addresses; the mail count below is 2 because the empty one
    // is not counted.
    exec("SYSTEM.dat", "UPDATE KSET SET KTSE = '10:00:00', KR11T = 8, KPOINT = 0.07, KRAI = 2, "
                       "K1 = '', K2 = 'b@shop.example', K3 = 'c@shop.example', KBIR = 1, KBIRP = 30");
    FrmStart* f = start();
    EXPECT_EQ(gSettings.openHour, 10);
    EXPECT_EQ(gSettings.taxRate.text(), "8");
    EXPECT_EQ(gSettings.pointRate.text(), "0.07");
    EXPECT_EQ(gSettings.defaultGuests, 2);
    EXPECT_EQ(gSettings.birthdayPointsOn, true);
    EXPECT_EQ(gSettings.birthdayPoints, 30);
    EXPECT_EQ(gSettings.adminMail, (std::array<QString, 3>{"", "b@shop.example", "c@shop.example"}));
    EXPECT_EQ(f->Text2[0]->text(), "");
    EXPECT_EQ(f->Text2[1]->text(), "b@shop.example");
    EXPECT_EQ(f->Text2[2]->text(), "c@shop.example");
    EXPECT_EQ(gStartup.mailCount, 2);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(StartupTest, EmptyOpeningHourMeansNine)
{
    exec("SYSTEM.dat", "UPDATE KSET SET KTSE = ''");
    start();
    EXPECT_EQ(gSettings.openHour, 9);
}

TEST_F(StartupTest, MissingSettingsRowLeavesSettingsEmptyWithoutMessage)
{
    exec("SYSTEM.dat", "DELETE FROM KSET");
    FrmStart* f = start();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // With no settings row, every setting keeps its default-constructed value and no message is
    // shown.
    EXPECT_EQ(gSettings, Settings{});
    EXPECT_EQ(gStartup.mailCount, 0);
    EXPECT_EQ(f->Text2[0]->text(), "");
}

TEST_F(StartupTest, BrokenSwitchInSettingsFallsBackToTaxFive)
{
    // An empty KR14T breaks the reading of the settings row: the tax rate falls back to 5 and one
    // system-error message is shown.
    exec("SYSTEM.dat", "UPDATE KSET SET KR14T = ''");
    start();
    EXPECT_EQ(gSettings.taxRate.text(), "5");
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "管理者情報を所得する事が出来ませんでした。");
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
}

TEST_F(StartupTest, CachesHoldStaffAndMenu)
{
    exec("SYSTEM.dat", "UPDATE ACC SET ACCNAM = '佐藤', ACCADD = 'sato@shop.example' WHERE ACCID = 1;"
                       "UPDATE MENU SET MENNAM = '醤油ラーメン', MENMON = 750 WHERE MENID = 0");
    FrmStart* f = start();
    // The fixture installation has 15 staff rows and 125 menu rows; staff entry 0 comes from ACCID
    // 1, while menu entry 0 comes from MENID 0.
    ASSERT_EQ(f->staffCache().size(), 15);
    EXPECT_EQ(f->staffCache()[0], (mainmenu::StaffEntry{"佐藤", "sato@shop.example"}));
    ASSERT_EQ(f->menuCache().size(), 125);
    EXPECT_EQ(f->menuCache()[0], (mainmenu::MenuEntry{"0", "醤油ラーメン", "750"}));
}

TEST_F(StartupTest, TodaysBirthdaysAreFlaggedAndMalformedOnesSkipped)
{
    // Only a birthday with exactly three parts is read, and its month and day are compared as
    // numbers, so ' 12', '012' and '12' all match today. A flag that is empty reads as 0 and is
    // raised; any other mismatch leaves the flag unchanged.
    exec("SYSTEM.dat",
         "UPDATE KSET SET KBIR = 1;"
         "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIR, CUSBIRF) VALUES"
         " (1, 'A', '1980/12/11', 0),"  // today: flagged
         " (2, 'B', '1980/12', 0),"     // malformed: skipped
         " (3, 'C', '1975/12/11', 1),"  // already flagged
         " (4, 'D', '1990/12/12', 0),"  // tomorrow
         " (5, 'E', '2001/12/11', NULL)," // flag empty reads as 0
         " (6, 'F', '1999/ 12/ 11', 0)," // month and day compared as numbers
         " (7, 'G', '1999/012/011', 0),"
         " (8, 'H', '1980/12/11/3', 0)," // four parts: skipped
         " (9, 'I', '1980/11/12', 0),"   // month and day the other way round
         " (10, 'J', '1980/12/11x', 0)"); // not a number: skipped
    start();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    const auto flag = [&](int id) {
        return q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = ?", {id}).toInt();
    };
    EXPECT_EQ(flag(1), 1);
    EXPECT_EQ(flag(2), 0);
    EXPECT_EQ(flag(3), 1);
    EXPECT_EQ(flag(4), 0);
    EXPECT_EQ(flag(5), 1);
    EXPECT_EQ(flag(6), 1);
    EXPECT_EQ(flag(7), 1);
    EXPECT_EQ(flag(8), 0);
    EXPECT_EQ(flag(9), 0);
    EXPECT_EQ(flag(10), 0);
}

// The pass reads only the day's birthdays: its query is answered from the
// birthday index, on a new installation and on one made before the index
// existed, which gains it at start-up.
TEST_F(StartupTest, TheBirthdayPassReadsTheDaysBirthdaysThroughTheIndex)
{
    // Joins the detail lines of the query plan for birthdays::DayQuery() with month 12 and day 11,
    // read on a read-only connection.
    const auto plan = [&] {
        QString text;
        db::Database d(file("SYSTEM.dat"), db::Mode::ReadOnly);
        db::Recordset rs(d, "EXPLAIN QUERY PLAN " + birthdays::DayQuery(), {12, 11});
        for (; !rs.EOF_(); rs.MoveNext())
            text += rs.value("detail").toString() + "\n";
        return text;
    };
    EXPECT_TRUE(plan().contains("USING INDEX CUSTOMER_BIRTHDAY")) << plan().toStdString();

    // Dropping the index makes the file look like one made before the index existed; the single
    // customer gives the pass a row to flag.
    exec("SYSTEM.dat", "DROP INDEX CUSTOMER_BIRTHDAY;"
                       "UPDATE KSET SET KBIR = 1;"
                       "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIR, CUSBIRF) VALUES (1, 'A', '1980/12/11', 0)");
    ASSERT_FALSE(plan().contains("CUSTOMER_BIRTHDAY"));
    start();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(plan().contains("USING INDEX CUSTOMER_BIRTHDAY")) << plan().toStdString();
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 1").toInt(), 1);
}

// An installation whose birthday index holds the month and day alone gains
// the flag in it at start-up, so flagged customers are passed over unread.
TEST_F(StartupTest, ABirthdayIndexWithoutTheFlagIsRemadeWithIt)
{
    const auto indexed = [&] {
        return q("SYSTEM.dat", "SELECT sql FROM sqlite_master WHERE name = 'CUSTOMER_BIRTHDAY'").toString();
    };
    ASSERT_TRUE(indexed().contains("CUSBIRF"));
    // Removes the trailing flag column from the stored CREATE INDEX text: a statement ending in ",
    // CUSBIRF )" then ends in ")", which rebuilds the month-and-day-only index.
    const QString monthAndDay = QString(indexed()).replace(QRegularExpression(",\\s*CUSBIRF\\s*\\)\\s*$"), ")");
    ASSERT_FALSE(monthAndDay.contains("CUSBIRF"));
    // Customer 3's flag is an empty string, which the pass treats as not flagged; the expected "1
    // 1 1" shows it was raised.
    exec("SYSTEM.dat", "DROP INDEX CUSTOMER_BIRTHDAY;" + monthAndDay + ";"
                       "UPDATE KSET SET KBIR = 1;"
                       "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIR, CUSBIRF) VALUES"
                       " (1, 'A', '1980/12/11', 0), (2, 'B', '1980/12/11', 1), (3, 'C', '1980/12/11', '')");
    start();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(indexed().contains("CUSBIRF")) << indexed().toStdString();
    EXPECT_EQ(q("SYSTEM.dat", "SELECT group_concat(CUSBIRF, ' ') FROM CUSTOMER").toString(), "1 1 1");
}

// A customer whose order of today stands has had the day's bonus (its flag
// went down at the commit); calls, point shares, deleted orders and orders
// of other days do not count.
TEST_F(StartupTest, ABirthdayWithAnOrderOfTodayIsNotFlaggedAgain)
{
    exec("SYSTEM.dat", "UPDATE KSET SET KBIR = 1;"
                       "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIR, CUSBIRF) VALUES"
                       " (1, 'A', '1980/12/11', 0), (2, 'B', '1980/12/11', 0), (3, 'C', '1980/12/11', 0),"
                       " (4, 'D', '1980/12/11', 0), (5, 'E', '1980/12/11', 0), (6, 'F', '1980/12/11', 0)");
    // Each row's USENO equals one customer's CUSID, one row per customer. Only row 1 combines
    // today, USEJUB 0, USEC2 1 and USEC3 1, so only customer 1 keeps flag 0.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USENO, USEJUB, USEC2, USEC3) VALUES"
                    " (1, '2026/12/11', 1, 0, 1, 1),"    // an order today: not flagged again
                    " (2, '2026/12/11', 2, NULL, 1, 0)," // a call today
                    " (3, '2026/12/11', 3, 3, 1, 0),"    // a call without an order
                    " (4, '2026/12/11', 4, 1, 1, 1),"    // a deleted order
                    " (5, '2026/12/11', 5, NULL, 2, 1)," // a point share received
                    " (6, '2026/12/10', 6, 0, 1, 1)");   // an order yesterday
    start();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    QStringList flags;
    for (int id = 1; id <= 6; ++id)
        flags << q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = ?", {id}).toString();
    EXPECT_EQ(flags.join(' ').toStdString(), "0 1 1 1 1 1");
}

// An order log made before the totals indexes gains them at start-up, and
// the birthday pass then reads it as before; an order log that cannot be
// opened is named and stops neither.
TEST_F(StartupTest, AnOlderOrderLogGainsTheTotalsIndexesAtStartUp)
{
    const auto indexes = [&] {
        return q("USE.dat", "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('USE_DAY_TOTALS', 'ORD_DAY')").toInt();
    };
    // Both totals indexes are dropped, and customer 1 gets a standing order of today, so
    // afterwards customer 1 stays at 0 and customer 2 is flagged.
    exec("USE.dat", "DROP INDEX USE_DAY_TOTALS; DROP INDEX ORD_DAY;"
                    "INSERT INTO USE (USEID, USEDAY, USENO, USEJUB, USEC3) VALUES (1, '2026/12/11', 1, 0, 1)");
    exec("SYSTEM.dat", "UPDATE KSET SET KBIR = 1;"
                       "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIR, CUSBIRF) VALUES"
                       " (1, 'A', '1980/12/11', 0), (2, 'B', '1980/12/11', 0)");
    ASSERT_EQ(indexes(), 0);
    start();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(indexes(), 2);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT GROUP_CONCAT(CUSBIRF, ' ') FROM CUSTOMER ORDER BY CUSID").toString(), "0 1");

    // Unloading and flushing the form makes the next start() build a new instance and run the
    // start-up again, and it releases the order log before the file is removed.
    FrmStart::unload();
    forms::flushUnloaded();
    ASSERT_TRUE(QFile::remove(file("USE.dat")));
    // The birthday pass is turned off and the counter is set to today's 57; getting 57 back shows
    // the start-up went on past the missing order log.
    exec("SYSTEM.dat", "UPDATE KSET SET KBIR = 0; UPDATE DID SET DDAY = '2026/12/11', DID = 57 WHERE ID = 1");
    EXPECT_EQ(start()->slipCounter(), 57);
    // The missing file is named, and not made.
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.contains(file("USE.dat"))) << msgbox::shown()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(file("USE.dat")));
}

TEST_F(StartupTest, BirthdaysAreNotFlaggedWhenBirthdayPointsAreOff)
{
    exec("SYSTEM.dat", "UPDATE KSET SET KBIR = 0;"
                       "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIR, CUSBIRF) VALUES (1, 'A', '1980/12/11', 0)");
    start();
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 1").toInt(), 0);
}

TEST_F(StartupTest, PortThatCannotOpenShowsPortScreenAndSkipsTheRest)
{
    // A birthday today and KTOT = 1 are in place, so the unflagged customer and the stopped timer
    // below show that the start-up stopped at the port.
    exec("SYSTEM.dat", "UPDATE KSET SET KBIR = 1, KTOT = 1;"
                       "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSBIR, CUSBIRF) VALUES (1, 'A', '1980/12/11', 0)");
    usePort(3, "V30Slim");
    // Points port 3 at a path that does not exist, so opening it fails.
    serial::setDeviceOverride(3, folder() + "/no-such-device");
    FrmStart* f = start();
    ASSERT_EQ(msgbox::shown().size(), 1);
    // The message names the port and the device it tried, in full-width kana.
    EXPECT_EQ(msgbox::shown()[0].text, "COM3（" + folder() + "/no-such-device）が見つかりません。"
                                       "機器の接続を確かめるか、別のポートを設定して下さい。");
    EXPECT_EQ(msgbox::shown()[0].title, "設定エラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    ASSERT_TRUE(FrmSetting::loaded());
    EXPECT_TRUE(FrmSetting::instance()->isVisible());
    // Combo1 is zero-based, so index 2 is port 3's model box, filled with the model that failed.
    EXPECT_EQ(FrmSetting::instance()->Combo1[2]->currentText(), "V30Slim");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT CUSBIRF FROM CUSTOMER WHERE CUSID = 1").toInt(), 0);
    EXPECT_FALSE(f->Timer1->isActive());
}

TEST_F(StartupTest, ConfiguredPortOpensAndMailTickStarts)
{
    fixture::PtyPair pty;
    // The pty pair needs socat; without it the test fails here instead of later at the port.
    ASSERT_TRUE(pty.ok()) << "socat is needed for the serial-port tests";
    exec("SYSTEM.dat", "UPDATE KSET SET KTOT = 1");
    usePort(1, "FS-A01");
    // Port 1 opens the program's end of the pty pair.
    serial::setDeviceOverride(1, pty.programEnd());
    FrmStart* f = start();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(f->MSComm1->isOpen());
    EXPECT_EQ(f->MSComm1->RThreshold(), 1);
    EXPECT_EQ(gStartup.portModelCount, 1);
    // The model list keys by port number and stores "port/model".
    EXPECT_EQ(gStartup.portModels.value(1), "1/FS-A01");
    EXPECT_TRUE(f->Timer1->isActive());
    // The mail timer ticks every 2000 ms once a port has opened.
    EXPECT_EQ(f->Timer1->interval(), 2000);
}

TEST_F(StartupTest, NoConfiguredPortOpensNothingSilently)
{
    FrmStart* f = start();
    EXPECT_FALSE(f->MSComm1->isOpen());
    EXPECT_EQ(gStartup.portModelCount, 0);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(StartupTest, HiddenButtonsAndMenuCaption)
{
    FrmStart* f = start();
    f->show();
    EXPECT_EQ(f->windowTitle(), "メインメニュー");
    EXPECT_FALSE(f->Command1[6]->isVisible());
    EXPECT_FALSE(f->Command1[10]->isVisible());
    EXPECT_FALSE(f->Command5[0]->isVisible());
    EXPECT_FALSE(f->Command2->isVisible());
    EXPECT_TRUE(f->Command1[0]->isVisible());
    EXPECT_EQ(f->Command1[0]->text(), "メイン画面");
    // Button 16 is found by its object name rather than through Command1.
    EXPECT_EQ(f->findChild<QPushButton*>("Command1(16)")->text(), "管理者設定");
    EXPECT_EQ(f->Command1[12]->text(), "シフト表作成\n管理者用タイムカード編集");
}

TEST_F(StartupTest, HelpButtonBeepsAndSaysNoManualIsInstalled)
{
    FrmStart* f = start();
    const int beeps = ui::beepCount();
    // Command1[7] is the help button: one beep, then one message.
    f->Command1[7]->click();
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "マニュアルはインストールされていません。");
}

TEST_F(StartupTest, QuitScreenPressesTheExitDoorAfterItsDelay)
{
    FrmStart* f = start();
    f->Command1[8]->click();
    ASSERT_TRUE(FrmEnd::loaded());
    EXPECT_EQ(FrmEnd::instance()->Label1->text(), "ソフトを終了します。\nお疲れ様です。");
    EXPECT_EQ(FrmEnd::instance()->Timer1->interval(), 2500);
    // The 2500 ms timer is stopped and its handler is called directly, so the test does not wait
    // out the delay.
    FrmEnd::instance()->Timer1->stop();
    FrmEnd::instance()->Timer1_Timer();
    EXPECT_FALSE(FrmEnd::loaded());
    EXPECT_FALSE(FrmStart::loaded());
    // Destroys the unloaded forms before TearDown runs.
    forms::flushUnloaded();
}

TEST_F(StartupTest, SecondCopyThatCannotProveTheFirstIsThisProgramExits)
{
    // The lock is held by another owner that is not a running copy of this program.
    QLockFile other(folder() + "/Tarvoni.lock");
    // tryLock(0) returns at once instead of waiting; this test keeps the lock until `other` goes
    // out of scope at the end of the test.
    ASSERT_TRUE(other.tryLock(0));
    FrmStart* f = start();
    EXPECT_TRUE(f->mustExit());
    ASSERT_EQ(msgbox::shown().size(), 1);
    // The start-up can't show that the holder is a copy of this program, so it shows a critical
    // "Failure" and asks to exit.
    EXPECT_EQ(msgbox::shown()[0].text, "Failure");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
}

} // namespace
