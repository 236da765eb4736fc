/*
 * Tests for the port settings screen, the data folder screen, the busy notice, the about box, and
 * a start that finds an earlier copy holding the lock. Each fixture builds an installation in its
 * own folder. Tests open a form through instance(), set its controls, click its buttons, and then
 * read the stored rows with q or fixture::query and the messages with msgbox::shown(). Write
 * hooks, browse scripts, URL handlers and device overrides are set only around the step that needs
 * them and cleared afterwards, so later tests and TearDown do not run into them.
 */
#include "fixtures/ControlCharacters.h"
#include "fixtures/Child.h"
#include "fixtures/Installation.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "platform/singleinstance.h"
#include "platform/ui.h"
#include "shared/Module1.h"
#include "shared/Dialog1.h"
#include "startup/FrmSetting.h"
#include "startup/FrmStart.h"
#include "startup/FrmVersion.h"
#include "startup/frmPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace Module1;

// Takes the addresses that the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each address passed to open, in the order they arrive. setUrlHandler calls the slot by its
    // name "open" with a QUrl, so the name and signature must stay as they are.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

namespace {

// Empty fixture that groups the port screen tests under their own suite name.
class PortScreenTest : public fixture::InstallationTest {};


// Combo1[i] stands for the PORTC row with ID i + 1: Combo1[1] is ID 2 and Combo1[6] is ID 7. Only
// one row may have CH = 1.
TEST_F(PortScreenTest, RefusesTwoPortsAndKeepsTheStoredChoice)
{
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 1, MODEL = 'FS-A01' WHERE ID = 2");
    FrmSetting* f = FrmSetting::instance();
    EXPECT_EQ(f->Combo1[1]->currentText(), "FS-A01");
    // This label colour marks a port that is set. The next test shows it going back to the button
    // face colour when the port is cleared.
    EXPECT_EQ(ui::backColor(f->Label2[1]), QColor(128, 255, 255));
    f->Combo1[4]->setCurrentText("V30Slim");
    // Command1 reads the combos when it is clicked, as the later tests show by saving without
    // calling this handler.
    f->Combo1_Click(4);
    f->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "設定出来るポートは1つとなっています。\n設定数をオーバーしています。");
    // The count is still 1, so the refusal comes before any row is written.
    EXPECT_EQ(q("SETPORT.dat", "SELECT COUNT(*) FROM PORTC WHERE CH = 1").toInt(), 1);
    EXPECT_EQ(q("SETPORT.dat", "SELECT MODEL FROM PORTC WHERE ID = 2").toString(), "FS-A01");
}

TEST_F(PortScreenTest, StoresOnePortAndClearsTheOthers)
{
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 1, MODEL = 'FS-A01' WHERE ID = 2");
    FrmSetting* f = FrmSetting::instance();
    f->Combo1[1]->setCurrentText("未設定");
    f->Combo1_Click(1);
    EXPECT_EQ(ui::backColor(f->Label2[1]), ui::buttonFace());
    f->Combo1[6]->setCurrentText("V30Slim");
    f->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!の再起動");
    // Exactly one row is flagged, and the earlier port's model is blanked, not only unflagged.
    EXPECT_EQ(q("SETPORT.dat", "SELECT COUNT(*) FROM PORTC WHERE CH = 1").toInt(), 1);
    EXPECT_EQ(q("SETPORT.dat", "SELECT MODEL FROM PORTC WHERE ID = 7 AND CH = 1").toString(), "V30Slim");
    EXPECT_EQ(q("SETPORT.dat", "SELECT MODEL FROM PORTC WHERE ID = 2").toString(), "");
}

TEST_F(PortScreenTest, MissingPortRowReportsTheFailure)
{
    // With row 9 gone, the save cannot write every port and shows the failure message instead of
    // the restart notice.
    exec("SETPORT.dat", "DELETE FROM PORTC WHERE ID = 9");
    FrmSetting::instance()->Command1->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "ポート情報の書き込みが行われませんでした。管理者までお問合せ下さい。");
}

