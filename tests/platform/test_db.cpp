#include "fixtures/Installation.h"
#include "shared/Dates.h"
#include "shared/DataFiles.h"
#include "shared/FieldText.h"
#include "shared/TableIds.h"
#include "platform/db.h"
#include "platform/storage.h"
#include <QDir>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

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

// A list read through a reader as UTF-8 shows what a recordset of the same query
// shows: every kind of stored value, read field by field.
TEST_F(DbTest, ReaderFieldsAsUtf8ReadAsFieldTextDoes)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USETAX, USEPEP) "
                    "VALUES (42, '2026-12-02', '9:5:7', '山田　太郎', 1200.5, '3')");
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    const QString sql = "SELECT *, X'E5B1B1' AS B, 2.0 AS W FROM USE ORDER BY USEID";
    db::Recordset rs(d, sql);
    db::Reader cursor(d, sql);
    QByteArray spare;
    int rows = 0;
    for (; cursor.next(); rs.MoveNext(), ++rows) {
        ASSERT_FALSE(rs.EOF_());
        ASSERT_EQ(int(cursor.fields().size()), rs.fields().size());
        for (int c = 0; c < int(cursor.fields().size()); ++c)
            EXPECT_EQ(QString::fromUtf8(FieldUtf8(cursor, c, spare)), FieldText(rs, c)) << rs.fields()[c].toStdString();
    }
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(rs.EOF_());
    // Past the last row it stays there; the query does not start again.
    EXPECT_FALSE(cursor.next());
    EXPECT_THROW(db::Reader(d, "SELECT NOSUCH FROM USE"), db::Error);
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

// ---------------------------------------------------------------- Prepared

TEST_F(DbTest, APreparedStatementRunsAsExecEachTime)
{
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    db::Transaction tx(d);
    db::Prepared insert(d, "INSERT INTO ORD (ORDID, ORDNO, ORDMEN) VALUES (?, ?, ?)");
    QStringList hooked;
    db::setWriteHook([&hooked](const QString& sql) {
        hooked << sql;
        if (hooked.size() == 2)
            throw db::Error("injected");
    });
    EXPECT_EQ(insert.run({1, 41, "餃子"}), 1);
    EXPECT_THROW(insert.run({2, 41, "春巻"}), db::Error); // refused by the hook: nothing written
    db::setWriteHook({});
    EXPECT_THROW(insert.run({1, 41, "枝豆"}), db::Error); // the key is taken
    EXPECT_EQ(insert.run({3, 41}), 1);                   // a parameter left out is NULL, not the last one's
    tx.commit();

    EXPECT_EQ(hooked.size(), 2);
    EXPECT_TRUE(hooked.front().startsWith("INSERT INTO ORD"));
    EXPECT_EQ(q("USE.dat", "SELECT GROUP_CONCAT(ORDID || ':' || IFNULL(ORDMEN, '-'), ' ') FROM ORD").toString(),
              "1:餃子 3:-");
}

// A connection keeps its statements between uses: one left half read
// holds no lock another counter waits on, one used again reads the file as
// it is now (another program may have added a field meanwhile), and one
// reused keeps none of its last parameters.
TEST_F(DbTest, KeptStatementsHoldNoLockAndFollowTheFile)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY) VALUES (42, '2026/12/02')");
    db::Database here(DataFile("USE.dat"), db::Mode::Shared);
    const QString sql = "SELECT * FROM USE WHERE USEID >= ? ORDER BY USEID";
    {
        db::Reader r(here, sql, {41});
        ASSERT_TRUE(r.next()); // the second row is never read
    }
    db::Database other(DataFile("USE.dat"), db::Mode::Shared);
    sqlite3_busy_timeout(other.handle(), 0);
    {
        db::Transaction tx(other);
        other.exec("UPDATE USE SET USETAX = 99 WHERE USEID = 42");
        EXPECT_NO_THROW(tx.commit());
    }
    other.exec("ALTER TABLE USE ADD COLUMN USEEXTRA TEXT");
    db::Reader again(here, sql, {42});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.integer(again.column("USETAX")), 99);
    EXPECT_FALSE(again.next());
    EXPECT_EQ(here.scalar("SELECT COUNT(*) FROM USE WHERE USEID >= ?", {41}).toInt(), 2);
    // Run again without its parameter: NULL, which no key passes.
    EXPECT_EQ(here.scalar("SELECT COUNT(*) FROM USE WHERE USEID >= ?").toInt(), 0);
}

