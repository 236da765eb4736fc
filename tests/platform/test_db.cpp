#include "fixtures/Installation.h"
#include "shared/Module1.h"

#include <gtest/gtest.h>

using namespace Module1;

namespace {

class DbTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        fixture::InstallationTest::SetUp();
        exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USETAX, USEPEP) "
                        "VALUES (41, '2026/12/01', '09:05:07', NULL, 1200, 2)");
    }
};

struct FieldCase {
    const char* field;
    const char* expected;
};

TEST_F(DbTest, FieldTextReadsThroughTheDeclaredType)
{
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM USE WHERE USEID = ?", {41});
    const FieldCase cases[] = {
        {"USEID", "41"},        {"USEDAY", "2026/12/01"}, {"USETI", "9:05:07"},
        {"USENAM", ""},         {"USETAX", "1200"},       {"USEORD", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldText(rs, c.field), QString::fromUtf8(c.expected)) << c.field;
}

TEST_F(DbTest, FieldTextYesNoAndFractions)
{
    exec("SETPORT.dat", "UPDATE PORTC SET CH = 1 WHERE ID = 3");
    db::Database d(DataFile("SETPORT.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM PORTC WHERE ID IN (2, 3) ORDER BY ID");
    EXPECT_EQ(FieldText(rs, "CH"), "False");
    rs.MoveNext();
    EXPECT_EQ(FieldText(rs, "CH"), "True");

    db::Database s(DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    db::Recordset k(s, "SELECT 0.05 AS R, 2.0 AS W");
    EXPECT_EQ(FieldText(k, "R"), "0.05");
    EXPECT_EQ(FieldText(k, "W"), "2");
}

// A list read through a cursor shows what a recordset of the same query
// shows: every kind of stored value, read field by field.
TEST_F(DbTest, CursorFieldsReadAsFieldTextDoes)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USETAX, USEPEP) "
                    "VALUES (42, '2026-12-02', '9:5:7', '山田　太郎', 1200.5, '3')");
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    const QString sql = "SELECT *, X'E5B1B1' AS B, 2.0 AS W FROM USE ORDER BY USEID";
    db::Recordset rs(d, sql);
    db::Cursor cursor(d, sql);
    QByteArray spare;
    int rows = 0;
    for (; cursor.next(); rs.MoveNext(), ++rows) {
        ASSERT_FALSE(rs.EOF_());
        ASSERT_EQ(cursor.columnCount(), rs.fields().size());
        for (int c = 0; c < cursor.columnCount(); ++c)
            EXPECT_EQ(QString::fromUtf8(FieldUtf8(cursor, c, spare)), FieldText(rs, c)) << rs.fields()[c].toStdString();
    }
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(rs.EOF_());
    // Past the last row it stays there; the query does not start again.
    EXPECT_FALSE(cursor.next());
    EXPECT_THROW(db::Cursor(d, "SELECT NOSUCH FROM USE"), db::Error);
}

TEST_F(DbTest, FieldTextOnUnknownFieldOrNoRowThrows)
{
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM USE WHERE USEID = ?", {41});
    EXPECT_THROW(FieldText(rs, "NOSUCH"), db::Error);
    db::Recordset none(d, "SELECT * FROM USE WHERE USEID = ?", {999});
    EXPECT_TRUE(none.EOF_());
    EXPECT_THROW(FieldText(none, "USEID"), db::Error);
}

TEST_F(DbTest, NextTableIdOnFullAndEmptyTables)
{
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    db::Transaction tx(d);
    EXPECT_EQ(NextTableId(d, "USE", "USEID"), 42);
    EXPECT_EQ(NextTableId(d, "ORD", "ORDID"), 1);
    EXPECT_THROW(NextTableId(d, "USE; DROP TABLE USE", "USEID"), db::Error);
}

TEST_F(DbTest, NextTableIdRefusesToRunOutsideAWriteTransaction)
{
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    EXPECT_THROW(NextTableId(d, "USE", "USEID"), db::Error);
    d.exec("BEGIN"); // deferred: it has only read so far
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM USE").toInt(), 1);
    EXPECT_THROW(NextTableId(d, "USE", "USEID"), db::Error);
    d.exec("ROLLBACK");
    db::Transaction tx(d);
    EXPECT_EQ(NextTableId(d, "USE", "USEID"), 42);
}

TEST_F(DbTest, ReadOnlyOpeningRefusesWrites)
{
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    EXPECT_THROW(d.exec("DELETE FROM USE"), db::Error);
    EXPECT_THROW(db::Database(DataFile("MISSING.dat"), db::Mode::Shared), db::Error);
}

TEST_F(DbTest, RecordsetEditAddDeleteReachTheFile)
{
    {
        db::Database d(DataFile("USE.dat"), db::Mode::Shared);
        auto rs = db::Recordset::table(d, "USE", "WHERE USEID = ?", {41});
        rs.Edit();
        rs.setValue("USENAM", QString("山田'; DROP TABLE USE; --"));
        rs.Update();
        rs.AddNew();
        rs.setValue("USEID", 42);
        rs.setValue("USEDAY", QDate(2026, 12, 2));
        rs.Update();
        rs.MoveLast();
        EXPECT_EQ(FieldText(rs, "USEID"), "42");
        EXPECT_EQ(FieldText(rs, "USEDAY"), "2026/12/02");
    }
    EXPECT_EQ(q("USE.dat", "SELECT USENAM FROM USE WHERE USEID = 41").toString(),
              QString("山田'; DROP TABLE USE; --"));
    {
        db::Database d(DataFile("USE.dat"), db::Mode::Shared);
        auto rs = db::Recordset::table(d, "USE", "ORDER BY USEID");
        while (!rs.EOF_()) {
            rs.Delete();
            rs.MoveNext();
        }
    }
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM USE").toInt(), 0);
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted)
{
    {
        db::Database d(DataFile("USE.dat"), db::Mode::Shared);
        db::Transaction tx(d);
        d.exec("INSERT INTO ORD (ORDID, ORDNO) VALUES (?, ?)", {1, 41});
        db::setWriteHook([](const QString& sql) {
            if (sql.contains("INSERT INTO ORD"))
                throw db::Error("injected");
        });
        EXPECT_THROW(d.exec("INSERT INTO ORD (ORDID, ORDNO) VALUES (?, ?)", {2, 41}), db::Error);
        db::setWriteHook({});
    }
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD").toInt(), 0);
}

} // namespace
