// What the order log of an older installation gains at start-up: the
// indexes the period totals read and the birthday bonus column, added once
// and kept; a step that fails leaves the others to run; a file that is no
// order log gains nothing.
#include "fixtures/Installation.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "startup/FrmStart.h"
#include "startup/SchemaUpgrade.h"

#include <gtest/gtest.h>

namespace {

class SchemaUpgradeTest : public fixture::InstallationTest {
protected:
    // USE.dat as an installation made before the indexes and the column.
    void makeOlder() const
    {
        exec("USE.dat", "DROP INDEX USE_DAY_TOTALS; DROP INDEX ORD_DAY; ALTER TABLE USE DROP COLUMN USEBIR;"
                        "INSERT INTO USE (USEID, USEDAY, USETI, USETAX) VALUES (7, '2026/12/10', '12:00:00', 900)");
    }
    int indexes() const
    {
        return q("USE.dat", "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"
                            " AND name IN ('USE_DAY_TOTALS', 'ORD_DAY')")
            .toInt();
    }
    int bonusColumns() const
    {
        return q("USE.dat", "SELECT COUNT(*) FROM pragma_table_info('USE') WHERE name = 'USEBIR'").toInt();
    }
};

TEST_F(SchemaUpgradeTest, AnOlderOrderLogGainsItsIndexesAndBonusColumnOnceAndKeepsItsRows)
{
    makeOlder();
    FrmStart::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    EXPECT_EQ(indexes(), 2);
    EXPECT_EQ(bonusColumns(), 1);
    EXPECT_EQ(q("USE.dat", "SELECT USETAX FROM USE WHERE USEID = 7").toInt(), 900);

    // The next start finds them there and changes nothing.
    FrmStart::unload();
    forms::flushUnloaded();
    exec("USE.dat", "UPDATE USE SET USEBIR = 5 WHERE USEID = 7");
    FrmStart::instance();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(bonusColumns(), 1);
    EXPECT_EQ(q("USE.dat", "SELECT USEBIR FROM USE WHERE USEID = 7").toInt(), 5);
}

TEST_F(SchemaUpgradeTest, AStepThatFailsLeavesTheOthersToRun)
{
    makeOlder();
    // As when another program holds the file's write lock for a moment.
    db::setWriteHook([](const QString& sql) {
        if (sql.startsWith("CREATE INDEX"))
            throw db::Error("database is locked");
    });
    FrmStart::instance();
    db::setWriteHook({});
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(indexes(), 0);
    EXPECT_EQ(bonusColumns(), 1);
}

TEST_F(SchemaUpgradeTest, AFileThatIsNoOrderLogGainsNothing)
{
    const QString other = file("OTHER.dat");
    fixture::execSql(other, "CREATE TABLE T (A INTEGER)");
    db::Database d(other, db::Mode::Shared);
    EXPECT_THROW(schemaupgrade::UpgradeUseFile(d), db::Error);
    EXPECT_EQ(fixture::query(other, "SELECT COUNT(*) FROM sqlite_master").toInt(), 1);
}

} // namespace
