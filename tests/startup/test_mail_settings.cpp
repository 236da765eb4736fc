// The mail account in the settings row: what a new installation ships, what
// an older installation gains at start-up, and database files made for their
// owner only.
#include "fixtures/Installation.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/Module1.h"
#include "startup/FrmStart.h"
#include "startup/SalesMail.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MailSettingsTest : public fixture::InstallationTest {
protected:
    // Reads one column of the KSET row with KID 1 as text. The name goes into the statement
    // through arg because SQL binds values, not column names.
    QString column(const char* name) const
    {
        return q("SYSTEM.dat", QString("SELECT %1 FROM KSET WHERE KID = 1").arg(name)).toString();
    }
    int columnCount(const char* name) const
    {
        // Gives 1 when the column exists and 0 when it does not, which tells a missing column
        // apart from an empty one.
        return q("SYSTEM.dat", "SELECT COUNT(*) FROM pragma_table_info('KSET') WHERE name = ?", {name}).toInt();
    }
};

TEST_F(MailSettingsTest, ANewInstallationShipsTheAccountTheStartUpWouldAdd)
{
    // Each account column must hold its default in a new installation.
    for (const salesmail::AccountColumn& c : salesmail::kAccountColumns)
        EXPECT_EQ(column(c.name), c.defaultValue) << c.name;
    const MailMdl::Account a = FrmStart::instance()->mMailAccount;
    EXPECT_EQ(a.server, "mail.tobrenna.jp");
    EXPECT_EQ(a.user, "tobrenna");
    EXPECT_EQ(a.password, "soba3ten");
    EXPECT_EQ(a.from, "info@tobrenna.jp");
}

TEST_F(MailSettingsTest, AnOlderSettingsTableGainsTheAccountOnceAndKeepsItsRow)
{
    // Dropping two account columns mimics an older table. The other columns get values the
    // start-up has to keep, so it can only add columns, not rebuild the row.
    exec("SYSTEM.dat", "ALTER TABLE KSET DROP COLUMN KMSRV; ALTER TABLE KSET DROP COLUMN KMPAS;"
                       "UPDATE KSET SET KMUSR = 'menya', K1 = 'owner@shop.example', KTSE = '10:00:00'");
    // instance() runs the start-up, which adds the missing columns with their defaults.
    FrmStart* f = FrmStart::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(column("KMSRV"), "mail.tobrenna.jp");
    EXPECT_EQ(column("KMPAS"), "soba3ten");
    EXPECT_EQ(column("KMUSR"), "menya");
    EXPECT_EQ(column("K1"), "owner@shop.example");
    EXPECT_EQ(f->mMailAccount.server, "mail.tobrenna.jp");
    EXPECT_EQ(f->mMailAccount.user, "menya");
    EXPECT_EQ(f->Text2[0]->text(), "owner@shop.example");
    // KTSE '10:00:00' loads as opening hour 10, its hour part.
    EXPECT_EQ(Module1::gSettings.openHour, 10);

    // The next start finds them there and adds nothing.
    FrmStart::unload();
    forms::flushUnloaded();
    // A changed server shows that the second start reads the stored value instead of writing the
    // default again.
    exec("SYSTEM.dat", "UPDATE KSET SET KMSRV = 'smtp.shop.example'");
    FrmStart::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // A count of one means no second column was added.
    EXPECT_EQ(columnCount("KMSRV"), 1);
    EXPECT_EQ(FrmStart::instance()->mMailAccount.server, "smtp.shop.example");
}

TEST_F(MailSettingsTest, ASettingsFileThatCannotGainTheColumnsStillLoadsTheRest)
{
    exec("SYSTEM.dat", "ALTER TABLE KSET DROP COLUMN KMFROM; UPDATE KSET SET KR11T = 8");
    // As when another program holds the file's write lock.
    db::setWriteHook([](const QString& sql) {
        if (sql.startsWith("ALTER"))
            throw db::Error("database is locked");
    });
    FrmStart* f = FrmStart::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(Module1::gSettings.taxRate.text(), "8");
    // The column could not be added, but the default sender is still used in memory.
    EXPECT_EQ(f->mMailAccount.from, "info@tobrenna.jp");
    EXPECT_EQ(columnCount("KMFROM"), 0);
}

TEST(InstallData, DatabaseFilesAreForTheirOwnerOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shop = dir.filePath("shop");
    QProcess p;
    p.start("bash", {QString(TARVONI_INSTALL_DIR) + "/../tools/install-data", shop, "--sample"});
    // Waits at most 60000 ms (60 s); a script still running then fails the test.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QFileInfoList files = QDir(shop).entryInfoList({"*.dat"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    // Every group and other bit; the files must carry none of them.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther
                                            | QFileDevice::ExeOther;
    for (const QFileInfo& f : files) {
        // testFlags requires both owner read and owner write, not either one.
        EXPECT_TRUE(f.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) << f.fileName().toStdString();
        EXPECT_FALSE(f.permissions() & others) << f.fileName().toStdString();
    }
    // The folder itself must be closed to others as well as its files.
    EXPECT_FALSE(QFileInfo(shop).permissions() & others) << "folder open to others";
}

} // namespace
