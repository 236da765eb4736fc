// The staff store without widgets: the registration screen's rows and
// categories, the employees the time clock and the month view look up, and
// the all-or-nothing save.
#include "fixtures/Installation.h"
#include "platform/db.h"
#include "staff/StaffList.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class StaffListTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Slots 1 to 15 of a new installation, three of them named; 1 and
        // 3 share a rank; 0 is no staff row of the screen.
        exec("SYSTEM.dat", "UPDATE ACC SET ACCORD = 5, ACCCLA = '社員', ACCNAM = '高橋', ACCTE1 = '0901',"
                           " ACCTE2 = '0902', ACCADD = 't@example.com', ACCMEM = '配達' WHERE ACCID = 3;"
                           "UPDATE ACC SET ACCORD = 5, ACCNAM = '佐々木' WHERE ACCID = 1;"
                           "UPDATE ACC SET ACCORD = 20, ACCNAM = '   ' WHERE ACCID = 2;"
                           "UPDATE ACC SET ACCNAM = '　' WHERE ACCID = 4;"
                           "INSERT INTO ACC (ACCID, ACCORD, ACCNAM) VALUES (0, 0, '管理');");
    }
    QString systemFile() const { return file("SYSTEM.dat"); }
    QByteArray fileHash() const
    {
        QFile f(systemFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    static QStringList codes(const QVector<staff::StaffRow>& rows)
    {
        QStringList out;
        for (const staff::StaffRow& r : rows)
            out << QString::number(r.code);
        return out;
    }
};

TEST_F(StaffListTest, RowsComeByRankThenCodeWithEveryField)
{
    const QVector<staff::StaffRow> rows = staff::StaffRows(systemFile());
    EXPECT_EQ(codes(rows).join(','), "4,1,3,5,6,7,8,9,10,11,12,13,14,15,2");
    const staff::StaffRow& t = rows[2];
    EXPECT_EQ(QStringList({QString::number(t.code), t.rank, t.category, t.name, t.phone1, t.phone2, t.mail, t.memo}),
              QStringList({"3", "5", "社員", "高橋", "0901", "0902", "t@example.com", "配達"}));
    EXPECT_EQ(staff::StaffCategories(systemFile()), QStringList({"店長", "社員", "アルバイト", "パート"}));
}

TEST_F(StaffListTest, AnEmployeeIsAStaffRowWithANameThatIsNotBlank)
{
    struct Case {
        qint64 code;
        const char* name; // nullptr: nobody
    } cases[] = {{3, "高橋"}, {0, "管理"}, {2, nullptr}, {5, nullptr}, {99, nullptr}, {4, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::optional<staff::Employee> e = staff::FindEmployee(systemFile(), c.code);
        ASSERT_EQ(e.has_value(), c.name != nullptr);
        if (e) {
            EXPECT_EQ(e->code, c.code);
            EXPECT_EQ(e->name, QString(c.name));
        }
    }
    QStringList named;
    for (const staff::Employee& e : staff::NamedEmployees(systemFile()))
        named << QString::number(e.code) + ":" + e.name;
    // By name as stored; a name of a full-width space only is blank.
    EXPECT_EQ(named, QStringList({"1:佐々木", "0:管理", "3:高橋"}));
}

TEST_F(StaffListTest, SaveWritesEachRowUnderItsOwnCode)
{
    QVector<staff::StaffRow> rows = staff::StaffRows(systemFile());
    // Ranks swapped on the screen: the rows keep their codes.
    rows[1].rank = "1";
    rows[0].rank = "5";
    rows[1].memo = "店長";
    rows[2].rank = "";
    rows[3].rank = "x";
    staff::SaveStaffRows(systemFile(), rows);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT ACCORD FROM ACC WHERE ACCID = 1").toLongLong(), 1);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT ACCMEM FROM ACC WHERE ACCID = 1").toString(), "店長");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT ACCORD FROM ACC WHERE ACCID = 4").toLongLong(), 5);
    // A rank is stored as a whole number, an empty one as nothing, any
    // other text as typed.
    EXPECT_EQ(q("SYSTEM.dat", "SELECT typeof(ACCORD) FROM ACC WHERE ACCID = 1").toString(), "integer");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT typeof(ACCORD) FROM ACC WHERE ACCID = 3").toString(), "null");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT ACCORD FROM ACC WHERE ACCID = 5").toString(), "x");
    EXPECT_EQ(q("SYSTEM.dat", "SELECT ACCNAM FROM ACC WHERE ACCID = 0").toString(), "管理");
    // Read back by rank: nothing first, text last.
    EXPECT_EQ(codes(staff::StaffRows(systemFile())).join(','), "3,1,4,6,7,8,9,10,11,12,13,14,15,2,5");
}

TEST_F(StaffListTest, AFailedSaveLeavesTheFileAsItWas)
{
    QVector<staff::StaffRow> rows = staff::StaffRows(systemFile());
    for (staff::StaffRow& r : rows)
        r.memo = "変更";
    const QByteArray before = fileHash();

    int writes = 0;
    db::setWriteHook([&](const QString&) {
        if (++writes == 3)
            throw db::Error("disk full");
    });
    EXPECT_THROW(staff::SaveStaffRows(systemFile(), rows), db::Error);
    db::setWriteHook({});
    EXPECT_EQ(fileHash(), before);

    // A row deleted meanwhile fails the save before anything is stored.
    exec("SYSTEM.dat", "DELETE FROM ACC WHERE ACCID = 2");
    const QByteArray withoutRow = fileHash();
    EXPECT_THROW(staff::SaveStaffRows(systemFile(), rows), db::Error);
    EXPECT_EQ(fileHash(), withoutRow);
    EXPECT_EQ(q("SYSTEM.dat", "SELECT COUNT(*) FROM ACC WHERE ACCMEM = '変更'").toInt(), 0);
}

} // namespace
