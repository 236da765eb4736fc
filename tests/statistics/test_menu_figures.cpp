// A menu's amount and a material's use as every screen that shows them
// computes them, from one set of order lines: the amount is quantity times
// unit price, and a material's use is the exact sum of its uses rounded
// once. One table of order lines, run through each screen.
#include "fixtures/Installation.h"
#include "platform/FlexGrid.h"
#include "platform/msgbox.h"
#include "reports/material_totals/FrmNI.h"
#include "statistics/FrmTotal.h"
#include "statistics/FrmTotal11.h"
#include "statistics/FrmTotal2.h"
#include "statistics/FrmTotal_stock.h"
#include "statistics/Frmnip1.h"
#include "statistics/StatisticsFixture.h"

#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Figures = QMap<QString, QString>;

// Order lines of today (2026/12/11, before the clock's 12:00), each
// "menu quantity unit-price", and the recipe lines, each "menu material
// amount".
struct Case {
    const char* name;
    QStringList lines;
    QStringList recipe;
    Figures amounts; // menu → amount
    Figures use;     // material → whole use
};

// What a screen shows: its menu amounts and its material use, each none on
// a screen without them.
struct Shown {
    std::optional<Figures> amounts;
    std::optional<Figures> use;
};

// Reads a grid's rows 1.. into key column → value column, leaving out the
// 合計 row.
Figures columns(const FlexGrid* g, int key, int value)
{
    Figures out;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, key) != "合計" && !g->TextMatrix(r, key).isEmpty())
            out.insert(g->TextMatrix(r, key), g->TextMatrix(r, value));
    return out;
}

// "menu=figure" pairs in menu order, for readable comparisons.
std::string text(const Figures& f)
{
    QStringList pairs;
    for (auto it = f.cbegin(); it != f.cend(); ++it)
        pairs << it.key() + "=" + it.value();
    return pairs.join("; ").toStdString();
}

const QDate kToday{2026, 12, 11};

// Shows a screen and runs the count of one of its tabs over today.
void runToday(QWidget* form, QTabBar* tabs, int tab, QDateEdit* from, QDateEdit* to, QPushButton* run)
{
    form->show();
    tabs->setCurrentIndex(tab);
    from->setDate(kToday);
    to->setDate(kToday);
    run->click();
}