// Dates and times are written in their stored shapes, whatever the year or hour.
TEST_F(DbTest, DatesAndTimesAreWrittenInTheirStoredShapes)
{
    const QDate days[] = {QDate(2026, 1, 5), QDate(2026, 12, 31), QDate(12, 3, 4), QDate(9999, 12, 31),
                          QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()};
    const QTime times[] = {QTime(0, 0, 0), QTime(9, 5, 7), QTime(23, 59, 59, 999), QTime()};
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    d.exec("CREATE TEMP TABLE W (V)");
    db::Prepared insert(d, "INSERT INTO W (V) VALUES (?)");
    QStringList expected;
    for (const QDate& day : days) {
        d.exec("INSERT INTO W (V) VALUES (?)", {day});
        insert.run({day});
        expected << day.toString("yyyy/MM/dd") << day.toString("yyyy/MM/dd");
    }
    for (const QTime& time : times) {
        d.exec("INSERT INTO W (V) VALUES (?)", {time});
        insert.run({time});
        expected << time.toString("HH:mm:ss") << time.toString("HH:mm:ss");
    }
    QStringList stored;
    db::Reader rd(d, "SELECT V FROM W ORDER BY rowid");
    while (rd.next())
        stored << rd.text(0);
    EXPECT_EQ(stored, expected);
}

// ---------------------------------------------------------------- Reader

// A temporary table (nothing of the file changes) whose columns carry every
// declared type the program reads through, each holding the same value.
const char* const kTypes[] = {"INTEGER", "TEXT", "REAL", "DATE", "TIME", "YESNO", ""};

void makeValues(db::Database& d, const QVariantList& values)
{
    QStringList cols;
    for (int i = 0; i < int(std::size(kTypes)); ++i)
        cols << QString("C%1 %2").arg(i).arg(kTypes[i]);
    d.exec("CREATE TEMP TABLE V (N INTEGER, " + cols.join(", ") + ")");
    for (int n = 0; n < values.size(); ++n) {
        db::Params p{n};
        for (int i = 0; i < int(std::size(kTypes)); ++i)
            p << values[n];
        d.exec("INSERT INTO V VALUES (?" + QString(", ?").repeated(int(std::size(kTypes))) + ")", p);
    }
}

TEST_F(DbTest, ReaderReadsEveryValueAsTheRecordsetDoes)
{
    const QVariantList values{
        QVariant(),  qint64(0),    qint64(1),     qint64(-1500),  qint64(9007199254740993LL), 0.05, 2.0, -1.5, 1e20,
        QString(""), QString("0"), QString("abc"), QString("12ab"), QString("1,200"), QString("true"),
        QString(" FALSE "), QString("2026/12/01"), QString("2026/2/3"), QString(" 2026/12/01 "),
        QString("2026-12-01 10:00:00"), QString("2026/02/30"), QString("09:05:07"), QString("9:05:07"),
        QString("24:00:00"), QString("00:00:00"), QString("佐藤 花子"), QString("ｻﾄｳ"), QByteArray("raw\xe3\x81\x82")};
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    makeValues(d, values);
    const QString sql = "SELECT * FROM V ORDER BY N";
    db::Recordset rs(d, sql);
    db::Reader rd(d, sql);
    EXPECT_EQ(rd.fields(), rs.fields());
    int rows = 0;
    while (rd.next()) {
        ASSERT_FALSE(rs.EOF_());
        for (int c = 0; c < rs.fields().size(); ++c) {
            const QString where = QString("value %1, column %2 %3").arg(rows).arg(rs.fields()[c]).arg(rs.declaredType(c));
            EXPECT_EQ(rd.declaredType(c), rs.declaredType(c)) << qPrintable(where);
            EXPECT_EQ(rd.value(c), rs.value(c)) << qPrintable(where);
            EXPECT_EQ(rd.text(c), rs.value(c).toString()) << qPrintable(where);
            EXPECT_EQ(FieldText(rd, c), FieldText(rs, c)) << qPrintable(where);
            const double a = FieldNumber(rd, c), b = FieldNumber(rs, c);
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << qPrintable(where);
        }
        rs.MoveNext();
        ++rows;
    }
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(rows, values.size());
    EXPECT_FALSE(rd.next()); // and stays at the end
}

