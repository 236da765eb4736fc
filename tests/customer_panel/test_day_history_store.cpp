// The day history read model without widgets: the day read whole, the
// updates after rows were logged or changed (each equal to the day read
// again), the guests and delete writes, and failures that leave the file as
// it was.
#include "customer_panel/DayHistory.h"
#include "fixtures/Installation.h"
#include "platform/db.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace customerpanel;

namespace {

const char* const kDay = "2026/12/11";

// The day: two orders (one with a memo), a call, a deleted order, a returned
// one; the day before: a call.
const char* const kRows =
    "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USEADD, USETEL, USETAX, USECLA, USEJUB,"
    " USEPEP, USEC2, USEMEM) VALUES"
    " (1, '2026/12/11', '09:05:30', '田中', '佐藤 花子', 1, 1, '広島市中区1-1', '0821110000', 1500, '店頭', 0, 2, 1, ''),"
    " (2, '2026/12/11', '10:00:00', '', '佐藤 花子', NULL, 1, '東京都港区', '0821110000', 0, '', 3, 1, 1, '折返し'),"
    " (3, '2026/12/11', '11:15:00', '田中', '青木 一郎', 2, 2, '南区2-2', '0822220000', 800, '', 0, 3, 1, ''),"
    " (4, '2026/12/11', '11:30:00', '田中', '青木 一郎', 3, 2, '南区2-2', '0822220000', 0, '', 1, 1, 1, ''),"
    " (5, '2026/12/11', '11:45:00', '田中', '青木 一郎', 4, 2, '', '', -300, '', 1, 1, 1, '返金'),"
    " (7, '2026/12/10', '18:00:00', '', '佐藤 花子', NULL, 1, '', '0821110000', 0, '', 3, 1, 1, '');"
    "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON) VALUES"
    " (1, '2026/12/11', 1, 'ラーメン', 2, 750), (2, '2026/12/11', 3, 'ぎょうざ', 1, 800)";

// What a list shows of a line: its cells, its note, its status and kind.
QString shown(const HistoryLine& l)
{
    QStringList cells(l.cells.begin(), l.cells.end());
    return cells.join('|') + " note=" + QString::number(int(l.note)) + ":" + l.noteText
           + " status=" + l.entry.status + " kind=" + l.entry.kind;
}

QString countsText(const HistoryCounts& c)
{
    return QString("%1 %2 %3 %4 %5").arg(c.listed).arg(c.orders).arg(c.guestRows).arg(c.guests).arg(c.total);
}

class DayHistoryStoreTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("USE.dat", kRows);
    }
    QString useFile() const { return file("USE.dat"); }
    QString systemFile() const { return file("SYSTEM.dat"); }
    // A list kept as the screen keeps it: the lines read whole, then each
    // update's changes applied in order.
    void readWhole()
    {
        list.clear();
        for (HistoryLine& l : history.readDay(useFile(), kDay))
            list << shown(l);
    }
    void apply(const std::vector<HistoryChange>& changes)
    {
        for (const HistoryChange& c : changes) {
            ASSERT_GE(c.row, 1);
            switch (c.kind) {
            case HistoryChange::Insert:
                ASSERT_LE(c.row, list.size() + 1);
                list.insert(c.row - 1, shown(c.line));
                break;
            case HistoryChange::Replace:
                ASSERT_LE(c.row, list.size());
                list[c.row - 1] = shown(c.line);
                break;
            case HistoryChange::Remove:
                ASSERT_LE(c.row, list.size());
                list.removeAt(c.row - 1);
                break;
            }
        }
    }

    DayHistory history;
    QStringList list;
};

