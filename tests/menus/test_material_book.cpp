// The material book without widgets: groups, materials and recipe lines read
// as the materials screen shows them, and every write all or nothing.
#include "fixtures/Installation.h"
#include "menus/MaterialBook.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

class MaterialBookTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        // Two groups listed by name (スープ before 麺 in code order), three
        // materials, recipe lines of two menus; 中華麺 appears in both.
        exec("SYSTEM.dat",
             "INSERT INTO MATGROUP (MATID, MATNAM) VALUES (1, '麺'), (2, 'スープ');"
             "INSERT INTO MENUSTOCK (STID, STNAM, STGN, STAM, STMON, STUN) VALUES"
             " (1, '中華麺', 1, 30, 3000, '玉'), (2, '醤油ダレ', 2, 1.5, 1200, 'l'), (3, 'うどん麺', 1, 20, 2000, '玉');"
             "INSERT INTO MENUMAT (MMID, MMMENU, MMNAM, MMAM, MMUN) VALUES"
             " (1, '醤油ラーメン', '中華麺', 1, '玉'), (2, '醤油ラーメン', '醤油ダレ', 0.04, 'l'),"
             " (3, 'つけ麺', '中華麺', 1.5, '玉'), (4, '醤油ラーメン', '中華麺', 2, '玉');");
    }
    // A fresh installation with the rows above, for the next case.
    void fresh()
    {
        TearDown();
        SetUp();
    }
    QString system() const { return file("SYSTEM.dat"); }
    // Every stored row of the tables the book writes, one text a row.
    QStringList rowList() const
    {
        return fixture::rowTexts(system(), {"SELECT 'G', MATID, MATNAM FROM MATGROUP ORDER BY MATID",
                                            "SELECT 'M', STID, STNAM, STGN, STAM, STMON, STUN FROM MENUSTOCK ORDER BY STID",
                                            "SELECT 'R', MMID, MMMENU, MMNAM, MMAM, MMUN FROM MENUMAT ORDER BY MMID"});
    }
    static std::string text(const QStringList& l) { return l.join('\n').toStdString(); }
    std::string rows() const { return text(rowList()); }
    QByteArray bytes() const { return fixture::fileBytes(system()); }
};

TEST_F(MaterialBookTest, ReadsRowsInTheScreensOrderAsTheyAreShown)
{
    QStringList groups;
    for (const menus::MaterialGroup& g : menus::ReadMaterialGroups(system()))
        groups << g.id + ":" + g.name;
    EXPECT_EQ(text(groups), text({"2:スープ", "1:麺"}));

    QStringList materials;
    for (const menus::Material& m : menus::ReadMaterials(system()))
        materials << QStringList{m.id, m.name, m.groupId, m.amount, m.price, m.unit}.join('|');
    EXPECT_EQ(text(materials), text({"1|中華麺|1|30|3000|玉", "2|醤油ダレ|2|1.5|1200|l", "3|うどん麺|1|20|2000|玉"}));

    auto lines = [](const QVector<menus::RecipeRow>& rs) {
        QStringList out;
        for (const menus::RecipeRow& r : rs)
            out << QStringList{r.id, r.menu, r.material, r.amount, r.unit}.join('|');
        return out;
    };
    // A menu's recipe by material name, then key; the same material twice
    // stays two lines.
    EXPECT_EQ(text(lines(menus::ReadRecipe(system(), "醤油ラーメン"))), text({"1|醤油ラーメン|中華麺|1|玉", "4|醤油ラーメン|中華麺|2|玉", "2|醤油ラーメン|醤油ダレ|0.04|l"}));
    // The menus using a material by menu text, then key.
    EXPECT_EQ(text(lines(menus::ReadRecipesUsing(system(), "中華麺"))), text({"3|つけ麺|中華麺|1.5|玉", "1|醤油ラーメン|中華麺|1|玉", "4|醤油ラーメン|中華麺|2|玉"}));
    EXPECT_TRUE(menus::ReadRecipe(system(), "中華").isEmpty()); // exact text only

    exec("SYSTEM.dat", "UPDATE MENUGROUP SET MEGNAM = 'ラーメン', MEGCH = 1 WHERE MEGID = 1;"
                       "UPDATE MENU SET MENNAM = '醤油ラーメン', MENMON = 800, MENGRO = 'ラーメン' WHERE MENID = 1;");
    const QVector<menus::MenuCategory> categories = menus::ReadMenuCategories(system());
    ASSERT_FALSE(categories.isEmpty());
    EXPECT_EQ(QStringList({categories[0].id, categories[0].name, categories[0].kind}).join('|'), "1|ラーメン|1");
    const QVector<menus::MenuItem> items = menus::ReadMenus(system());
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(QStringList({items[1].id, items[1].name, items[1].group, items[1].price}).join('|'),
              "1|醤油ラーメン|ラーメン|800");
}

