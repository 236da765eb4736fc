// The address book without widgets: the address master's levels, and the
// prefecture and city lists read in their display order and written all or
// nothing.
#include "customers/AddressBook.h"
#include "fixtures/Installation.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh installation; exec writes SQL into one of its files and file gives
// that file's path.
class AddressBookTest : public fixture::InstallationTest {};

// Six rows each trip one rule: a blank ward, a blank town, a zero YUUORD1, a zero YUUORD2 and a
// zero YUUORD3 keep a row out of that level only, and equal values at a level are listed once.
TEST_F(AddressBookTest, BlankTownsAndZeroNumbersAreNotListed)
{
    // Tracing level 4 under 北区/本町/1: YUUORD2 is 0, 2 and 2 in the three matching rows, so only "2"
    // is listed. At level 5 under 北区/本町/1/2, YUUORD3 0 is dropped and only "7" is left.
    exec("MAIL.dat", "INSERT INTO MAILNO (YUUSIKU, YUUTYO, YUUORD1, YUUORD2, YUUORD3) VALUES"
                     " ('北区', '本町', 1, 0, 0), ('北区', ' ', 2, 1, 1), ('北区', '本町', 0, 3, 3),"
                     " (' ', '南町', 1, 1, 1), ('北区', '本町', 1, 2, 0), ('北区', '本町', 1, 2, 7)");
    const QString mail = file("MAIL.dat");
    // Keeps only the value of each listed entry, in the order ListLevel returns them.
    auto values = [&](int level, const addressbook::ChosenParts& c) {
        QStringList v;
        for (const auto& x : addressbook::ListLevel(mail, level, c))
            v << x.value;
        return v;
    };
    EXPECT_EQ(values(1, {}), QStringList{"北区"});
    EXPECT_EQ(values(2, {"北区", "", "", ""}), QStringList{"本町"});
    EXPECT_EQ(values(3, {"北区", "本町", "", ""}), QStringList{"1"});
    EXPECT_EQ(values(4, {"北区", "本町", "1", ""}), QStringList{"2"});
    EXPECT_EQ(values(5, {"北区", "本町", "1", "2"}), QStringList{"7"});
    // A town with a quote is a value like any other.
    EXPECT_TRUE(values(2, {"O'Hara", "", "", ""}).isEmpty());
    // The expectations show that a third part ending in 丁目 runs straight into the fourth, while a
    // bare number is followed by a hyphen; the chosen value goes last after a hyphen.
    EXPECT_EQ(addressbook::ComposeAddress(5, {"北区", "本町", "1丁目", "5"}, "3"), "北区本町1丁目5-3");
    EXPECT_EQ(addressbook::ComposeAddress(5, {"北区", "本町", "5", "3"}, "2"), "北区本町5-3-2");
}

// ---------------------------------------------------------------- prefectures and cities

class AreaListsTest : public fixture::InstallationTest {
protected:
    // Every test, and every case after fresh(), starts from exactly these KEN and SIKU rows in the
    // installation's MAIL.dat.
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Four prefectures (key 0 is never listed; 秋田県 and 山形県 share an
        // order), the cities of two of them, one filed under a name with
        // a blank in front. The key counter starts over from the highest key.
        exec("MAIL.dat", "DELETE FROM KEN; DELETE FROM SIKU;"
                         "INSERT INTO KEN (KENID, KENNAM, KENORD) VALUES"
                         " (0, '見本', 0), (1, '宮城県', 3), (2, '山形県', 2), (3, '秋田県', 2), (4, 'O''Hara県', 1);"
                         "INSERT INTO SIKU (ID, YUUKEN, YUUSIKU, YORD) VALUES"
                         " (1, '宮城県', '仙台市青葉区', 2), (2, '宮城県', '石巻市', 1), (3, 'O''Hara県', '港市', 5),"
                         " (4, '宮城県', '富谷市', 1), (5, ' 宮城県', '名取市', 0);"
                         "DELETE FROM sqlite_sequence WHERE name = 'KEN';");
    }
    // Rebuilds the installation and its rows, so each loop case starts from SetUp's rows rather
    // than the previous case's changes.
    void fresh()
    {
        TearDown();
        SetUp();
    }
    QString mail() const { return file("MAIL.dat"); }
    // Joins id, name and order with '|' so whole lists compare in one EXPECT_EQ, order included.
    static QStringList texts(const QVector<addressbook::AreaRow>& rows)
    {
        QStringList out;
        for (const addressbook::AreaRow& r : rows)
            out << r.id + "|" + r.name + "|" + r.order;
        return out;
    }
    // Every stored row of both lists, one text a row.
    QStringList rowList() const
    {
        // The 'K' and 'S' prefixes keep rows of the two tables apart, and ordering by key keeps
        // the list stable for before/after comparison.
        return fixture::rowTexts(mail(), {"SELECT 'K', KENID, KENNAM, KENORD FROM KEN ORDER BY KENID",
                                          "SELECT 'S', ID, YUUKEN, YUUSIKU, YORD FROM SIKU ORDER BY ID"});
    }
    // Raw file contents, for the byte-for-byte check after a failed write.
    QByteArray bytes() const { return fixture::fileBytes(mail()); }
};