TEST_F(PortScreenTest, AFailureMidwayLeavesTheStoredChoiceWhole)
{
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 1, MODEL = 'FS-A01' WHERE ID = 2");
    FrmSetting* f = FrmSetting::instance();
    f->Combo1[1]->setCurrentText("未設定");
    f->Combo1[11]->setCurrentText("V30Slim");
    // The hook throws on the tenth UPDATE, partway through the rows. The checks below find the old
    // choice whole and the new port still empty, so no earlier write from this save remains.
    int writes = 0;
    db::setWriteHook([&writes](const QString& sql) {
        if (sql.startsWith("UPDATE") && ++writes == 10)
            throw db::Error("disk I/O error");
    });
    f->Command1->click();
    // Cleared before the checks so nothing later in the run hits the hook.
    db::setWriteHook({});
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "ポート情報の書き込みが行われませんでした。管理者までお問合せ下さい。");
    EXPECT_EQ(q("SETPORT.dat", "SELECT COUNT(*) FROM PORTC WHERE CH = 1").toInt(), 1);
    EXPECT_EQ(q("SETPORT.dat", "SELECT MODEL FROM PORTC WHERE ID = 2").toString(), "FS-A01");
    EXPECT_EQ(q("SETPORT.dat", "SELECT MODEL FROM PORTC WHERE ID = 12").toString(), "");
}

class DataFolderScreenTest : public fixture::InstallationTest {
protected:
    void TearDown() override
    {
        // The browse scripts capture test locals such as a QTemporaryDir by reference. Clearing
        // the script here keeps a later frmPath from calling a lambda whose captures have been
        // destroyed.
        Module6::setBrowseFolderScript({});
        fixture::InstallationTest::TearDown();
    }
};

TEST_F(DataFolderScreenTest, ClosingWithoutChangeStoresNothing)
{
    exec("SETPORT.dat", "UPDATE PATH SET PATH = '/srv/shop/'");
    frmPath* f = frmPath::instance();
    EXPECT_EQ(f->Text1->text(), "/srv/shop/");
    // CmdCan closes the screen and stores the box's text, which here is unchanged.
    f->CmdCan->click();
    EXPECT_EQ(q("SETPORT.dat", "SELECT PATH FROM PATH").toString(), "/srv/shop/");
    EXPECT_FALSE(frmPath::loaded());
}

TEST_F(DataFolderScreenTest, BrowsedFolderIsUsedAtOnceAndStored)
{
    QTemporaryDir other;
    fixture::createInstallation(other.path(), false);
    Module6::setBrowseFolderScript([&] { return other.path(); });
    frmPath* f = frmPath::instance();
    f->CmdOk->click();
    // CmdOk switches at once. The folder gets a final separator and is in use before the screen is
    // closed.
    EXPECT_EQ(gDataFolder, other.path() + "/");
    f->CmdCan->click();
    EXPECT_EQ(q("SETPORT.dat", "SELECT PATH FROM PATH").toString(), other.path() + "/");
}

// A shop from an older installation, never started in on this counter,
// gains at the switch what a start there adds: the customers' phone digits
// and readings the searches and the caller look-up compare, and the order
// log's birthday bonus column every stored order writes. Its rows stay.
TEST_F(DataFolderScreenTest, AnOlderShopSwitchedToGainsWhatAStartThereAdds)
{
    QTemporaryDir other;
    fixture::createInstallation(other.path(), false);
    const QString system = other.path() + "/SYSTEM.dat";
    const QString use = other.path() + "/USE.dat";
    fixture::execSql(system, "DROP TRIGGER CUSTOMER_TELDIG; DROP INDEX CUSTOMER_NAKFOLD; DROP INDEX CUSTOMER_BILFOLD;"
                             "DROP INDEX CUSTOMER_TEL1DIG; DROP INDEX CUSTOMER_TEL2DIG;"
                             "ALTER TABLE CUSTOMER DROP COLUMN CUSNAKFOLD; ALTER TABLE CUSTOMER DROP COLUMN CUSBILFOLD;"
                             "ALTER TABLE CUSTOMER DROP COLUMN CUSTEL1DIG; ALTER TABLE CUSTOMER DROP COLUMN CUSTEL2DIG;"
                             "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1) VALUES (1, '山田', 'ヤマダ', '03-1234-5678')");
    // USEBIR is dropped in the other shop's order log so the switch has to add it back.
    fixture::execSql(use, "ALTER TABLE USE DROP COLUMN USEBIR");
    const auto columns = [](const QString& file, const char* table) {
        return fixture::query(file, QString("SELECT group_concat(name) FROM pragma_table_info('%1')").arg(table))
            .toString()
            .split(',');
    };
    // Confirms the drop took effect; without it, the checks after the switch would prove nothing.
    ASSERT_FALSE(columns(system, "CUSTOMER").contains("CUSTEL1DIG"));
    const int customers = fixture::query(system, "SELECT COUNT(*) FROM CUSTOMER").toInt();

    Module6::setBrowseFolderScript([&] { return other.path(); });
    frmPath::instance()->CmdOk->click();
    ASSERT_EQ(gDataFolder, other.path() + "/");
    for (const char* column : {"CUSNAKFOLD", "CUSBILFOLD", "CUSTEL1DIG", "CUSTEL2DIG"})
        EXPECT_TRUE(columns(system, "CUSTOMER").contains(column)) << column;
    EXPECT_TRUE(columns(use, "USE").contains("USEBIR"));
    EXPECT_EQ(fixture::query(system, "SELECT COUNT(*) FROM CUSTOMER").toInt(), customers);
    // The phone digits column keeps only the digits: '03-1234-5678' becomes '0312345678', which is
    // what the caller look-up matches.
    EXPECT_EQ(fixture::query(system, "SELECT CUSID FROM CUSTOMER WHERE CUSTEL1DIG = '0312345678'").toInt(), 1);
}