TEST_F(DayHistoryStoreTest, TheDayIsReadNewestFirstWithItsNotesAndCounts)
{
    const std::vector<HistoryLine> lines = history.readDay(useFile(), kDay);
    ASSERT_EQ(lines.size(), 5u);
    QList<qint64> keys;
    for (const HistoryLine& l : lines)
        keys << l.entry.key;
    EXPECT_EQ(keys, (QList<qint64>{5, 4, 3, 2, 1}));
    const HistoryLine& first = lines[4];
    EXPECT_EQ(first.cells[hTime], "9:05");
    EXPECT_EQ(first.cells[hAddress], "中区1-1"); // the shop's city is left out
    EXPECT_EQ(first.cells[hAmount], "1,500");
    EXPECT_EQ(first.note, HistoryNote::None);
    EXPECT_EQ(lines[3].note, HistoryNote::Memo);
    EXPECT_EQ(lines[3].noteText, "折返し");
    EXPECT_EQ(lines[1].note, HistoryNote::Deleted);
    EXPECT_EQ(lines[1].noteText, ":このデータは削除されています。");
    EXPECT_EQ(lines[0].note, HistoryNote::Returned);
    EXPECT_EQ(lines[0].noteText, "返金:返品処理されたデータになります。");
    // Valid orders and their guests; every amount in the total.
    EXPECT_EQ(countsText(history.counts()), "5 2 2 5 2000");
    EXPECT_TRUE(history.lists(kDay));
    EXPECT_FALSE(history.lists("2026/12/10"));
    EXPECT_EQ(history.entry(1)->key, 5);
    EXPECT_EQ(history.entry(6), nullptr);
}

// After each kind of change of the order log, the list brought up to date
// equals the day read whole again, and so do its counts.
TEST_F(DayHistoryStoreTest, EveryUpdateEqualsTheDayReadAgain)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        QList<qint64> changedKeys;
    };
    const Case cases[] = {
        {"a new order", [this] { exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETAX, USEJUB, USEPEP) VALUES (8, '2026/12/11', 700, 0, 2)"); }, {8}},
        {"rows of the day and of another day logged",
         [this] {
             exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETAX, USEJUB) VALUES (8, '2026/12/11', 700, 0),"
                             " (9, '2026/12/12', 900, 0), (10, '2026/12/11', 0, 3)");
         },
         {}},
        {"a call row that took an order",
         [this] { exec("USE.dat", "UPDATE USE SET USETAX = 900, USEJUB = 0, USEPEP = 4 WHERE USEID = 2"); },
         {2}},
        {"a row gone and a row moved to another day",
         [this] { exec("USE.dat", "DELETE FROM USE WHERE USEID = 3; UPDATE USE SET USEDAY = '2026/12/10' WHERE USEID = 1"); },
         {3, 1}},
        {"a changed key that is not listed", [this] { exec("USE.dat", "UPDATE USE SET USETAX = 5 WHERE USEID = 7"); }, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        readWhole();
        c.change();
        apply(history.update(useFile(), c.changedKeys));
        const QString counts = countsText(history.counts());
        const QStringList updated = list;
        readWhole();
        EXPECT_EQ(updated, list);
        EXPECT_EQ(counts, countsText(history.counts()));
        EXPECT_EQ(history.rows(), list.size());
    }
}

// A commit adds its one row: the update reads that row alone and puts it on
// top, whatever the day holds.
TEST_F(DayHistoryStoreTest, ANewRowIsOneInsertOnTop)
{
    readWhole();
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETAX, USEJUB) VALUES (8, '2026/12/11', 700, 0)");
    const std::vector<HistoryChange> changes = history.update(useFile(), {8});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, HistoryChange::Insert);
    EXPECT_EQ(changes[0].row, 1);
    EXPECT_EQ(changes[0].line.entry.key, 8);
    // Nothing new: nothing to do.
    EXPECT_TRUE(history.update(useFile(), {}).empty());
}

TEST_F(DayHistoryStoreTest, AFailedUpdateLeavesTheListToBeReadWhole)
{
    readWhole();
    const QString counts = countsText(history.counts());
    QFile::remove(useFile());
    EXPECT_THROW(history.update(useFile(), {1}), db::Error);
    EXPECT_FALSE(history.lists(kDay));
    // The rows kept are those the list shows.
    EXPECT_EQ(countsText(history.counts()), counts);
    EXPECT_EQ(history.rows(), list.size());
}