// Stored dates and times read as their parse gives them: every date and time
// text of the stored shapes around the edges of the calendar and the clock.
TEST_F(DbTest, StoredDatesAndTimesReadAsTheirParseGivesThem)
{
    QVariantList values;
    for (const char* y : {"0000", "0012", "2024", "2026"})
        for (int m = 0; m <= 13; ++m)
            for (int day : {0, 1, 9, 28, 29, 30, 31, 32}) {
                values << QString("%1/%2/%3").arg(y).arg(m, 2, 10, QChar('0')).arg(day, 2, 10, QChar('0'));
                values << QString("%1/%2/%3").arg(y).arg(m).arg(day);
            }
    for (int h : {0, 1, 9, 10, 23, 24, 99})
        for (int m : {0, 5, 59, 60})
            for (int sec : {0, 7, 59, 60}) {
                values << QString("%1:%2:%3").arg(h, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(sec, 2, 10, QChar('0'));
                values << QString("%1:%2:%3").arg(h).arg(m, 2, 10, QChar('0')).arg(sec, 2, 10, QChar('0'));
            }
    db::Database d(DataFile("USE.dat"), db::Mode::Shared);
    makeValues(d, values);
    db::Reader rd(d, "SELECT C3, C4 FROM V ORDER BY N"); // DATE, TIME
    for (const QVariant& v : values) {
        ASSERT_TRUE(rd.next());
        const QString s = v.toString();
        const auto date = dates::ParseDate(s);
        const auto time = dates::ParseTime(s);
        EXPECT_EQ(FieldText(rd, 0), date ? dates::DateText(*date) : s) << qPrintable(s);
        EXPECT_EQ(FieldText(rd, 1), time ? dates::TimeText(*time) : s) << qPrintable(s);
    }
}

TEST_F(DbTest, ReaderFailuresAreDatabaseErrors)
{
    db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
    EXPECT_THROW(db::Reader(d, "SELECT NOSUCH FROM USE"), db::Error);
    db::Reader rd(d, "SELECT USEID, USENAM FROM USE WHERE USEID = ?", {41});
    EXPECT_EQ(rd.column("usenam"), 1);
    EXPECT_THROW(rd.column("USETAX"), db::Error);
    EXPECT_THROW(rd.text(0), db::Error); // no row read yet
    ASSERT_TRUE(rd.next());
    EXPECT_EQ(rd.integer(0), 41);
    EXPECT_TRUE(rd.isNull(1));
    EXPECT_THROW(rd.text(2), db::Error);
    EXPECT_FALSE(rd.next());
    EXPECT_THROW(rd.integer(0), db::Error); // past the last row

    // A query that fails while it steps.
    db::Reader bad(d, "SELECT abs(USEID - 9223372036854775807 - 42) FROM USE"); // the smallest whole number
    EXPECT_THROW(bad.next(), db::Error);
}

// Pages in the middle of USE.dat, attached to a SYSTEM.dat connection,
// turn to junk, and a read of USE.dat meets them while SYSTEM.dat cannot be
// read by any other connection: another program holds it, or the
// connection's own transaction does (its changes spilled into the file).
// The error names USE.dat; SYSTEM.dat, whose check could not run, is not
// taken for damaged and is written again once it is free.
TEST_F(DbTest, ADamagedAttachedFileIsNamedWhileTheMainFileIsHeld)
{
    exec("USE.dat", "WITH RECURSIVE d(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM d WHERE n < 3000) "
                    "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USEMEM) "
                    "SELECT 1000 + n, '2026/12/01', '12:00:00', '客' || n, hex(randomblob(100)) FROM d");
    {
        QFile use(DataFile("USE.dat"));
        ASSERT_TRUE(use.open(QIODevice::ReadWrite));
        ASSERT_TRUE(use.seek(use.size() / 2 / 8192 * 8192));
        QByteArray junk(8192, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char(i * 131 + 17);
        ASSERT_EQ(use.write(junk), junk.size());
    }
    const auto readableElsewhere = [&] {
        sqlite3* handle = nullptr;
        sqlite3_open_v2(DataFile("SYSTEM.dat").toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        const int rc = sqlite3_exec(handle, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close_v2(handle);
        return rc == SQLITE_OK;
    };
    for (const bool ownTransaction : {true, false}) {
        SCOPED_TRACE(ownTransaction ? "held by the connection's own transaction" : "held by another program");
        db::Database d(DataFile("SYSTEM.dat"), db::Mode::Shared);
        d.attach(DataFile("USE.dat"), "usedb");
        std::optional<db::Database> other;
        std::optional<db::Transaction> tx;
        if (ownTransaction) {
            d.exec("PRAGMA main.cache_size = 10");
            tx.emplace(d);
            d.exec("CREATE TABLE main.SCRATCH (X)");
            d.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                   "INSERT INTO main.SCRATCH SELECT randomblob(1000) FROM n");
        } else {
            other.emplace(DataFile("SYSTEM.dat"), db::Mode::Shared);
            other->exec("BEGIN EXCLUSIVE");
        }
        ASSERT_FALSE(readableElsewhere());
        try {
            d.scalar("SELECT SUM(LENGTH(USEMEM)) FROM usedb.USE");
            ADD_FAILURE() << "the damaged pages were read";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code() & 0xff, SQLITE_CORRUPT) << e.what();
            EXPECT_EQ(e.file().toStdString(), DataFile("USE.dat").toStdString());
        }
        EXPECT_TRUE(db::isDamaged(DataFile("USE.dat")));
        EXPECT_FALSE(db::isDamaged(DataFile("SYSTEM.dat")));
        tx.reset();
        other.reset();
        db::Database system(DataFile("SYSTEM.dat"), db::Mode::Shared);
        EXPECT_NO_THROW(system.exec("UPDATE DID SET DID = DID + 1"));
    }
}

// A page whose header is whole but whose cells point nowhere, as a disk
// fault leaves it: the engine alone reads such a page as holding no rows.
// Every read that meets it fails as damage naming the file, whichever way
// the query comes to the page, and nothing more is written into the file.
TEST_F(DbTest, EveryReadThatMeetsADamagedPageNamesTheFile)
{
    ASSERT_NO_FATAL_FAILURE(fixture::damageFirstPage(DataFile("USE.dat"), "USE"));
    const char* const reads[] = {
        "SELECT MAX(USEID) FROM USE",                                      // the highest key
        "SELECT USENAM FROM USE WHERE USEID = 41",                         // one row by its key
        "SELECT USETAX FROM USE WHERE USEID IN"                            // the day's keys from
        " (SELECT USEID FROM USE WHERE USEDAY = '2026/12/01')",            // its index, then the rows
        "SELECT COUNT(USEORD) FROM USE",                                   // the whole table
    };
    for (const char* sql : reads) {
        SCOPED_TRACE(sql);
        db::Database d(DataFile("USE.dat"), db::Mode::ReadOnly);
        try {
            db::Reader rows(d, sql);
            while (rows.next()) {
            }
            ADD_FAILURE() << "the damaged page was read as sound";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.code() & 0xff, SQLITE_CORRUPT) << e.what();
            EXPECT_EQ(e.file().toStdString(), DataFile("USE.dat").toStdString());
        }
    }
    EXPECT_TRUE(db::isDamaged(DataFile("USE.dat")));
}

TEST(DbIdentifier, OnlyPlainAsciiNamesPass)
{
    const auto passes = [](const QString& name) {
        try {
            return db::identifier(name) == name;
        } catch (const db::Error&) {
            return false;
        }
    };
    // Names the program puts into SQL text: letters, digits and
    // underscores, not starting with a digit; anything else is refused.
    const std::pair<const char*, bool> cases[] = {
        {"USE", true},      {"ORDID", true},   {"usenam", true},  {"_x", true},       {"K1", true},
        {"a_1_B", true},    {"", false},       {"1ST", false},    {"USE ID", false},  {"USE;", false},
        {"USE--", false},   {"USE\n", false}, {"\nUSE", false}, {"[USE]", false},   {"\"USE\"", false},
        {"USE.ID", false},  {"USE'", false},   {"名前", false},   {"ＵＳＥ", false},  {"-1", false},
    };
    for (const auto& [name, ok] : cases)
        EXPECT_EQ(passes(QString::fromUtf8(name)), ok) << name;
    // Every other character after a letter: only digits, letters and the
    // underscore pass.
    for (char16_t u = 1; u < 0x3100; ++u) {
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        EXPECT_EQ(passes(QString("A") + QChar(u)), plain) << int(u);
    }
}

} // namespace