// A folder whose shop cannot be read (no system file there: a share not
// mounted, a wrong folder) is not switched to: staff are told, the counter
// works on in its folder, and 終了 stores nothing.
TEST_F(DataFolderScreenTest, AFolderWithoutAShopIsNotSwitchedTo)
{
    QTemporaryDir empty;
    const QString before = gDataFolder;
    Module6::setBrowseFolderScript([&] { return empty.path(); });
    frmPath* f = frmPath::instance();
    const QString shown = f->Text1->text();
    // Clears earlier notices so the single message checked below is the one from this click.
    msgbox::clearShown();
    f->CmdOk->click();
    ASSERT_EQ(msgbox::shownTexts().size(), 1);
    EXPECT_TRUE(msgbox::shownTexts()[0].startsWith(
        "選択したフォルダの管理者設定と従業員を読み込めなかった為、データフォルダは変更出来ません。"))
        << msgbox::shownTexts()[0].toStdString();
    EXPECT_EQ(gDataFolder, before);
    EXPECT_EQ(f->Text1->text(), shown);
    f->CmdCan->click();
    // The stored path is the folder shown before the failed browse, not the empty folder.
    EXPECT_EQ(q("SETPORT.dat", "SELECT PATH FROM PATH").toString(), shown);
}

TEST_F(DataFolderScreenTest, CancelledBrowseAndEmptiedBoxChangeNothing)
{
    exec("SETPORT.dat", "UPDATE PATH SET PATH = '/srv/shop/'");
    const QString before = gDataFolder;
    // An empty string stands for a cancelled browse.
    Module6::setBrowseFolderScript([] { return QString(); });
    frmPath* f = frmPath::instance();
    f->CmdOk->click();
    EXPECT_EQ(gDataFolder, before);
    f->Text1->clear();
    // An emptied box is not stored; the earlier path stays.
    f->CmdCan->click();
    EXPECT_EQ(q("SETPORT.dat", "SELECT PATH FROM PATH").toString(), "/srv/shop/");
}

TEST_F(DataFolderScreenTest, APathTypedWithAFinalSeparatorIsStoredWithOne)
{
    frmPath* f = frmPath::instance();
    f->Text1->setText("/srv/shop/");
    f->CmdCan->click();
    // A path typed with its separator is stored with exactly one, not two.
    EXPECT_EQ(q("SETPORT.dat", "SELECT PATH FROM PATH").toString(), "/srv/shop/");
    // A browsed folder given with its final separator gets one.
    Module6::setBrowseFolderScript([this] { return folder() + "/"; });
    // A fresh instance() is needed because CmdCan closed the screen.
    frmPath::instance()->CmdOk->click();
    EXPECT_EQ(gDataFolder, folder() + "/");
}

