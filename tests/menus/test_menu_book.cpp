// The menu book without widgets: categories, item slots and modifiers read as
// the registration screens show them, and each save rewriting its rows, all
// of them or none.
#include "fixtures/Installation.h"
#include "menus/MenuBook.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

class MenuBookTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Two named categories (the second without a kind), a row of key 0
        // the screen never shows, two slots of category 1 (one without a
        // colour) and two modifiers, one coloured.
        exec("SYSTEM.dat",
             "INSERT INTO MENUGROUP (MEGID, MEGNAM, MEGCH, MEGORD) VALUES (0, '隠し', 1, 0);"
             "UPDATE MENUGROUP SET MEGNAM = 'ラーメン', MEGCH = 1 WHERE MEGID = 1;"
             "UPDATE MENUGROUP SET MEGNAM = 'つけ麺', MEGCH = NULL WHERE MEGID = 2;"
             "UPDATE MENU SET MENNAM = '醤油つけ麺', MENMON = 900, MENCOL = 255 WHERE MENID = 25;"
             "UPDATE MENU SET MENNAM = '味噌つけ麺', MENMON = 950 WHERE MENID = 26;"
             "UPDATE MESGROUP SET MESNAM = '太麺', MESCOL = 65280 WHERE MESID = 1;"
             "UPDATE MESGROUP SET MESNAM = 'ネギ抜き' WHERE MESID = 4;");
    }
    void fresh()
    {
        TearDown();
        SetUp();
    }
    QString system() const { return file("SYSTEM.dat"); }
    // Every stored row of the tables the book writes, with the stored type
    // of each number, one text a row.
    QStringList rowList() const
    {
        return fixture::rowTexts(
            system(),
            {"SELECT 'G', MEGID, MEGNAM, MEGCH, typeof(MEGCH), MEGORD FROM MENUGROUP ORDER BY MEGID",
             "SELECT 'S', MENID, MENGN, MENNAM, MENMON, typeof(MENMON), MENCOL, typeof(MENCOL), MENGRO, MENORD,"
             " typeof(MENORD) FROM MENU ORDER BY MENID",
             "SELECT 'M', MESID, MESNAM, MESCOL, typeof(MESCOL), MESORD, typeof(MESORD) FROM MESGROUP ORDER BY MESID"});
    }
    static std::string text(const QStringList& l) { return l.join('\n').toStdString(); }
    std::string rows() const { return text(rowList()); }
    QByteArray bytes() const { return fixture::fileBytes(system()); }
};

TEST_F(MenuBookTest, ReadsRowsInKeyOrderAsTheScreensShowThem)
{
    QStringList categories;
    for (const menus::Category& c : menus::ReadCategories(system()))
        categories << QStringList{c.id, c.name, c.kind}.join('|');
    // Key 0 is left out; a category without a kind reads empty.
    EXPECT_EQ(text(categories), text({"1|ラーメン|1", "2|つけ麺|", "3||0", "4||0", "5||0"}));

    const QVector<menus::MenuSlot> items = menus::ReadMenuSlots(system(), 1);
    ASSERT_EQ(items.size(), 25);
    QStringList firstSlots;
    for (int k = 0; k < 3; ++k)
        firstSlots << QStringList{items[k].id, items[k].name, items[k].colour, items[k].price}.join('|');
    EXPECT_EQ(text(firstSlots), text({"25|醤油つけ麺|255|900", "26|味噌つけ麺||950", "27|||0"}));
    EXPECT_EQ(items[24].id, "49");
    EXPECT_TRUE(menus::ReadMenuSlots(system(), 5).isEmpty());

    exec("SYSTEM.dat", "INSERT INTO MESGROUP (MESID, MESNAM, MESCOL, MESORD) VALUES (11, '十一', 255, 0)");
    QStringList modifiers;
    for (const menus::Modifier& m : menus::ReadModifiers(system()))
        modifiers << QStringList{m.id, m.name, m.colour}.join('|');
    ASSERT_EQ(modifiers.size(), 11);
    EXPECT_EQ(text(modifiers.mid(0, 4)), text({"1|太麺|65280", "2||", "3||", "4|ネギ抜き|"}));
    EXPECT_EQ(modifiers[10], "11|十一|255");
}