// Sorting by order, then by key: O'Hara県 (1), then 山形県 (key 2) before 秋田県 (key 3) at order 2, then
// 宮城県 (3). The 宮城県 cities run 石巻市 (1, key 2), 富谷市 (1, key 4), 仙台市青葉区 (2); 名取市 is filed under "
// 宮城県" and is left out.
TEST_F(AreaListsTest, ListsAreReadByDisplayOrderThenKey)
{
    EXPECT_EQ(texts(addressbook::ListPrefectures(mail())),
              (QStringList{"4|O'Hara県|1", "2|山形県|2", "3|秋田県|2", "1|宮城県|3"}));
    EXPECT_EQ(texts(addressbook::ListCities(mail(), "宮城県")),
              (QStringList{"2|石巻市|1", "4|富谷市|1", "1|仙台市青葉区|2"}));
    EXPECT_EQ(texts(addressbook::ListCities(mail(), "O'Hara県")), QStringList{"3|港市|5"});
    EXPECT_TRUE(addressbook::ListCities(mail(), "宮城").isEmpty()); // the exact name only
    EXPECT_TRUE(addressbook::ListCities(mail(), "山形県").isEmpty());
}

// Each case runs one write on fresh rows, checks its returned flag, and diffs the stored rows.
TEST_F(AreaListsTest, WritesChangeOnlyTheirRowAndSayWhetherItWasStill)
{
    struct Case {
        const char* name;
        // AddPrefecture's result is not used; its lambda reports true by hand.
        std::function<bool(const QString&)> write;
        bool result;
        QStringList changedOrAdded; // rows differing from the fixture's
        QStringList gone;           // fixture rows no longer stored
    } cases[] = {
        {"a prefecture added as given, numbered next",
         [](const QString& f) { addressbook::AddPrefecture(f, " 岩手県 ", 0); return true; }, true,
         {"K|5| 岩手県 |0"}, {}},
        {"a prefecture renamed and reordered, its cities untouched",
         [](const QString& f) { return addressbook::UpdatePrefecture(f, 1, "みやぎ", 9); }, true,
         {"K|1|みやぎ|9"}, {"K|1|宮城県|3"}},
        {"a gone prefecture is not renamed",
         [](const QString& f) { return addressbook::UpdatePrefecture(f, 9, "みやぎ", 9); }, false, {}, {}},
        {"a prefecture deleted, its cities stay",
         [](const QString& f) { return addressbook::DeletePrefecture(f, 1); }, true, {}, {"K|1|宮城県|3"}},
        {"a gone prefecture is not deleted", [](const QString& f) { return addressbook::DeletePrefecture(f, 9); },
         false, {}, {}},
        {"a city reordered", [](const QString& f) { return addressbook::SetCityOrder(f, 1, 0); }, true,
         {"S|1|宮城県|仙台市青葉区|0"}, {"S|1|宮城県|仙台市青葉区|2"}},
        {"a gone city is not reordered", [](const QString& f) { return addressbook::SetCityOrder(f, 9, 0); }, false,
         {}, {}},
    };
    // A rename shows as one changed row plus one gone row, while a delete shows only a gone row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const QStringList before = rowList();
        EXPECT_EQ(c.write(mail()), c.result);
        const QStringList after = rowList();
        QStringList changed, gone;
        for (const QString& r : after)
            if (!before.contains(r))
                changed << r;
        for (const QString& r : before)
            if (!after.contains(r))
                gone << r;
        EXPECT_EQ(changed, c.changedOrAdded);
        EXPECT_EQ(gone, c.gone);
    }
    // Checked on fresh rows, where keys 1 to 4 exist.
    fresh();
    EXPECT_TRUE(addressbook::PrefectureExists(mail(), 3));
    EXPECT_FALSE(addressbook::PrefectureExists(mail(), 9));
}

// A write that fails leaves the file byte for byte as it was; once nothing
// fails, the write is done.
TEST_F(AreaListsTest, AFailedWriteLeavesTheFileAsItWas)
{
    // Each operation, run on fresh rows without a hook, would change at least one stored row.
    struct Op {
        const char* name;
        std::function<void(const QString&)> run;
    } ops[] = {
        {"add a prefecture", [](const QString& f) { addressbook::AddPrefecture(f, "岩手県", 4); }},
        {"rename a prefecture", [](const QString& f) { addressbook::UpdatePrefecture(f, 2, "やまがた", 7); }},
        {"delete a prefecture", [](const QString& f) { addressbook::DeletePrefecture(f, 3); }},
        {"reorder a city", [](const QString& f) { addressbook::SetCityOrder(f, 4, 8); }},
    };
    // The hook throws on the first write; then the file bytes, the absence of a journal, and a
    // successful second run are checked.
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        fresh();
        const QByteArray before = bytes();
        const QStringList rowsBefore = rowList();
        int writes = 0;
        // Counts the writes before throwing, so the test can show the failure came from the hook
        // and not from elsewhere.
        db::setWriteHook([&](const QString&) {
            ++writes;
            throw db::Error("disk full");
        });
        EXPECT_THROW(op.run(mail()), db::Error);
        // Cleared before the rerun below, which would otherwise throw again.
        db::setWriteHook({});
        EXPECT_EQ(writes, 1); // the write goes through the hook
        EXPECT_TRUE(bytes() == before);
        // SQLite keeps its rollback journal beside the database under this suffix, so a leftover
        // one would mean the write was left half done.
        EXPECT_FALSE(QFile::exists(mail() + "-journal"));
        op.run(mail());
        // Without this check, a write that changed nothing would also leave the bytes unchanged
        // and pass.
        EXPECT_NE(rowList(), rowsBefore);
    }
}

} // namespace