// A control character or a line separator (pasted) in a typed folder is
// refused with a message naming the box: nothing is stored, the screen stays
// open and the box has the focus and keeps the text.
TEST_F(DataFolderScreenTest, ControlCharactersInATypedFolderAreRefused)
{
    exec("SETPORT.dat", "UPDATE PATH SET PATH = '/srv/shop/'");
    // Each control character is inserted in the middle of the path. The screen stays open between
    // rounds, so instance() returns the same form each time.
    for (const char16_t c : fixture::kControlCharacters) {
        const QString typed = QString("/srv/sh%1op").arg(QChar(c));
        SCOPED_TRACE(fixture::ControlTrace("フォルダ", c));
        frmPath* f = frmPath::instance();
        msgbox::clearShown();
        f->Text1->setText(typed);
        f->CmdCan->click();
        ASSERT_TRUE(fixture::RefusedNaming("フォルダ"));
        EXPECT_EQ(q("SETPORT.dat", "SELECT PATH FROM PATH").toString(), "/srv/shop/");
        ASSERT_TRUE(frmPath::loaded());
        EXPECT_EQ(f->focusWidget(), f->Text1);
        EXPECT_EQ(f->Text1->text(), typed);
    }
    msgbox::clearShown();
    // A path typed without a final separator is stored with one: "/srv/other" becomes
    // "/srv/other/".
    frmPath::instance()->Text1->setText("/srv/other");
    frmPath::instance()->CmdCan->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{});
    EXPECT_EQ(q("SETPORT.dat", "SELECT PATH FROM PATH").toString(), "/srv/other/");
}

TEST_F(DataFolderScreenTest, TheNextStartUsesTheStoredFolderWhenItHoldsTheData)
{
    QTemporaryDir other;
    fixture::createInstallation(other.path(), false);
    // Different tax rates in the two shops show which folder the next start reads its settings
    // from.
    fixture::execSql(other.path() + "/SYSTEM.dat", "UPDATE KSET SET KR11T = 10");
    exec("SYSTEM.dat", "UPDATE KSET SET KR11T = 8");
    Module6::setBrowseFolderScript([&] { return other.path(); });
    frmPath::instance()->CmdOk->click();
    frmPath::instance()->CmdCan->click();

    // A restart: the stored folder is the data folder again.
    gDataFolder.clear();
    // The stored folder is used only if it holds the data, here the other installation.
    FrmStart::instance();
    EXPECT_EQ(gDataFolder, other.path() + "/");
    EXPECT_EQ(gSettings.taxRate.text(), "10");
}

TEST_F(DataFolderScreenTest, ThePortStaysWithTheCounterWhenTheDataFolderIsShared)
{
    // Another counter's port in the shared data folder; this counter's own
    // in its program folder.
    QTemporaryDir shared;
    fixture::createInstallation(shared.path(), false);
    fixture::execSql(shared.path() + "/SETPORT.dat", "UPDATE PORTC SET CH = 1, MODEL = 'V30Slim' WHERE ID = 5");
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 1, MODEL = 'FS-A01' WHERE ID = 2");
    Module6::setBrowseFolderScript([&] { return shared.path(); });
    frmPath::instance()->CmdOk->click();
    frmPath::instance()->CmdCan->click();
    ASSERT_EQ(gDataFolder, shared.path() + "/");

    // The port screen shows and stores this counter's port.
    FrmSetting* ports = FrmSetting::instance();
    EXPECT_EQ(ports->Combo1[1]->currentText(), "FS-A01");
    EXPECT_EQ(ports->Combo1[4]->currentText(), "未設定");
    ports->Combo1[1]->setCurrentText("未設定");
    ports->Combo1[6]->setCurrentText("V30Slim");
    ports->Command1->click();
    // The port is written to this counter's SETPORT.dat in the program folder. The shared folder's
    // row 5 stays flagged.
    EXPECT_EQ(q("SETPORT.dat", "SELECT ID FROM PORTC WHERE CH = 1").toInt(), 7);
    EXPECT_EQ(fixture::query(shared.path() + "/SETPORT.dat", "SELECT ID FROM PORTC WHERE CH = 1").toInt(), 5);
    FrmSetting::unload();
    forms::flushUnloaded();

    // The next start opens this counter's port, reading the shared data.
    gDataFolder.clear();
    // Port 7 is pointed at a path that does not exist, so the start needs no real serial device.
    // The override is cleared right after.
    serial::setDeviceOverride(7, folder() + "/no-such-device");
    FrmStart::instance();
    serial::setDeviceOverride(7, QString());
    EXPECT_EQ(gDataFolder, shared.path() + "/");
    EXPECT_EQ(gStartup.portModelCount, 1);
    // Each opened port is listed as its ID and model joined by a slash.
    EXPECT_EQ(gStartup.portModels.value(1), "7/V30Slim");
}