// The engine reports damage that no check could put on a file (every file
// was held elsewhere): staff are told it may be damaged and what to do, not
// that nothing more is written into it; once the file is found damaged,
// they are.
TEST_F(DbTest, DamageNoCheckConfirmedIsToldAsPossible)
{
    const QString use = DataFile("USE.dat");
    const db::Error error("database disk image is malformed", use, SQLITE_CORRUPT);
    const QString place = QDir::toNativeSeparators(use);
    EXPECT_EQ(storage::message(storage::problemOf(error)),
              "ファイルが壊れている恐れがあります。\n" + place
                  + "\n他の端末で使用中の為、点検出来ませんでした。"
                    "全ての端末を終了してからプログラムを起動し直して下さい。直らなければバックアップから戻して下さい。");
    db::markDamaged(use);
    EXPECT_EQ(storage::message(storage::problemOf(error)),
              "ファイルが壊れています。\n" + place + "\nこれ以上このファイルには書き込みません。バックアップから戻して下さい。");
}

// A connection that does not wait fails at once on a file another program
// holds, told as busy, and reads it as soon as it is let go; the default
// connection keeps its busy timeout.
TEST_F(DbTest, AConnectionThatDoesNotWaitFailsAtOnceOnAHeldFile)
{
    db::Database waits(DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    EXPECT_GT(waits.scalar("PRAGMA busy_timeout").toInt(), 0);
    {
        db::Database holder(DataFile("SYSTEM.dat"), db::Mode::Shared);
        holder.exec("BEGIN EXCLUSIVE");
        for (const db::Mode mode : {db::Mode::ReadOnly, db::Mode::Shared}) {
            SCOPED_TRACE(mode == db::Mode::ReadOnly ? "read-only" : "shared");
            db::Database now(DataFile("SYSTEM.dat"), mode, db::Wait::No);
            EXPECT_EQ(now.scalar("PRAGMA busy_timeout").toInt(), 0);
            try {
                now.scalar("SELECT COUNT(*) FROM ACC");
                ADD_FAILURE() << "a held file was read";
            } catch (const db::Error& e) {
                EXPECT_TRUE(db::isBusy(e)) << e.what();
            }
        }
        holder.exec("ROLLBACK");
    }
    db::Database now(DataFile("SYSTEM.dat"), db::Mode::ReadOnly, db::Wait::No);
    EXPECT_NO_THROW(now.scalar("SELECT COUNT(*) FROM ACC"));
}

// A connection opened for writing on a file another program holds waits
// for it once, at the operation's first statement that needs it, not also
// as it opens: the opening sets nothing that waits, the first write sets
// the file's durability before it runs, and a write refused for the held
// file is told as not written. A connection that waits briefly waits less
// than a second.
TEST_F(DbTest, AWritingConnectionOnAHeldFileWaitsOnlyAtItsFirstWrite)
{
    db::Database holder(DataFile("SYSTEM.dat"), db::Mode::Shared);
    holder.exec("BEGIN EXCLUSIVE");
    QElapsedTimer opening;
    opening.start();
    db::Database writer(DataFile("SYSTEM.dat"), db::Mode::Shared);
    // Far below the busy wait (5 s) an opening that waited would take.
    EXPECT_LT(opening.elapsed(), 2500) << "the opening waited for the held file";
    writer.setWait(db::Wait::Briefly);
    const int brief = writer.scalar("PRAGMA busy_timeout").toInt();
    EXPECT_GT(brief, 0);
    EXPECT_LT(brief, 1000);
    try {
        db::Transaction t(writer);
        ADD_FAILURE() << "a held file was written";
    } catch (const db::Error& e) {
        EXPECT_TRUE(db::isBusy(e)) << e.what();
        EXPECT_FALSE(e.whileReading()) << e.what();
    }
    holder.exec("ROLLBACK");
    db::Transaction t(writer);
    EXPECT_EQ(writer.scalar("PRAGMA synchronous").toInt(), 2); // FULL
    writer.exec("UPDATE ACC SET ACCNAM = ACCNAM");
    t.commit();
}

// What a file another counter holds kept from happening is told as it
// was: a read as not read (a look-up, a list), a change or a commit as not
// written. Each row acts on a connection that does not wait.
TEST_F(DbTest, AHeldFileIsToldAsNotReadOrNotWrittenAsTheOperationWas)
{
    const QString reading = "他の端末がファイルを使用中の為、読み込めませんでした。";
    const QString writing = "他の端末がファイルを使用中の為、書き込めませんでした。";
    const struct {
        const char* what;
        db::Mode mode;
        bool holderOnlyReads; // the other counter reads (a commit waits for it) rather than writes
        std::function<void(db::Database&)> act;
        bool whileReading;
    } cases[] = {
        {"a query on a read-only connection", db::Mode::ReadOnly, false,
         [](db::Database& d) { d.scalar("SELECT COUNT(*) FROM ACC"); }, true},
        {"a query on a shared connection", db::Mode::Shared, false,
         [](db::Database& d) { db::Recordset(d, "SELECT * FROM ACC"); }, true},
        // The caller look-up steps its statement itself and throws errorOf.
        {"a statement stepped by its caller on a read-only connection", db::Mode::ReadOnly, false,
         [](db::Database& d) {
             sqlite3_stmt* stmt = nullptr;
             ASSERT_EQ(sqlite3_prepare_v2(d.handle(), "SELECT COUNT(*) FROM CUSTOMER", -1, &stmt, nullptr), SQLITE_OK);
             const int rc = sqlite3_step(stmt);
             const db::Error error = db::errorOf(d.handle(), "SELECT COUNT(*) FROM CUSTOMER");
             sqlite3_finalize(stmt);
             if (rc != SQLITE_ROW)
                 throw error;
         },
         true},
        {"a change", db::Mode::Shared, false, [](db::Database& d) { d.exec("UPDATE ACC SET ACCNAM = ACCNAM"); }, false},
        {"a write transaction begun", db::Mode::Shared, false, [](db::Database& d) { db::Transaction t(d); }, false},
        {"a commit another counter's read holds back", db::Mode::Shared, true,
         [](db::Database& d) {
             db::Transaction t(d);
             d.exec("UPDATE ACC SET ACCNAM = ACCNAM");
             t.commit();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The schema is read before the file is held, as a connection in use has it.
        db::Database acting(DataFile("SYSTEM.dat"), c.mode, db::Wait::No);
        db::Database holder(DataFile("SYSTEM.dat"), db::Mode::Shared);
        if (c.holderOnlyReads) {
            holder.exec("BEGIN");
            holder.scalar("SELECT COUNT(*) FROM ACC");
        } else {
            holder.exec("BEGIN EXCLUSIVE");
        }
        try {
            c.act(acting);
            ADD_FAILURE() << "the held file was used";
        } catch (const db::Error& e) {
            ASSERT_TRUE(db::isBusy(e)) << e.what();
            EXPECT_EQ(e.whileReading(), c.whileReading) << e.what();
            const storage::Problem problem = storage::problemOf(e);
            EXPECT_EQ(problem.trouble, storage::Trouble::Busy);
            EXPECT_TRUE(storage::describe(problem).startsWith(c.whileReading ? reading : writing))
                << storage::describe(problem).toStdString();
        }
        holder.exec("ROLLBACK");
    }
}