struct Screen {
    const char* name;
    Shown (*run)();
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

const Screen kScreens[] = {
    {"rankings",
     [] {
         FrmTotal2* f = FrmTotal2::instance();
         runToday(f, f->TabStrip1, 0, f->DTP3, f->DTP4, f->Command3);
         return Shown{columns(f->TList2, 1, 3), std::nullopt};
     }},
    {"menu_by_hour_totals",
     [] {
         Frmnip1* f = Frmnip1::instance();
         runToday(f, f->TabStrip1, 1, f->DTP3, f->DTP4, f->Command3);
         return Shown{columns(f->TList2, 1, 3), std::nullopt};
     }},
    {"stock_book",
     [] {
         FrmTotal* f = FrmTotal::instance();
         f->show();
         f->StockPanel->Command7->click();
         return Shown{columns(f->TList3, 1, 3), columns(f->StockPanel->TList6, 2, 4)};
     }},
    {"second_stock_screen",
     [] {
         FrmTotal11* f = FrmTotal11::instance();
         f->show();
         f->Command6->click();
         return Shown{columns(f->TList3, 1, 3), columns(f->TList5, 2, 4)};
     }},
    {"second_stock_screens_stock_book",
     [] {
         FrmTotal11* f = FrmTotal11::instance();
         f->show();
         f->StockPage->Command7->click();
         return Shown{columns(f->TList3, 1, 3), columns(f->StockPage->TList6, 2, 4)};
     }},
    {"material_totals",
     [] {
         FrmNI* f = FrmNI::instance();
         f->show();
         f->TabStrip1->setCurrentIndex(0);
         f->View1->setSelectedDate(kToday);
         f->Command1[0]->click();
         return Shown{std::nullopt, columns(f->List6, 1, 2)};
     }},
};

QStringList tenMenusUsingAHalf()
{
    QStringList recipe;
    for (int i = 0; i < 10; ++i)
        recipe << QString("menu%1 ネギ 0.5").arg(i);
    return recipe;
}

QStringList oneOfEach(int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QString("menu%1 1 100").arg(i);
    return lines;
}

Figures tenAmounts()
{
    Figures f;
    for (int i = 0; i < 10; ++i)
        f.insert(QString("menu%1").arg(i), "100");
    return f;
}

const Case kCases[] = {
    // Three bowls at 900 yen on one line are 2 700 yen; 3 x 0.5 = 1.5 is 2.
    {"three_bowls_on_one_line",
     {"醤油ラーメン 3 900"},
     {"醤油ラーメン チャーシュー 0.5"},
     {{"醤油ラーメン", "2700"}},
     {{"チャーシュー", "2"}}},
    // Lines of one menu add their own amounts.
    {"lines_of_one_menu",
     {"醤油ラーメン 2 900", "醤油ラーメン 1 850"},
     {"醤油ラーメン チャーシュー 1"},
     {{"醤油ラーメン", "2650"}},
     {{"チャーシュー", "3"}}},
    // Two menus each using half of a material use one of it.
    {"two_halves",
     {"味噌ラーメン 1 950", "塩ラーメン 1 800"},
     {"味噌ラーメン ネギ 0.5", "塩ラーメン ネギ 0.5"},
     {{"味噌ラーメン", "950"}, {"塩ラーメン", "800"}},
     {{"ネギ", "1"}}},
    {"ten_halves", oneOfEach(10), tenMenusUsingAHalf(), tenAmounts(), {{"ネギ", "5"}}},
    // 1.5 and 2.5 make 4, the sum rounded once.
    {"one_and_a_half_and_two_and_a_half",
     {"味噌ラーメン 3 950", "塩ラーメン 5 800"},
     {"味噌ラーメン ネギ 0.5", "塩ラーメン ネギ 0.5"},
     {{"味噌ラーメン", "2850"}, {"塩ラーメン", "4000"}},
     {{"ネギ", "4"}}},
};

class MenuFiguresTest : public stattest::ExportsTest<fixture::InstallationTest>,
                        public ::testing::WithParamInterface<std::tuple<Case, Screen>> {
protected:
    void put(const QString& dbName, const QString& sql, const db::Params& params) const
    {
        db::Database d(file(dbName), db::Mode::Shared);
        d.exec(sql, params);
    }
    void SetUp() override
    {
        ExportsTest::SetUp();
        const Case& c = std::get<0>(GetParam());
        QSet<QString> materials;
        int id = 1;
        for (const QString& l : c.lines) {
            const QStringList p = l.split(' ');
            put("USE.dat",
                "INSERT INTO ORD (ORDID, ORDDAY, ORDNO, ORDMEN, ORDNU, ORDMON, ORDTIME, ORDJUB)"
                " VALUES (?, '2026/12/11', ?, ?, ?, ?, '11:00:00', 0)",
                {id, id, p[0], p[1].toInt(), p[2].toInt()});
            ++id;
        }
        for (const QString& l : c.recipe) {
            const QStringList p = l.split(' ');
            put("SYSTEM.dat", "INSERT INTO MENUMAT (MMMENU, MMNAM, MMAM, MMUN) VALUES (?, ?, ?, '個')",
                {p[0], p[1], p[2].toDouble()});
            materials << p[1];
        }
        int stid = 1;
        for (const QString& m : materials)
            put("SYSTEM.dat",
                "INSERT INTO MENUSTOCK (STID, STNAM, STST, STUN, STAM, STMON) VALUES (?, ?, 100, '個', 1, 1)",
                {stid++, m});
        exec("SYSTEM.dat", "UPDATE MDAY SET MDAY = '2026/12/10', MTIME = '00:00:00' WHERE ID = 1");
    }
};

TEST_P(MenuFiguresTest, AmountIsQuantityTimesPriceAndUseIsRoundedOnce)
{
    const auto& [c, screen] = GetParam();
    const Shown shown = screen.run();
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join("\n").toStdString();
    if (shown.amounts)
        EXPECT_EQ(text(*shown.amounts), text(c.amounts));
    if (shown.use)
        EXPECT_EQ(text(*shown.use), text(c.use));
}

INSTANTIATE_TEST_SUITE_P(LinesAndScreens, MenuFiguresTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kScreens)),
                         [](const ::testing::TestParamInfo<std::tuple<Case, Screen>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_on_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