TEST_F(DayHistoryStoreTest, GuestsAreStoredOnTheirRowOnly)
{
    StoreHistoryGuests(useFile(), 3, 6);
    EXPECT_EQ(q("USE.dat", "SELECT USEPEP FROM USE WHERE USEID = 3").toInt(), 6);
    EXPECT_EQ(q("USE.dat", "SELECT USEPEP FROM USE WHERE USEID = 1").toInt(), 2);
    EXPECT_THROW(StoreHistoryGuests(useFile(), 99, 6), db::Error);
}

// Any stored order is deleted, one of 0 yen (paid wholly with points) too;
// a call, an order deleted (or returned) already and a point-share row are
// refused and nothing is written.
TEST_F(DayHistoryStoreTest, DeletingMarksAStoredOrderAndRemovesItsLinesOrRefusesAnyOtherRow)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, DID, USENO, USETAX, USEJUB, USEPOI, USEPOI2, USEC2) VALUES"
                    " (20, '2026/12/11', 5, 7, 0, 0, 0, 100, 1),"
                    " (21, '2026/12/11', 6, 2, 0, NULL, 4, 0, 2);"
                    "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON) VALUES"
                    " (3, '2026/12/11', 20, '味玉', 1, 100)");
    EXPECT_EQ(DeleteHistoryOrder(systemFile(), useFile(), 1).outcome, DeleteOrderOutcome::Deleted);
    EXPECT_EQ(DeleteHistoryOrder(systemFile(), useFile(), 20).outcome, DeleteOrderOutcome::Deleted);
    EXPECT_EQ(fixture::rowTexts(useFile(), {"SELECT USEJUB, USETAX, USEDIM, USEORD FROM USE WHERE USEID IN (1, 20)",
                                            "SELECT ORDNO FROM ORD ORDER BY ORDID"}),
              (QStringList{"1|0|0|このデータは削除されています。", "1|0|0|このデータは削除されています。", "3"}));

    const QByteArray before = fixture::fileBytes(useFile());
    for (const qint64 key : {2, 1, 5, 21}) { // a call, deleted already, returned, a point share
        SCOPED_TRACE(key);
        EXPECT_EQ(DeleteHistoryOrder(systemFile(), useFile(), key).outcome, DeleteOrderOutcome::Refused);
    }
    EXPECT_EQ(fixture::fileBytes(useFile()), before);
}

// Order 10 earned customer 8 thirty points and shared ten with customer 9
// (not registered); each has spent most of them since. Deleting it would
// leave both below zero: it goes on only with the operator's consent to
// the balances it leaves, read in its own transaction, so points another
// counter spent after the question stop it again.
TEST_F(DayHistoryStoreTest, AnOrderWhosePointsWereSpentIsDeletedOnlyWithConsentToTheBalancesItLeaves)
{
    exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM) VALUES (8, '川上　実')");
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, DID, USENO, USENAM, USETAX, USEJUB, USEPOI, USEPOI2, USEC2) VALUES"
                    " (10, '2026/12/11', 10, 8, '川上　実', 600, 0, 30, 0, 1),"
                    " (11, '2026/12/11', 10, 9, '森　花', 0, NULL, 10, 0, 2),"
                    " (12, '2026/12/11', 11, 8, '川上　実', 500, 0, 0, 25, 1),"
                    " (13, '2026/12/11', 12, 9, '森　花', 100, 0, 0, 8, 1)");
    const QVector<BalanceLeft> left = {{8, "川上　実", -25}, {9, "森　花", -8}};
    const QByteArray before = fixture::fileBytes(useFile());

    DeleteOrderResult check = CheckHistoryOrderDelete(systemFile(), useFile(), 10);
    EXPECT_EQ(check.outcome, DeleteOrderOutcome::Overdrawn);
    EXPECT_EQ(check.balances, left);
    EXPECT_EQ(DeleteQuestion("10", check.overdrawn()),
              "この注文を削除すると、顧客（川上　実）のポイント残高が -25 ポイント、"
              "顧客（森　花）のポイント残高が -8 ポイントになります。削除しますか？");
    for (const QVector<BalanceLeft>& accepted : {QVector<BalanceLeft>{}, left.mid(0, 1), QVector<BalanceLeft>{{8, "", -24}, {9, "", -8}}})
        EXPECT_EQ(DeleteHistoryOrder(systemFile(), useFile(), 10, accepted).outcome, DeleteOrderOutcome::Overdrawn);
    EXPECT_EQ(fixture::fileBytes(useFile()), before);

    // Customer 8 spends five more on another counter after the question.
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, DID, USENO, USETAX, USEJUB, USEPOI, USEPOI2, USEC2)"
                    " VALUES (14, '2026/12/11', 13, 8, 100, 0, 0, 5, 1)");
    const DeleteOrderResult again = DeleteHistoryOrder(systemFile(), useFile(), 10, check.overdrawn());
    EXPECT_EQ(again.outcome, DeleteOrderOutcome::Overdrawn);
    EXPECT_EQ(again.overdrawn(), (QVector<BalanceLeft>{{8, "川上　実", -30}, {9, "森　花", -8}}));
    EXPECT_EQ(q("USE.dat", "SELECT USEJUB FROM USE WHERE USEID = 10").toInt(), 0);

    const DeleteOrderResult done = DeleteHistoryOrder(systemFile(), useFile(), 10, again.overdrawn());
    EXPECT_EQ(done.outcome, DeleteOrderOutcome::Deleted);
    EXPECT_EQ(done.shareRows, QList<qint64>{11});
    EXPECT_EQ(fixture::rowTexts(useFile(), {"SELECT USEJUB FROM USE WHERE USEID IN (10, 11) ORDER BY USEID"}),
              (QStringList{"1", "1"}));
}

