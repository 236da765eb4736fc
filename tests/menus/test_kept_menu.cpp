// The menu kept from read to read: read again exactly when the file changed
// (a save committed on any connection, by this program or another), never
// when it did not, even while another counter holds the file; a file put in
// the place of the one read is read, whatever its stamp.
#include "fixtures/Installation.h"
#include "menus/KeptMenu.h"
#include "platform/db.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kSides = 3; // the sample shop's side dishes: slot 1 is ライス 150

class KeptMenuTest : public fixture::SampleShopTest {
protected:
    QString system() const { return file("SYSTEM.dat"); }
    // Slot 1 of the side dishes as a menu holds it: "name price".
    static QString rice(const menus::MenuSnapshot& menu)
    {
        const QVector<menus::MenuSlot> sides = menu.slotsOf(kSides);
        return sides.size() > 1 ? sides[1].name + " " + sides[1].price : QString();
    }
    // A connection of another counter holding the file for writing, with a
    // change of its own under way.
    std::unique_ptr<db::Database> holdSystem() const
    {
        auto holder = std::make_unique<db::Database>(system(), db::Mode::Shared);
        holder->exec("BEGIN EXCLUSIVE");
        holder->exec("UPDATE MENU SET MENNAM = '焼餃子' WHERE MENID = 75");
        return holder;
    }

    menus::KeptMenu kept;
};

// Unchanged since it was read, the file is not read again: held by another
// counter, it gives the menu kept at once, as a read of the rows would fail.
TEST_F(KeptMenuTest, AFileUnchangedSinceTheReadGivesTheMenuKeptEvenWhileHeld)
{
    const menus::MenuSnapshot first = kept.read(system(), db::Wait::No);
    ASSERT_EQ(rice(first), "ライス 150");
    ASSERT_EQ(first.categories.size(), 5);
    const auto holder = holdSystem();
    std::optional<menus::MenuSnapshot> again;
    ASSERT_NO_THROW(again = kept.read(system(), db::Wait::No));
    EXPECT_EQ(rice(*again), "ライス 150");
    EXPECT_EQ(again->categories.size(), 5);
    EXPECT_EQ(again->modifiers.size(), first.modifiers.size());
}

// A save committed since the last read, however it was made, is read at the
// next read; held after the save, the file is not waited for (busy at once)
// and the menu read before stays to be shown, until the file is let go.
TEST_F(KeptMenuTest, ASaveCommittedSinceIsReadAtTheNextRead)
{
    const QString save = "UPDATE MENU SET MENNAM = '大ライス', MENMON = 200 WHERE MENID = 76";
    const QString undo = "UPDATE MENU SET MENNAM = 'ライス', MENMON = 150 WHERE MENID = 76";
    const struct {
        const char* what;
        std::function<void(const QString& sql)> commit;
    } savers[] = {
        {"a connection of this program", [this](const QString& sql) { exec("SYSTEM.dat", sql); }},
        {"another program",
         [this](const QString& sql) {
             QProcess shell;
             shell.start("sqlite3", {system(), sql});
             ASSERT_TRUE(shell.waitForFinished(30000));
             ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
         }},
        // The same size, and the modification time put back: a check of the
        // time and size would take the file for unchanged.
        {"a save that leaves the file's time and size as they were",
         [this](const QString& sql) {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(system()).constData(), &before), 0);
             exec("SYSTEM.dat", sql);
             ASSERT_EQ(QFileInfo(system()).size(), before.st_size);
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(system()).constData(), times, 0), 0);
         }},
    };
    for (const auto& s : savers) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(rice(kept.read(system(), db::Wait::No)), "ライス 150");
        ASSERT_NO_FATAL_FAILURE(s.commit(save));
        EXPECT_EQ(rice(kept.read(system(), db::Wait::No)), "大ライス 200");

        ASSERT_NO_FATAL_FAILURE(s.commit(undo));
        auto holder = holdSystem();
        try {
            (void)kept.read(system(), db::Wait::No);
            ADD_FAILURE() << "a file saved since was not read again";
        } catch (const db::Error& e) {
            EXPECT_TRUE(db::isBusy(e)) << e.what();
        }
        ASSERT_TRUE(kept.last(system()));
        EXPECT_EQ(rice(*kept.last(system())), "大ライス 200");
        holder.reset();
        EXPECT_EQ(rice(kept.read(system(), db::Wait::No)), "ライス 150");
    }
}

// A backup put back in the file's place (another file at the path), even
// one whose header stamp is the stamp of the file read, is read; the menu
// of one folder's file is never another folder's.
TEST_F(KeptMenuTest, AnotherFileAtThePathOrAnotherPathIsReadFromItsOwnRows)
{
    ASSERT_EQ(rice(kept.read(system(), db::Wait::No)), "ライス 150");
    // One save each from the same header: the same stamp, other rows.
    const QString backup = file("SYSTEM.backup");
    ASSERT_TRUE(QFile::copy(system(), backup));
    exec("SYSTEM.dat", "UPDATE MENU SET MENMON = 160 WHERE MENID = 76");
    fixture::execSql(backup, "UPDATE MENU SET MENMON = 170 WHERE MENID = 76");
    ASSERT_EQ(rice(kept.read(system(), db::Wait::No)), "ライス 160");
    ASSERT_EQ(fixture::fileBytes(system()).mid(24, 16), fixture::fileBytes(backup).mid(24, 16));
    ASSERT_EQ(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(system()).constData()), 0);
    EXPECT_EQ(rice(kept.read(system(), db::Wait::No)), "ライス 170");

    const QString other = file("other.dat");
    ASSERT_TRUE(QFile::copy(system(), other));
    fixture::execSql(other, "UPDATE MENU SET MENMON = 180 WHERE MENID = 76");
    EXPECT_EQ(rice(kept.read(other, db::Wait::No)), "ライス 180");
    EXPECT_FALSE(kept.last(system()));
    EXPECT_EQ(rice(kept.read(system(), db::Wait::No)), "ライス 170");
}

} // namespace