// Empty fixture for the small dialogs and the start against a copy that does not answer.
class SmallFormsTest : public fixture::InstallationTest {};

TEST_F(SmallFormsTest, BusyNoticeKeepsItsTextAndClosesByItsDoor)
{
    Dialog1* d = Dialog1::instance();
    d->show();
    EXPECT_EQ(d->windowTitle(), "処理中･･･");
    EXPECT_EQ(d->Label1->text(), "報告メール処理中･･･　　しばらくお待ち下さい。");
    // The button is hidden, yet a click on it still closes and unloads the notice.
    EXPECT_FALSE(d->Command1->isVisible());
    d->Command1->click();
    EXPECT_FALSE(Dialog1::loaded());
}

TEST_F(SmallFormsTest, AboutBoxClosesOnlyWithOk)
{
    FrmVersion* v = FrmVersion::instance();
    v->show();
    // A close request leaves the about box open. Only Command1 closes it, with one beep.
    v->close();
    EXPECT_TRUE(v->isVisible());
    const int beeps = ui::beepCount();
    v->Command1->click();
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_FALSE(FrmVersion::loaded());
}

TEST_F(SmallFormsTest, AboutBoxOpensItsWebAddressOnAClick)
{
    UrlCatcher catcher;
    // Sends https addresses to the catcher instead of the desktop, until it is unset below.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    FrmVersion* v = FrmVersion::instance();
    v->show();
    QTest::mouseClick(v->Label3, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl(v->Label3->text()));
    v->Command1->click();
}

// Run as a child process by the test below: holds the lock like a running
// copy and takes connections on its socket, but never answers, like a hung
// copy.
TARVONI_CHILD(HoldLock)
{
    // The lock path comes from the parent test. Without it the child fails at once.
    const QString path = qEnvironmentVariable("TARVONI_HOLD_LOCK");
    QLockFile lock(path);
    QLocalServer server;
    // tryLock(0) does not wait. Any failure to take the lock or to listen on the Guard's socket
    // returns 1, so the parent's wait for the ready file runs out instead of passing.
    if (path.isEmpty() || !lock.tryLock(0) || !server.listen(singleinstance::Guard(path).socketPath()))
        return 1;
    // The ready file tells the parent that the lock is held and the socket is listening.
    QFile ready(path + ".ready");
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    // Connections queue on the socket but are never accepted or answered for 30 s, which is the
    // silence a hung copy shows.
    QThread::sleep(30);
    return 0;
}

TEST_F(SmallFormsTest, SecondCopyEndsAVerifiedEarlierCopy)
{
    QProcess child;
    fixture::startChild(child, "HoldLock", {"TARVONI_HOLD_LOCK=" + folder() + "/Tarvoni.lock"});
    ASSERT_TRUE(child.waitForStarted(5000));
    // The start must begin only after the child holds the lock, or it would simply find itself
    // alone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(folder() + "/Tarvoni.lock.ready"); }, 20000));
    FrmStart* f = FrmStart::instance();
    // This start goes on after ending the child; mustExit is false.
    EXPECT_FALSE(f->mustExit());
    ASSERT_GE(msgbox::shown().size(), 1);
    // The earlier copy was ended, and what it had not stored is lost.
    const QString text = msgbox::shown()[0].text;
    EXPECT_TRUE(text.startsWith("既に起動していたTarvoni!（プロセス番号 " + QString::number(child.processId()) + "）"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("終了させました")) << text.toStdString();
    EXPECT_TRUE(text.contains("登録されていなかったオーダーは失われました")) << text.toStdString();
    // The child finishes within 5 s, long before its 30 s sleep is over, so the start ended it.
    EXPECT_TRUE(child.waitForFinished(5000));
}

} // namespace

#include "test_settings_screens.moc"
