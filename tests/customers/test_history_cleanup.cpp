// The yearly clean-up: rows one year old or older go to a CSV backup that
// reads back exactly (quotes, commas and line breaks included) and then
// leave the order log; a backup that cannot be written deletes nothing.
#include "customers/HistoryCleanup.h"
#include "customers/frmRireki.h"

#include "fixtures/Child.h"
#include "fixtures/Crash.h"
#include "fixtures/Forms.h"
#include "fixtures/Installation.h"
#include "platform/msgbox.h"
#include "platform/db.h"
#include <QStringList>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <QApplication>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <thread>
#include <vector>


namespace {

// Reads a CSV file: quoted fields, doubled quotes, line breaks inside quotes.
QVector<QStringList> readCsv(const QString& path, bool* bom = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (bom)
        *bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c; // anything outside quotes would be a fault of the writer
        }
    }
    return rows;
}

class HistoryCleanupTest : public fixture::InstallationTest {
protected:
    QString backup(const QString& name) const { return QDir(historycleanup::BackupFolder()).filePath(name); }
    int useCount(const QString& where = "1") const
    {
        return q("USE.dat", "SELECT COUNT(*) FROM USE WHERE " + where).toInt();
    }
    // Rows a day through 2025 (one unless told), alternating statuses, with
    // an order line each.
    void aYearOfRows(int perDay = 1)
    {
        exec("USE.dat", QString("WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < %1) "
                                "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, USENO, USETAX, USEJUB, "
                                "USETEL, USEORD, USECLA) "
                                "SELECT n + 1, strftime('%Y/%m/%d', '2025-01-01', '+' || (n / %2) || ' days'), "
                                "'12:05:00', '山田', '客' || n, n, 1000 + n, "
                                "CASE n % 4 WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 2 THEN 3 ELSE NULL END, "
                                "'022-000-' || n, 'ラーメン×1', '出前' FROM d;"
                                "INSERT INTO ORD (ORDID, ORDNO, ORDMEN) SELECT USEID, USEID, 'ラーメン' FROM USE;")
                            .arg(365 * perDay - 1)
                            .arg(perDay));
    }
};

TEST_F(HistoryCleanupTest, AYearOfRowsMovesUpToTheSameDayLastYear)
{
    aYearOfRows();
    // Awkward texts on the last row that moves (2025/12/11 is day 344).
    exec("USE.dat", "UPDATE USE SET USENAM = '\"大\"将, 本店', USEMEM = 'a,\"b\"' || char(13, 10) || 'c', "
                    "USETEL = NULL, USETIC = NULL WHERE USEID = 345");
    frmRireki* f = frmRireki::instance();
    EXPECT_EQ(f->windowTitle(), "対応履歴整理");
    EXPECT_EQ(f->LblMsg->text(), "2025/12/11より前の履歴を整理します。");

    f->CmdOk->click();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->LblMsg->text(), "R2612110.CSVへBackUp完了!");

    bool bom = false;
    const QVector<QStringList> csv = readCsv(backup("R2612110.CSV"), &bom);
    EXPECT_TRUE(bom);
    ASSERT_EQ(csv.size(), 1 + 345);
    EXPECT_EQ(csv[0], historycleanup::HeaderTexts());
    EXPECT_EQ(csv[1], (QStringList{"2025/01/01", "12:05:00", "山田", "出前", "0", "客0", "ラーメン×1", "", "",
                                   "1000", "", "0", "TEL 022-000-0", ""}));
    EXPECT_EQ(csv[345][0], "2025/12/11");
    EXPECT_EQ(csv[345][5], "\"大\"将, 本店");
    EXPECT_EQ(csv[345][10], "a,\"b\"\r\nc");
    EXPECT_EQ(csv[345][12], "TEL ");
    for (const QStringList& line : csv)
        EXPECT_EQ(line.size(), 14);

    // Exactly the rows written are gone; the rest and every order line stay.
    EXPECT_EQ(useCount(), 365 - 345);
    EXPECT_EQ(useCount("USEDAY <= '2025/12/11'"), 0);
    EXPECT_EQ(q("USE.dat", "SELECT MIN(USEDAY) FROM USE").toString(), "2025/12/12");
    EXPECT_EQ(q("USE.dat", "SELECT COUNT(*) FROM ORD").toInt(), 365);

    // A second press finds nothing left to move: no backup of titles only,
    // and the run number stays.
    const qint64 run = q("USE.dat", "PRAGMA user_version").toLongLong();
    f->CmdOk->click();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    EXPECT_EQ(f->LblMsg->text(), "2025/12/11より前の履歴は残っていません。");
    EXPECT_EQ(QDir(historycleanup::BackupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"R2612110.CSV"});
    EXPECT_EQ(q("USE.dat", "PRAGMA user_version").toLongLong(), run);
    EXPECT_EQ(useCount(), 20);
}