TEST_F(MaterialBookTest, AnEntryIsStoredOverOnlyWhenItNamesAMaterialOfAGroup)
{
    struct Case {
        const char* name;
        menus::MaterialEntry entry;
        qint64 groupId;             // the group the entry went into
        QStringList changedOrAdded; // rows differing from the fixture's
    } cases[] = {
        {"new group with a new material", {0, 0, true, "野菜", true, "ネギ", 1000, 800, "g"}, 3,
         {"G|3|野菜", "M|4|ネギ|3|1000|800|g"}},
        {"new material of a group", {1, 0, false, "麺", true, "太麺", 25, 2500, "玉"}, 1, {"M|4|太麺|1|25|2500|玉"}},
        {"a changed group name with no material makes a new group", {1, 0, true, "麺類", false, "", 0, 0, ""}, 3,
         {"G|3|麺類"}},
        {"group renamed and material rewritten in place", {1, 3, true, "麺類", true, "細うどん", 10, 900, "束"}, 1,
         {"G|1|麺類", "M|3|細うどん|1|10|900|束"}},
        {"material rewritten, group untouched", {2, 2, false, "x", true, "醤油ダレ", 2, 1500, "l"}, 2,
         {"M|2|醤油ダレ|2|2|1500|l"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const QStringList before = rowList();
        EXPECT_EQ(menus::SaveMaterial(system(), c.entry), c.groupId);
        const QStringList after = rowList();
        QStringList changed;
        for (const QString& r : after)
            if (!before.contains(r))
                changed << r;
        EXPECT_EQ(text(changed), text(c.changedOrAdded));
        EXPECT_EQ(after.size() - before.size(), c.entry.materialId ? 0 : c.changedOrAdded.size());
    }
}

TEST_F(MaterialBookTest, StoringOverAGoneMaterialWritesNothing)
{
    const std::string before = rows();
    EXPECT_THROW(menus::SaveMaterial(system(), {1, 99, true, "麺類", true, "太麺", 1, 1, "玉"}), db::Error);
    EXPECT_EQ(rows(), before); // the group rename is rolled back with it
    EXPECT_THROW(menus::SaveRecipe(system(), "醤油ラーメン", {{"メンマ", 20, "g"}}, {{1, 3}, {99, 1}}), db::Error);
    EXPECT_EQ(rows(), before);
}

TEST_F(MaterialBookTest, DeletesSayWhetherTheRowWasStill)
{
    EXPECT_TRUE(menus::DeleteGroup(system(), 1));
    EXPECT_EQ(fixture::query(system(), "SELECT group_concat(STNAM) FROM MENUSTOCK").toString(), "醤油ダレ");
    EXPECT_FALSE(menus::DeleteGroup(system(), 1));
    exec("SYSTEM.dat", "INSERT INTO MENUSTOCK (STID, STNAM, STGN) VALUES (7, '迷子', 5);");
    EXPECT_FALSE(menus::DeleteGroup(system(), 5)); // no group row, its materials go anyway
    EXPECT_EQ(fixture::query(system(), "SELECT COUNT(*) FROM MENUSTOCK WHERE STGN = 5").toInt(), 0);

    EXPECT_TRUE(menus::DeleteMaterial(system(), 2));
    EXPECT_FALSE(menus::DeleteMaterial(system(), 2));

    EXPECT_TRUE(menus::RecipeLineExists(system(), 3));
    EXPECT_TRUE(menus::DeleteRecipeLine(system(), 3));
    EXPECT_FALSE(menus::RecipeLineExists(system(), 3));
    EXPECT_FALSE(menus::DeleteRecipeLine(system(), 3));
}

TEST_F(MaterialBookTest, SavingARecipeAddsAndChangesLinesTogether)
{
    menus::SaveRecipe(system(), "醤油ラーメン>うどん", {{"うどん麺", 1, "玉"}, {"醤油ダレ", 0.05, "l"}}, {{2, 0.06}});
    EXPECT_EQ(text(rowList().mid(rowList().size() - 6)),
              text({"R|1|醤油ラーメン|中華麺|1|玉", "R|2|醤油ラーメン|醤油ダレ|0.06|l", "R|3|つけ麺|中華麺|1.5|玉",
                           "R|4|醤油ラーメン|中華麺|2|玉", "R|5|醤油ラーメン>うどん|うどん麺|1|玉",
                           "R|6|醤油ラーメン>うどん|醤油ダレ|0.05|l"}));
}

// A write that fails at any of its statements leaves the file byte for
// byte as it was; once no statement fails, the write is whole.
TEST_F(MaterialBookTest, AFailureAtAnyStatementLeavesTheFileAsItWas)
{
    struct Op {
        const char* name;
        std::function<void(const QString&)> run;
    } ops[] = {
        {"new group and material", [](const QString& f) { menus::SaveMaterial(f, {0, 0, true, "野菜", true, "ネギ", 1, 2, "g"}); }},
        {"stored over", [](const QString& f) { menus::SaveMaterial(f, {1, 3, true, "麺類", true, "細麺", 1, 2, "玉"}); }},
        {"group with its materials", [](const QString& f) { menus::DeleteGroup(f, 1); }},
        {"material", [](const QString& f) { menus::DeleteMaterial(f, 1); }},
        {"recipe", [](const QString& f) { menus::SaveRecipe(f, "つけ麺", {{"醤油ダレ", 0.1, "l"}, {"うどん麺", 1, "玉"}}, {{3, 2}, {1, 4}}); }},
        {"recipe line", [](const QString& f) { menus::DeleteRecipeLine(f, 4); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        fresh();
        const std::string rowsBefore = rows();
        // every operation writes through the hook
        EXPECT_GT(fixture::ExpectAllOrNothing(system(), [&] { op.run(system()); }), 0);
        EXPECT_NE(rows(), rowsBefore);
    }
}

} // namespace
