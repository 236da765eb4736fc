// Recipe expansion: ordered menus matched to recipe lines by exact menu text,
// the use of each line, and the per-material totals summed exactly and
// rounded once.
#include "fixtures/Installation.h"
#include "menus/RecipeExpansion.h"
#include "shared/DataFiles.h"
#include "shared/FieldText.h"
#include "platform/db.h"
#include <QStringList>
#include "shared/Numbers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using recipes::MaterialTotal;
using recipes::OrderedMenu;
using recipes::RecipeLine;

namespace {

// A small shop: a noodle dish with a plain recipe and one for its udon
// variant, a topping, and a side.
const QVector<RecipeLine> kRecipe = {
    {"醤油ラーメン", "中華麺", 1, "玉"},
    {"醤油ラーメン", "スープ", 300, "ml"},
    {"醤油ラーメン>うどん", "うどん麺", 1, "玉"},
    {"醤油ラーメン>うどん", "スープ", 250, "ml"},
    {"味玉", "玉子", 1, "個"},
    {"チャーシュー", "豚肩ロース", 0.5, "kg"},
    {"餃子", "餃子", 6, "個"},
};

struct Case {
    const char* name;
    QVector<OrderedMenu> orders;
    QVector<MaterialTotal> totals;
    int uses; // number of matched recipe lines
};

class ExpansionTable : public ::testing::TestWithParam<Case> {};

TEST_P(ExpansionTable, TotalsPerMaterial)
{
    const Case& c = GetParam();
    const recipes::Expansion e = recipes::Expand(c.orders, kRecipe);
    EXPECT_EQ(e.uses.size(), c.uses);
    ASSERT_EQ(e.totals.size(), c.totals.size());
    for (int i = 0; i < c.totals.size(); ++i) {
        EXPECT_EQ(e.totals[i].material, c.totals[i].material) << i;
        EXPECT_EQ(e.totals[i].used, c.totals[i].used) << c.totals[i].material.toStdString();
        EXPECT_EQ(e.totals[i].unit, c.totals[i].unit) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ExpansionTable,
    ::testing::Values(
        Case{"plain dish", {{"醤油ラーメン", 2}}, {{"中華麺", 2, "玉"}, {"スープ", 600, "ml"}}, 2},
        // The variant takes its own lines only, not those of the plain dish.
        Case{"variant", {{"醤油ラーメン>うどん", 3}}, {{"うどん麺", 3, "玉"}, {"スープ", 750, "ml"}}, 2},
        Case{"dish, variant and toppings",
             {{"醤油ラーメン", 1}, {"醤油ラーメン>うどん", 1}, {"味玉", 2}, {"チャーシュー", 1}},
             {{"中華麺", 1, "玉"}, {"スープ", 550, "ml"}, {"うどん麺", 1, "玉"}, {"玉子", 2, "個"},
              {"豚肩ロース", 0, "kg"}},
             6},
        // A menu without recipe lines, a variant nobody wrote a recipe for,
        // and a modifier line use nothing.
        Case{"no recipe", {{"ライス", 4}, {"醤油ラーメン>そば", 1}, {"ネギ抜き", 1}}, {}, 0},
        // Matching is by exact text: blanks or a different variant spelling
        // do not match.
        Case{"exact text", {{"醤油ラーメン ", 1}, {"醤油ラーメン>めん無し", 1}}, {}, 0},
        // 0.5 x 3 = 1.5 and 0.5 x 5 = 2.5 make 4.
        Case{"one rounding of the sum", {{"チャーシュー", 3}, {"チャーシュー", 5}}, {{"豚肩ロース", 4, "kg"}}, 2},
        // Halves are kept until the end: 0.5 + 0.5 is 1, ten halves are 5.
        Case{"halves add up", {{"チャーシュー", 1}, {"チャーシュー", 1}}, {{"豚肩ロース", 1, "kg"}}, 2},
        Case{"ten halves",
             QVector<OrderedMenu>(10, OrderedMenu{"チャーシュー", 1}),
             {{"豚肩ロース", 5, "kg"}},
             10},
        // A sum ending in a half goes to the even neighbour.
        Case{"half to even at the end", {{"チャーシュー", 1}, {"チャーシュー", 4}}, {{"豚肩ロース", 2, "kg"}}, 2},
        Case{"nothing ordered", {}, {}, 0}),
    [](const ::testing::TestParamInfo<Case>& info) {
        QString n = QString::fromUtf8(info.param.name);
        n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return n.toStdString();
    });

TEST(RecipeExpansion, OneMaterialInTwoUnitsTakesTheFirstUnitAndAddsThePlainNumbers)
{
    const QVector<RecipeLine> recipe = {{"A", "肉", 200, "g"}, {"B", "肉", 1, "kg"}};
    const recipes::Expansion e = recipes::Expand({{"A", 1}, {"B", 1}}, recipe);
    ASSERT_EQ(e.totals.size(), 1);
    EXPECT_EQ(e.totals[0].used, 201);
    EXPECT_EQ(e.totals[0].unit, "g");
    EXPECT_EQ(e.usedOf("肉"), 201);
    EXPECT_EQ(e.usedOf("野菜"), 0);
}

TEST(RecipeExpansion, ProductsKeepFifteenSignificantDigits)
{
    // 0.35 x 10 is 3.4999999999999996 in binary; as 15 digits it is 3.5,
    // which rounds to 4.
    const recipes::Expansion e = recipes::Expand({{"A", 10}}, {{"A", "塩", 0.35, "g"}});
    ASSERT_EQ(e.uses.size(), 1);
    EXPECT_DOUBLE_EQ(e.uses[0].used, 3.5);
    EXPECT_EQ(e.uses[0].quantity, 10);
    EXPECT_EQ(e.totals[0].used, 4);
}

TEST(RecipeExpansion, UsesFollowOrderThenRecipeOrder)
{
    const recipes::Expansion e = recipes::Expand({{"餃子", 2}, {"醤油ラーメン", 1}}, kRecipe);
    ASSERT_EQ(e.uses.size(), 3);
    EXPECT_EQ(e.uses[0].menu, "餃子");
    EXPECT_EQ(e.uses[0].used, 12);
    EXPECT_EQ(e.uses[1].material, "中華麺");
    EXPECT_EQ(e.uses[2].material, "スープ");
    EXPECT_EQ(e.totals[0].material, "餃子");
}

TEST(RecipeExpansion, MenuTextJoinsTheTrimmedMenuAndVariant)
{
    EXPECT_EQ(recipes::MenuText(" 醤油ラーメン ", " うどん"), "醤油ラーメン>うどん");
    EXPECT_EQ(recipes::MenuText("醤油ラーメン", "  "), "醤油ラーメン");
    EXPECT_EQ(recipes::MenuText("醤油ラーメン"), "醤油ラーメン");
    EXPECT_EQ(recipes::NoodleVariants(), (QStringList{"そば", "うどん", "麺無し", "ピリ辛麺"}));
}

// ---------------------------------------------------------------- reading MENUMAT

class RecipeLinesTest : public fixture::SampleShopTest {};

TEST_F(RecipeLinesTest, ReadsTheStoredLinesAndExpandsTheSampleDay)
{
    db::Database system(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    const QVector<RecipeLine> lines = recipes::ReadRecipeLines(system);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].menu, "醤油ラーメン");
    EXPECT_EQ(lines[0].material, "中華麺");

    // The sample day's order lines, totalled per menu text as the stock book
    // and the material totals count them.
    QVector<OrderedMenu> orders;
    db::Database use(Module1::DataFile("USE.dat"), db::Mode::ReadOnly);
    db::Recordset rs(use, "SELECT ORDMEN, SUM(ORDNU) AS n FROM ORD GROUP BY ORDMEN ORDER BY ORDMEN");
    for (; !rs.EOF_(); rs.MoveNext())
        orders.append({Module1::FieldText(rs, "ORDMEN"), numbers::Val(Module1::FieldText(rs, "n"))});
    const recipes::Expansion e = recipes::Expand(orders, lines);
    // 醤油ラーメン x2 and 味噌ラーメン x1 take one ball each; つけ麺 its own noodles.
    EXPECT_EQ(e.usedOf("中華麺"), 3);
    EXPECT_EQ(e.usedOf("つけ麺用太麺"), 1);
    // 醤油ラーメン 2 x 40 g, the チャーシュー topping 60 g, つけ麺 30 g.
    EXPECT_EQ(e.usedOf("チャーシュー"), 170);
    EXPECT_EQ(e.usedOf("餃子"), 12);
}

TEST_F(RecipeLinesTest, AnAmountThatIsNoNumberFailsTheRead)
{
    exec("SYSTEM.dat", "INSERT INTO MENUMAT (MMMENU, MMNAM, MMAM, MMUN) VALUES ('X', 'Y', 'abc', 'g')");
    db::Database system(Module1::DataFile("SYSTEM.dat"), db::Mode::ReadOnly);
    EXPECT_THROW(recipes::ReadRecipeLines(system), db::Error);
}

} // namespace