// Counter B presses 開始 while counter A's run holds the log; A moves the
// rows and writes the first backup of the day before B gets the log: B
// ends without an error and writes nothing.
TEST_F(HistoryCleanupTest, TwoCountersStartingTogetherMoveTheRowsOnceWithoutAnError)
{
    aYearOfRows();
    QMutex mutex;
    QWaitCondition waiting;
    bool aHolds = false;
    bool bWaits = false;
    std::thread counterA([&] {
        db::Database d(file("USE.dat"), db::Mode::Shared);
        db::Transaction t(d);
        QMutexLocker lock(&mutex);
        aHolds = true;
        waiting.wakeAll();
        while (!bWaits)
            waiting.wait(&mutex);
        QDir().mkpath(historycleanup::BackupFolder());
        QFile backupA(backup("R2612110.CSV"));
        backupA.open(QIODevice::WriteOnly);
        backupA.write("\xEF\xBB\xBF\"受付日\"\r\n");
        backupA.close();
        d.exec("DELETE FROM USE WHERE USEDAY <= '2025/12/11'");
        t.commit();
    });
    {
        QMutexLocker lock(&mutex);
        while (!aHolds)
            waiting.wait(&mutex);
    }
    // B asks for the log after it chose its backup's name: A goes on then.
    db::setWriteHook([&](const QString& sql) {
        if (sql.startsWith("BEGIN") && QThread::currentThread() == qApp->thread()) {
            QMutexLocker lock(&mutex);
            bWaits = true;
            waiting.wakeAll();
        }
    });
    frmRireki* f = frmRireki::instance();
    f->CmdOk->click();
    {
        QMutexLocker lock(&mutex); // A is never left waiting
        bWaits = true;
        waiting.wakeAll();
    }
    counterA.join();
    db::setWriteHook({});
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("|").toStdString();
    EXPECT_EQ(f->LblMsg->text(), "2025/12/11より前の履歴は残っていません。");
    EXPECT_EQ(QDir(historycleanup::BackupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"R2612110.CSV"});
    EXPECT_EQ(useCount(), 20);
}