// An order whose deletion leaves every balance at 0 or above gets the usual
// question.
TEST_F(DayHistoryStoreTest, TheUsualQuestionNamesTheSlip)
{
    const DeleteOrderResult check = CheckHistoryOrderDelete(systemFile(), useFile(), 1);
    EXPECT_EQ(check.outcome, DeleteOrderOutcome::Deleted);
    EXPECT_TRUE(check.overdrawn().isEmpty());
    EXPECT_EQ(DeleteQuestion("1", check.overdrawn()), "伝票番号1のオーダー詳細を削除してもよろしいですか？");
    EXPECT_EQ(q("USE.dat", "SELECT USEJUB FROM USE WHERE USEID = 1").toInt(), 0);
}

TEST_F(DayHistoryStoreTest, AnOlderOrderLogGainsTheBonusColumnOnce)
{
    exec("USE.dat", "ALTER TABLE USE DROP COLUMN USEBIR");
    const QString has = "SELECT COUNT(*) FROM pragma_table_info('USE') WHERE name = 'USEBIR'";
    ASSERT_EQ(q("USE.dat", has).toInt(), 0);
    for (int run = 0; run < 2; ++run) {
        db::Database d(useFile(), db::Mode::Shared);
        EnsureBonusColumn(d);
    }
    EXPECT_EQ(q("USE.dat", has).toInt(), 1);
    EXPECT_EQ(DeleteHistoryOrder(systemFile(), useFile(), 1).outcome, DeleteOrderOutcome::Deleted);
}

TEST_F(DayHistoryStoreTest, AFailedWriteLeavesTheFileAsItWas)
{
    const struct {
        const char* failing; // the statement the hook fails
        std::function<void()> write;
    } cases[] = {
        {"UPDATE USE", [this] { StoreHistoryGuests(useFile(), 3, 6); }},
        {"UPDATE USE", [this] { DeleteHistoryOrder(systemFile(), useFile(), 1); }},
        {"DELETE FROM ORD", [this] { DeleteHistoryOrder(systemFile(), useFile(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        const QByteArray before = fixture::fileBytes(useFile());
        const QString failing = c.failing;
        db::setWriteHook([failing](const QString& sql) {
            if (sql.contains(failing))
                throw db::Error("disk full");
        });
        EXPECT_THROW(c.write(), db::Error);
        db::setWriteHook({});
        EXPECT_EQ(fixture::fileBytes(useFile()), before);
    }
}

} // namespace