// The order screen's category buttons follow MEGORD, not the key; the row
// of key 0 stays hidden there too.
TEST_F(MenuBookTest, TheOrderScreenReadsCategoriesInButtonOrder)
{
    exec("SYSTEM.dat", "UPDATE MENUGROUP SET MEGORD = 6 - MEGID WHERE MEGID >= 1");
    QStringList categories;
    for (const menus::Category& c : menus::ReadCategoriesInButtonOrder(system()))
        categories << QStringList{c.id, c.name, c.kind}.join('|');
    EXPECT_EQ(text(categories), text({"5||0", "4||0", "3||0", "2|つけ麺|", "1|ラーメン|1"}));
    // The registration screen keeps the key order.
    EXPECT_EQ(menus::ReadCategories(system()).value(0).id, "1");
}

TEST_F(MenuBookTest, EachSaveRewritesItsRowsAndNothingElse)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> save;
        QStringList changed; // rows differing from the fixture's, as they now are
    } cases[] = {
        {"category", [](const QString& f) { menus::SaveCategories(f, {{2, "つけめん", 2}}); },
         {"G|2|つけめん|2|integer|2"}},
        {"category cleared", [](const QString& f) { menus::SaveCategories(f, {{1, "", 0}}); }, {"G|1||0|integer|1"}},
        {"two categories", [](const QString& f) { menus::SaveCategories(f, {{1, "", 0}, {4, "丼", 2}}); },
         {"G|1||0|integer|1", "G|4|丼|2|integer|4"}},
        {"item slot", [](const QString& f) { menus::SaveMenuSlots(f, {{26, "塩つけ麺", "つけ麺", 1200, 1, -2147483633}}); },
         {"S|26|1|塩つけ麺|1200|integer|-2147483633|integer|つけ麺|1|integer"}},
        {"item slots",
         [](const QString& f) {
             menus::SaveMenuSlots(f, {{25, "醤油", "つけ麺", 800, 0, 255}, {49, "", "つけ麺", 0, 24, 65280}});
         },
         {"S|25|1|醤油|800|integer|255|integer|つけ麺|0|integer", "S|49|1||0|integer|65280|integer|つけ麺|24|integer"}},
        {"modifier", [](const QString& f) { menus::SaveModifier(f, 4, "ネギ多め", 128); },
         {"M|4|ネギ多め|128|integer|0|integer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const QStringList before = rowList();
        c.save(system());
        const QStringList after = rowList();
        ASSERT_EQ(after.size(), before.size());
        QStringList changed;
        for (const QString& r : after)
            if (!before.contains(r))
                changed << r;
        EXPECT_EQ(text(changed), text(c.changed));
    }
}

// A save naming a row that is gone, or that fails at any of its writes,
// leaves the file byte for byte as it was: the rows written before are
// taken back with it.
TEST_F(MenuBookTest, ASaveThatFailsLeavesTheFileAsItWas)
{
    struct Op {
        const char* name;
        std::function<void(const QString&, const QVector<qint64>& ids)> run;
        QVector<qint64> stored;
        qint64 goneId;
    } ops[] = {
        {"categories",
         [](const QString& f, const QVector<qint64>& ids) {
             QVector<menus::CategoryEntry> entries;
             for (qint64 id : ids)
                 entries.append({id, "麺", 1});
             menus::SaveCategories(f, entries);
         },
         {3, 4, 5}, 6},
        {"item slots",
         [](const QString& f, const QVector<qint64>& ids) {
             QVector<menus::SlotEntry> entries;
             for (qint64 id : ids)
                 entries.append({id, "餃子", "サイド", 300, int(id % 25), 255});
             menus::SaveMenuSlots(f, entries);
         },
         {75, 76, 77}, 125},
        {"modifier", [](const QString& f, const QVector<qint64>& ids) { menus::SaveModifier(f, ids[0], "大盛", 255); },
         {5}, 11},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        fresh();
        const QByteArray before = bytes();
        const std::string rowsBefore = rows();

        EXPECT_THROW(op.run(system(), op.stored.mid(0, op.stored.size() - 1) + QVector<qint64>{op.goneId}), db::Error);
        EXPECT_TRUE(bytes() == before);

        // Each write of the save in turn fails.
        for (int failing = 0; failing < op.stored.size(); ++failing) {
            SCOPED_TRACE(failing);
            int writes = 0;
            db::setWriteHook([&](const QString&) {
                if (writes++ == failing)
                    throw db::Error("disk full");
            });
            EXPECT_THROW(op.run(system(), op.stored), db::Error);
            db::setWriteHook({});
            EXPECT_EQ(writes, failing + 1); // the save writes through the hook
            EXPECT_TRUE(bytes() == before);
            EXPECT_FALSE(QFile::exists(system() + "-journal"));
        }

        op.run(system(), op.stored);
        EXPECT_NE(rows(), rowsBefore);
    }
}

} // namespace