TEST_F(HistoryCleanupTest, ABackupThatCannotBeWrittenDeletesNothing)
{
    aYearOfRows();
    // The history folder cannot be made: a file stands in its place.
    QFile blocker(historycleanup::BackupFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    frmRireki* f = frmRireki::instance();
    f->CmdOk->click();
    ASSERT_EQ(msgbox::shownTexts(), QStringList{"履歴作成エラー ERR0:R2612110.CSV"});
    EXPECT_EQ(f->LblMsg->text(), "R2612110.CSVへBackUp出来ませんでした。");
    EXPECT_EQ(msgbox::shown()[0].title, "確認");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_EQ(useCount(), 365);
}

TEST_F(HistoryCleanupTest, AFailingDeleteOrCommitKeepsEveryRowAndLeavesNoFile)
{
    aYearOfRows();
    for (const QString failing : {"DELETE", "COMMIT"}) {
        SCOPED_TRACE(failing.toStdString());
        db::setWriteHook([failing](const QString& sql) {
            if (sql.startsWith(failing))
                throw db::Error("disk I/O error");
        });
        msgbox::clearShown();
        frmRireki::instance()->CmdOk->click();
        EXPECT_EQ(msgbox::shownTexts(), QStringList{"履歴作成エラー ERR1:USE.DAT"});
        EXPECT_EQ(useCount(), 365);
        EXPECT_EQ(QDir(historycleanup::BackupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(HistoryCleanupTest, TheEleventhRunOfADayIsRefused)
{
    QDir().mkpath(historycleanup::BackupFolder());
    for (int n = 0; n <= 9; ++n) {
        QFile f(backup(QString("R261211%1.CSV").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Files of other days play no part.
    EXPECT_EQ(historycleanup::NextBackupName(historycleanup::BackupFolder(), QDate(2026, 12, 12)),
              "R2612120.CSV");
    aYearOfRows();
    frmRireki::instance()->CmdOk->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"履歴の整理は完了しています。"});
    EXPECT_EQ(msgbox::shown()[0].title, "確認");
    EXPECT_EQ(useCount(), 365);
}

TEST_F(HistoryCleanupTest, AnInterruptedRunIsFinishedWhenItsDeleteCommittedAndUndoneWhenNot)
{
    aYearOfRows();
    frmRireki::instance()->CmdOk->click();
    ASSERT_TRUE(msgbox::shown().isEmpty());
    QFile whole(backup("R2612110.CSV"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray written = whole.readAll();
    whole.close();
    // What two crashes leave: run 1 killed after its commit, before its
    // rename; run 2 killed before its commit, its rows still in the log.
    ASSERT_TRUE(whole.rename(backup("R2612110.CSV.1.part")));
    QFile uncommitted(backup("R2612111.CSV.2.part"));
    ASSERT_TRUE(uncommitted.open(QIODevice::WriteOnly));
    uncommitted.write("\xEF\xBB\xBF\"受付日\"");
    uncommitted.close();
    // Their names are taken meanwhile.
    EXPECT_EQ(historycleanup::NextBackupName(historycleanup::BackupFolder(), QDate(2026, 12, 11)), "R2612112.CSV");

    fixture::startAgain();
    EXPECT_EQ(QDir(historycleanup::BackupFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"R2612110.CSV"});
    QFile finished(backup("R2612110.CSV"));
    ASSERT_TRUE(finished.open(QIODevice::ReadOnly));
    EXPECT_EQ(finished.readAll(), written);
    EXPECT_EQ(useCount(), 20);
}

// The child: runs the clean-up once through its screen.
TARVONI_CHILD(RunHistoryCleanup)
{
    fixture::adoptParentInstallation();
    frmRireki* f = frmRireki::instance();
    fixture::writerStarts();
    f->CmdOk->click();
    return msgbox::shown().isEmpty() ? 0 : 1;
}

TEST_F(HistoryCleanupTest, ARunKilledAtAnyMomentMovesTheRowsIntoOneBackupOrNone)
{
    constexpr int perDay = 24;
    constexpr int oldRows = 345 * perDay;
    const QDir history(historycleanup::BackupFolder());
    const auto freshLog = [&] {
        exec("USE.dat", "DELETE FROM USE; DELETE FROM ORD;");
        aYearOfRows(perDay);
        QDir(history).removeRecursively();
    };
    freshLog();
    const int runMs = fixture::timeChildWriter("RunHistoryCleanup", folder());
    ASSERT_GT(runMs, 0);
    ASSERT_EQ(useCount(), 20 * perDay);
    freshLog();

    // Kills spread evenly over the run and a little beyond, in random order.
    constexpr int kills = 16;
    std::vector<int> delays;
    for (int k = 0; k < kills; ++k)
        delays.push_back(runMs * 13 * k / (10 * (kills - 1)));
    // A busy machine runs the writer slower than it was timed: one kill
    // comes long after any run ends, so both sides of the commit are seen.
    delays.push_back(runMs * 20 + 2000);
    std::shuffle(delays.begin(), delays.end(), std::mt19937(1211));
    int kept = 0;
    int moved = 0;
    for (int kill = 0; kill < int(delays.size()); ++kill) {
        SCOPED_TRACE(kill);
        fixture::killChildDuringWriter("RunHistoryCleanup", folder(), delays[kill]);
        fixture::startAgain();
        EXPECT_EQ(fixture::crashLeftovers(folder()), QStringList());
        const QStringList files = history.entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(useCount("USEDAY > '2025/12/11'"), 20 * perDay);
        const int left = useCount("USEDAY <= '2025/12/11'");
        if (left == oldRows) {
            EXPECT_EQ(files, QStringList());
            ++kept;
            continue;
        }
        EXPECT_EQ(left, 0);
        ASSERT_EQ(files, QStringList{"R2612110.CSV"});
        QFile csv(backup("R2612110.CSV"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_EQ(csv.readAll().count("\r\n"), 1 + oldRows);
        ++moved;
        freshLog();
    }
    // The kills fell before and after the commit.
    EXPECT_GT(kept, 0);
    EXPECT_GT(moved, 0);
}

TEST(HistoryCleanupRules, CutoffAndFieldQuoting)
{
    EXPECT_EQ(historycleanup::CutoffDate(QDate(2025, 12, 11)), QDate(2024, 12, 11));
    EXPECT_EQ(historycleanup::CutoffDate(QDate(2028, 2, 29)), QDate(2027, 2, 28));
    EXPECT_EQ(historycleanup::CutoffDate(QDate(2028, 3, 1)), QDate(2027, 3, 1));
    EXPECT_EQ(historycleanup::CsvLine({"a", "", "b\"c", "d,e"}), "\"a\",\"\",\"b\"\"c\",\"d,e\"");
}

} // namespace
