// The search dialog's searches on a kept connection: what other counters
// write between two searches is found, the kept connection holds no lock
// that stops them, and a changed data folder, a replaced file or a missing
// one are read as they are now, never through the old connection.
#include "customer_panel/CustomerFinder.h"
#include "fixtures/Installation.h"
#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

using namespace customerpanel;

namespace {

class CustomerFinderTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        exec("SYSTEM.dat", "INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSTEL1) VALUES"
                           " (1, '佐藤　花子', 'サトウハナコ', '0822111234'), (2, '鈴木　一郎', 'スズキイチロウ', '0822225678')");
    }
    static QStringList ids(const QVector<Customer>& found)
    {
        QStringList out;
        for (const Customer& c : found)
            out << c.id;
        return out;
    }
    // A copy of SYSTEM.dat in a folder of its own, its customers renamed.
    QString otherSystemFile(const QString& folderName, const QString& name) const
    {
        QDir(folder()).mkpath(folderName);
        const QString other = folder() + "/" + folderName + "/SYSTEM.dat";
        QFile::remove(other);
        EXPECT_TRUE(QFile::copy(file("SYSTEM.dat"), other));
        fixture::execSql(other, "UPDATE CUSTOMER SET CUSNAM = '" + name + "'");
        return other;
    }
    CustomerFinder finder;
};

TEST_F(CustomerFinderTest, AKeptConnectionFindsWhatAnotherCounterWroteAndStopsNoWriter)
{
    EXPECT_EQ(ids(finder.byPhone(file("SYSTEM.dat"), "0822")), (QStringList{"2", "1"}));
    ASSERT_TRUE(finder.connected());
    // Another counter adds a customer and changes one: the write is not
    // held up by the kept connection, and the next searches see it.
    db::Database other(file("SYSTEM.dat"), db::Mode::Shared);
    other.exec("INSERT INTO CUSTOMER (CUSID, CUSNAM, CUSNAK, CUSNAKFOLD, CUSTEL1)"
               " VALUES (3, '加藤　誠', 'カトウマコト', 'カトウマコト', '0822333444')");
    other.exec("UPDATE CUSTOMER SET CUSTEL1 = '0399990000' WHERE CUSID = 2");
    EXPECT_EQ(ids(finder.byPhone(file("SYSTEM.dat"), "0822")), (QStringList{"1", "3"}));
    EXPECT_EQ(ids(finder.byKana(file("SYSTEM.dat"), {true, std::nullopt, "カト"})), (QStringList{"3"}));
    // Between searches it holds no lock: a writer takes the file at once.
    db::Transaction t(other);
    other.exec("DELETE FROM CUSTOMER WHERE CUSID = 3");
    t.commit();
    EXPECT_TRUE(finder.connected());
}

TEST_F(CustomerFinderTest, AnotherPathOrAReplacedFileIsReadAsItIsNow)
{
    ASSERT_EQ(finder.byPhone(file("SYSTEM.dat"), "0822111234").value(0).name, "佐藤　花子");
    // The file at the path replaced by another (a restored backup).
    const QString backup = otherSystemFile("backup", "復元");
    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(file("SYSTEM.dat")).constData()), 0);
    EXPECT_EQ(finder.byPhone(file("SYSTEM.dat"), "0822111234").value(0).name, "復元");
    // Another data folder.
    const QString moved = otherSystemFile("moved", "移転先");
    EXPECT_EQ(finder.byPhone(moved, "0822111234").value(0).name, "移転先");
    EXPECT_EQ(finder.byPhone(file("SYSTEM.dat"), "0822111234").value(0).name, "復元");
    // Removed: the search fails, and nothing is read from the old file.
    ASSERT_TRUE(QFile::remove(file("SYSTEM.dat")));
    EXPECT_THROW(finder.byKana(file("SYSTEM.dat"), {true, std::nullopt, "サ"}), db::Error);
    EXPECT_FALSE(finder.connected());
}

} // namespace
