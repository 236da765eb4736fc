// Material totals: hour bands, menus sold with their categories, the month
// run's day-by-day tables and the month list; the three report sheets as
// built and as saved.
#include "fixtures/Installation.h"
#include "fixtures/XlsxReader.h"
#include "reports/material_totals/MaterialTotals.h"
#include "reports/material_totals/ReportSheets.h"

#include <gtest/gtest.h>

#include <algorithm>

using dailyreport::Figures;
using namespace materialtotals;

namespace {

// These helpers write rows straight into the installation. order adds a USE row with a status
// (NULL when the QVariant is null), sales, and pieces in USEDIM; line adds an ORD row; item names
// a MENU slot and its category.
class MaterialTotalsTest : public fixture::InstallationTest {
protected:
    void order(const QString& day, const QString& time, const QVariant& status, int amount, int pieces = 0)
    {
        exec("USE.dat", QString("INSERT INTO USE (USEDAY, USETI, USEJUB, USETAX, USEDIM, USEC3)"
                                " VALUES ('%1', '%2', %3, %4, %5, 1);")
                            .arg(day, time, status.isNull() ? "NULL" : status.toString())
                            .arg(amount)
                            .arg(pieces));
    }
    void line(const QString& day, const QString& menu, int quantity)
    {
        exec("USE.dat", QString("INSERT INTO ORD (ORDDAY, ORDMEN, ORDNU, ORDJUB) VALUES ('%1', '%2', %3, 5);")
                            .arg(day, menu)
                            .arg(quantity));
    }
    void item(int slot, const QString& name, const QString& category)
    {
        exec("SYSTEM.dat",
             QString("UPDATE MENU SET MENNAM = '%1', MENGRO = '%2' WHERE MENID = %3;").arg(name, category).arg(slot));
    }
};

// ---------------------------------------------------------------- hour bands

struct BandCase {
    // Time text as stored in USETI.
    const char* time;
    int band; // -1: in no band
};

class HourBandTable : public MaterialTotalsTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(HourBandTable, AnOrderFallsIntoItsBand)
{
    // Each case adds one order of 1000 with 2 pieces. The result has twelve bands plus the total
    // at index kBands, 13 entries in all.
    order("2026/12/11", GetParam().time, 0, 1000, 2);
    const QVector<Figures> bands = TotalHourBands(QDate(2026, 12, 11), QDate(2026, 12, 11));
    ASSERT_EQ(bands.size(), 13);
    for (int b = 0; b < kBands; ++b)
        EXPECT_EQ(bands[b], b == GetParam().band ? (Figures{1, 1000, 2}) : Figures()) << b;
    // The total repeats the band's figures, or stays empty when the time falls in no band.
    EXPECT_EQ(bands[kBands], GetParam().band < 0 ? Figures() : (Figures{1, 1000, 2}));
}

// These cases test the band edges. The first band takes 09:00 up to 10:59:59, 11:00 starts the
// second, and the last band, index 11, runs from 21:00 to the end of the day. Anything before
// 09:00 is in no band.
INSTANTIATE_TEST_SUITE_P(Times, HourBandTable,
                         ::testing::Values(BandCase{"09:30:00", 0}, BandCase{"10:59:59", 0}, BandCase{"11:00:00", 1},
                                           BandCase{"20:59:59", 10}, BandCase{"21:00:00", 11},
                                           BandCase{"22:15:00", 11}, BandCase{"23:59:59", 11},
                                           BandCase{"08:59:59", -1}, BandCase{"00:30:00", -1}));

TEST_F(MaterialTotalsTest, BandsCountValidOrdersOfThePeriodOnly)
{
    order("2026/12/10", "12:10:00", 0, 500, 1);
    order("2026/12/11", "12:20:00", 0, 700, 2);
    order("2026/12/11", "12:30:00", 1, 0);        // deleted
    order("2026/12/11", "12:40:00", 3, 0);        // a call
    order("2026/12/11", "12:50:00", QVariant(), 0); // a point share
    order("2026/12/12", "12:00:00", 0, 900);
    const QVector<Figures> bands = TotalHourBands(QDate(2026, 12, 10), QDate(2026, 12, 11));
    // Only status 0 counts: 500 with 1 piece on 12/10 and 700 with 2 pieces on 12/11 give band 2,
    // 12:00, {2, 1200, 3}. Figures read orders, sales, pieces. The deleted order, the call, the
    // NULL status and the 12/12 order are left out.
    EXPECT_EQ(bands[2], (Figures{2, 1200, 3}));
    EXPECT_EQ(bands[kBands], (Figures{2, 1200, 3}));
    // A period whose first day is after its last has no orders.
    EXPECT_EQ(TotalHourBands(QDate(2026, 12, 11), QDate(2026, 12, 10))[kBands], Figures());
    // The labels cover the twelve bands only, with no label for the total.
    EXPECT_EQ(BandLabels().first(), "10:00～11:00");
    EXPECT_EQ(BandLabels().last(), "21:00～22:00");
}

// ---------------------------------------------------------------- menus and categories

TEST_F(MaterialTotalsTest, MenusSoldByNameWithTheirCategories)
{
    // The menu groups name three items; 炒飯 has an empty category.
    item(0, "醤油ラーメン", "ラーメン");
    item(1, "餃子", "サイド");
    item(2, "炒飯", ""); // saved without a category
    line("2026/12/11", "餃子", 2);
    line("2026/12/11", "醤油ラーメン>うどん", 1);
    line("2026/12/11", "醤油ラーメン>麺無し", 1);
    line("2026/12/11", "醤油ラーメン", 3);
    line("2026/12/10", "醤油ラーメン", 1);
    line("2026/12/11", "醤油ラーメン>大盛", 1); // no such variant
    line("2026/12/11", "炒飯", 1);
    line("2026/12/12", "餃子", 5); // another day

    // CountMenusSold sums quantities per menu text over the period, and AssignMenuCategories then
    // sets each category from the groups.
    QVector<MenuSold> menus = CountMenusSold(QDate(2026, 12, 10), QDate(2026, 12, 11));
    AssignMenuCategories(menus, ReadMenuGroups());
    // The expected order follows the menu text, with each '>' variant after its base. 醤油ラーメン
    // counts 3 on 12/11 plus 1 on 12/10. The うどん and 麺無し variants take the base's category, while
    // 大盛 and the item without a category get お好み焼き.
    const QVector<MenuSold> expected = {
        {"お好み焼き", "炒飯", 1},
        {"ラーメン", "醤油ラーメン", 4},
        {"ラーメン", "醤油ラーメン>うどん", 1},
        {"お好み焼き", "醤油ラーメン>大盛", 1},
        {"ラーメン", "醤油ラーメン>麺無し", 1},
        {"サイド", "餃子", 2},
    };
    ASSERT_EQ(menus.size(), expected.size());
    for (int i = 0; i < menus.size(); ++i)
        EXPECT_EQ(menus[i].category + "|" + menus[i].menu + "|" + QString::number(menus[i].quantity),
                  expected[i].category + "|" + expected[i].menu + "|" + QString::number(expected[i].quantity));
    // A reversed period sells nothing.
    EXPECT_TRUE(CountMenusSold(QDate(2026, 12, 11), QDate(2026, 12, 10)).isEmpty());
}

TEST_F(MaterialTotalsTest, ALaterItemOfTheSameNameWins)
{
    QVector<MenuSold> menus = {{"", "塩ラーメン", 1}, {"", "塩ラーメン>そば", 1}};
    // Both groups carry the same name, and the later one's category is kept, for the base and its
    // variant alike.
    AssignMenuCategories(menus, {{"旧", "塩ラーメン"}, {"新", "塩ラーメン"}});
    EXPECT_EQ(menus[0].category, "新");
    EXPECT_EQ(menus[1].category, "新");
}

// ---------------------------------------------------------------- month run

TEST_F(MaterialTotalsTest, MonthTextsThatNameAMonth)
{
    EXPECT_EQ(MonthFirstDay("2006/11"), QDate(2006, 11, 1));
    // Leading and trailing blanks are ignored, and a one-digit month is accepted.
    EXPECT_EQ(MonthFirstDay(" 2028/2 "), QDate(2028, 2, 1));
    // A year alone, month 13, a full date, a non-numeric month and a missing year give no date.
    for (const char* bad : {"", "2006", "2006/13", "2006/11/5", "十一月", "/11"})
        EXPECT_FALSE(MonthFirstDay(bad)) << bad;
}

TEST_F(MaterialTotalsTest, MonthRunTotalsEveryDayAndListsEachMaterialOnce)
{
    item(0, "醤油ラーメン", "ラーメン");
    exec("SYSTEM.dat", "INSERT INTO MENUMAT (MMMENU, MMNAM, MMAM, MMUN) VALUES"
                       " ('醤油ラーメン', '中華麺', 1, '玉'), ('醤油ラーメン', 'スープ', 300, 'ml'),"
                       " ('餃子', '餃子皮', 6, '枚'), ('餃子', '', 0.5, 'g');");
    // February 2028 is a leap month, so the run has 29 days. 餃子 has recipe lines but no named
    // item.
    order("2028/02/01", "12:00:00", 0, 800, 1);
    order("2028/02/29", "21:30:00", 0, 1600, 2);
    line("2028/02/01", "醤油ラーメン", 2);
    line("2028/02/03", "餃子", 3);
    line("2028/02/29", "醤油ラーメン", 1);

    const MonthTotals m = TotalMonth("2028/02", QDate(2028, 2, 1), ReadMenuGroups(), ReadRecipeLines());
    EXPECT_EQ(m.days, 29);
    ASSERT_EQ(m.bands.size(), 29);
    // Day 1's 12:00 order lands in band 2, and day 29's 21:30 order in band 11.
    EXPECT_EQ(m.bands[0][2], (Figures{1, 800, 1}));
    EXPECT_EQ(m.bands[28][11], (Figures{1, 1600, 2}));
    // Day 2 has no orders, so its total is empty.
    EXPECT_EQ(m.bands[1][kBands], Figures());

    // Four materials are listed once each, in order of first use: 中華麺 and スープ on day 1, then 餃子皮
    // and the nameless line on day 3.
    ASSERT_EQ(m.materials.size(), 4);
    EXPECT_EQ(m.materials[0].name, "中華麺");
    EXPECT_EQ(m.materials[0].byDay[0], 2);
    EXPECT_FALSE(m.materials[0].byDay[1]); // not used on day 2
    EXPECT_EQ(m.materials[0].byDay[28], 1);
    EXPECT_EQ(m.materials[1].name, "スープ");
    EXPECT_EQ(m.materials[2].name, "餃子皮");
    // Three 餃子 at 6 皮 each give 18.
    EXPECT_EQ(m.materials[2].byDay[2], 18);
    EXPECT_EQ(m.materials[3].name, "不明"); // a recipe line without a material name
    EXPECT_EQ(m.materials[3].byDay[2], 2); // 3 × 0.5 = 1.5, rounded half to even

    // The last day's lists.
    ASSERT_EQ(m.lastDay.menus.size(), 1);
    // lastDay holds day 29's lists: one bowl of 醤油ラーメン, so 300 ml of スープ.
    EXPECT_EQ(m.lastDay.menus[0].menu, "醤油ラーメン");
    EXPECT_EQ(m.lastDay.use.usedOf("スープ"), 300);

    // Without groups or recipes, the day count still follows the month: 30 for November.
    EXPECT_EQ(TotalMonth("2026/11", QDate(2026, 11, 1), {}, {}).days, 30);
}

// The month run reads the month at once; each day of it must come out as a
// run of that one day would give it, the days next to the month left out.
TEST_F(MaterialTotalsTest, MonthRunGivesEachDayWhatThatDayAloneGives)
{
    item(0, "醤油ラーメン", "ラーメン");
    item(1, "餃子", "サイド");
    exec("SYSTEM.dat", "INSERT INTO MENUMAT (MMMENU, MMNAM, MMAM, MMUN) VALUES"
                       " ('醤油ラーメン', '中華麺', 1, '玉'), ('醤油ラーメン>うどん', 'うどん', 1, '玉'),"
                       " ('餃子', '餃子皮', 6, '枚'), ('餃子', '胡麻油', 0.5, 'ml');");
    // The rows on 10/31 and 12/01 sit just outside the month and must not leak into day 1 or day
    // 30.
    order("2026/10/31", "12:00:00", 0, 999, 9); // the day before the month
    order("2026/11/01", "09:00:00", 0, 800, 1);
    order("2026/11/01", "9:05:33", 0, 700, 1);  // stored without the hour's zero
    order("2026/11/01", "12:00:00", 1, 500, 1); // deleted
    order("2026/11/01", "08:30:00", 0, 300, 1); // before the first band
    order("2026/11/15", "21:30:00", 0, 1600, 2);
    order("2026/11/15", "1230", 0, 400, 1);     // a time without ':'
    order("2026/11/30", "20:10:00", 0, 1200, 3);
    order("2026/12/01", "12:00:00", 0, 999, 9); // the day after the month
    line("2026/10/31", "餃子", 7);
    line("2026/11/01", "醤油ラーメン", 2);
    line("2026/11/01", "醤油ラーメン>うどん", 1);
    line("2026/11/01", "餃子", 1);
    line("2026/11/15", "餃子", 3);
    line("2026/11/15", "お子様セット", 1); // no item, no recipe
    line("2026/11/30", "醤油ラーメン", 1);
    line("2026/11/30", "餃子", 5);
    line("2026/12/01", "醤油ラーメン", 4);

    // Groups and recipes are read once and passed to both TotalMonth and each TotalDays call, so
    // the two paths see the same data.
    const QVector<MenuGroup> groups = ReadMenuGroups();
    const QVector<recipes::RecipeLine> recipe = ReadRecipeLines();
    const MonthTotals m = TotalMonth("2026/11", QDate(2026, 11, 1), groups, recipe);
    ASSERT_EQ(m.days, 30);
    ASSERT_EQ(m.bands.size(), 30);
    // Renders a menu list as "category|menu|quantity" entries joined by " / ", so a mismatch shows
    // every entry.
    const auto menusText = [](const QVector<MenuSold>& menus) {
        QStringList t;
        for (const MenuSold& s : menus)
            t << s.category + "|" + s.menu + "|" + QString::number(s.quantity);
        return t.join(" / ");
    };
    for (int d = 1; d <= 30; ++d) {
        const QDate day(2026, 11, d);
        // A one-day TotalDays run is the reference for day d.
        const DayTotals alone = TotalDays(day, day, groups, recipe);
        EXPECT_EQ(m.bands[d - 1], alone.bands) << d;
        for (const MonthTotals::Material& mat : m.materials) {
            // The month names a nameless recipe line 不明 while a day's usage keeps its empty name,
            // so the name is mapped back before comparing.
            const QString name = mat.name == "不明" ? QString() : mat.name;
            // A material counts as used on a day when that day's totals list it. Only then must
            // byDay hold a value equal to usedOf; otherwise it must be nullopt.
            const bool used = std::any_of(alone.use.totals.begin(), alone.use.totals.end(),
                                          [&](const recipes::MaterialTotal& t) { return t.material == name; });
            EXPECT_EQ(mat.byDay[d - 1], used ? std::optional<qint64>(alone.use.usedOf(name)) : std::nullopt)
                << mat.name.toStdString() << " on day " << d;
        }
        // The month keeps only the last day's menus, so the menu lists are compared on day 30
        // alone.
        if (d == 30) {
            EXPECT_EQ(menusText(m.lastDay.menus), menusText(alone.menus));
        }
    }

    // The same days written out.
    EXPECT_EQ(m.bands[0][0], (Figures{2, 1500, 2}));
    EXPECT_EQ(m.bands[0][kBands], (Figures{2, 1500, 2}));
    EXPECT_EQ(m.bands[14][11], (Figures{1, 1600, 2}));
    // Day 15's figures come from the 21:30 order alone, because the '1230' time without ':' lands
    // in no band.
    EXPECT_EQ(m.bands[14][kBands], (Figures{1, 1600, 2}));
    EXPECT_EQ(m.bands[29][10], (Figures{1, 1200, 3}));
    // Days 2, 14, 16 and 29 have no orders.
    for (int d : {2, 14, 16, 29})
        EXPECT_EQ(m.bands[d - 1][kBands], Figures()) << d;
    QStringList names;
    for (const MonthTotals::Material& mat : m.materials)
        names << mat.name;
    EXPECT_EQ(names, (QStringList{"中華麺", "うどん", "餃子皮", "胡麻油"}));
    EXPECT_EQ(m.materials[0].byDay[0], 2);
    EXPECT_EQ(m.materials[0].byDay[29], 1);
    EXPECT_FALSE(m.materials[0].byDay[14]);
    // 餃子皮 is 6 per 餃子, so 1, 3 and 5 servings give 6, 18 and 30.
    EXPECT_EQ(m.materials[2].byDay[0], 6);
    EXPECT_EQ(m.materials[2].byDay[14], 18);
    EXPECT_EQ(m.materials[2].byDay[29], 30);
    // Half a millilitre a serving, rounded half to even each day.
    EXPECT_EQ(m.materials[3].byDay[0], 0);
    EXPECT_EQ(m.materials[3].byDay[14], 2);
    EXPECT_EQ(m.materials[3].byDay[29], 2);
    // お子様セット, with no item and no recipe, sold only on day 15, so it appears in no material and
    // not in the last day's menus.
    EXPECT_EQ(menusText(m.lastDay.menus), "ラーメン|醤油ラーメン|1 / サイド|餃子|5");
}

TEST_F(MaterialTotalsTest, MonthListHoldsMonthsWithValidOrdersOldestFirst)
{
    // An empty USE table gives no months.
    EXPECT_TRUE(MonthsWithOrders().isEmpty());
    order("2026/12/02", "12:00:00", 0, 100);
    order("2026/11/30", "12:00:00", 0, 100);
    order("2026/11/02", "12:00:00", 0, 100);
    order("2026/10/05", "12:00:00", 1, 0);       // deleted only
    order("2026/09/05", "12:00:00", 3, 0);       // calls only
    order("2026/08/05", "12:00:00", QVariant(), 0); // point share only
    // Two November orders give one entry. Months whose orders are all deleted, calls or NULL
    // status are left out, and the list runs oldest first.
    EXPECT_EQ(MonthsWithOrders(), (QStringList{"2026/11", "2026/12"}));
}

// ---------------------------------------------------------------- the sheets

using xl::Edge;
using xl::Line;

// Turns a reference such as "D63" into row and column, then reads that edge's line from the cell's
// style.
Line edgeOf(const xl::Worksheet& ws, const QString& ref, Edge e)
{
    const auto [r, c] = xl::parseCell(ref);
    return ws.styleAt(r, c).borders[int(e)].line;
}

// Builds a month without the database. Day d has band 0 {d, 1000d, 2d}, band 11 {1, 500, 1} and
// the total {d + 1, 1000d + 500, 2d + 1}. Material k uses 10(k + 1) on day 1 and 0 on day 3, with
// no value on other days.
MonthTotals sampleMonth(int materials)
{
    MonthTotals m;
    m.month = "2026/11";
    m.days = 30;
    for (int d = 1; d <= 30; ++d) {
        QVector<Figures> bands(13);
        bands[0] = {d, 1000 * d, 2 * d};
        bands[11] = {1, 500, 1};
        bands[12] = {d + 1, 1000 * d + 500, 2 * d + 1};
        m.bands << bands;
    }
    for (int k = 0; k < materials; ++k) {
        MonthTotals::Material mat{QString("材料%1").arg(k + 1), QVector<std::optional<qint64>>(30)};
        mat.byDay[0] = 10 * (k + 1);
        mat.byDay[2] = 0;
        m.materials << mat;
    }
    return m;
}

TEST(ReportSheets, MonthlySheetLaysOutDaysBandsFormulasAndTheInputBlock)
{
    const xl::Workbook book = reportsheets::MonthlySheet(sampleMonth(2));
    const xl::Worksheet& ws = book.sheet(0);
    EXPECT_EQ(ws.cell(1, 2)->text, "2026/11月報表");
    // The title merges B1 to D1, that is row 1, columns 2 to 4.
    EXPECT_EQ(ws.merges().first(), (xl::Area{1, 2, 1, 4}));
    EXPECT_EQ(ws.styleAt(1, 2).fontSize, 12);
    // Row 3 numbers the days from column C, day 1, to AF, day 30.
    EXPECT_EQ(ws.cell(3, 3)->number, 1);
    EXPECT_EQ(ws.cell(3, 32)->number, 30); // AF
    EXPECT_EQ(ws.cell(3, 33), nullptr);    // AG: the month has 30 days
    EXPECT_EQ(ws.columnWidth(34), 3.25);   // AH keeps the day width
    EXPECT_EQ(ws.cell(4, 2)->text, "10:00～11:00");
    EXPECT_EQ(ws.cell(5, 2)->text, "枚数");
    EXPECT_EQ(ws.cell(39, 2)->text, "件数");
    // Day 2 (column D): band 1's sales, pieces, orders; band 12's sales.
    EXPECT_EQ(ws.cell(4, 4)->number, 2000);
    EXPECT_EQ(ws.cell(5, 4)->number, 4);
    EXPECT_EQ(ws.cell(6, 4)->number, 2);
    EXPECT_EQ(ws.cell(37, 4)->number, 500);
    // Row 44 adds the twelve sales rows and rows 40 and 41, then takes off row 42. For day 1 that
    // is 1000 + 500 = 1500, and the cell carries that value next to its formula.
    EXPECT_EQ(ws.cell(44, 3)->formula,
              "=C4+C7+C10+C13+C16+C19+C22+C25+C28+C31+C34+C37+C40+C41-C42");
    EXPECT_EQ(ws.cell(44, 3)->number, 1500);
    // Rows 45 and 46 sum the pieces and order rows the same way, shown here for day 26 (AB) and
    // day 30 (AF).
    EXPECT_EQ(ws.cell(45, 28)->formula, "=AB5+AB8+AB11+AB14+AB17+AB20+AB23+AB26+AB29+AB32+AB35+AB38");
    EXPECT_EQ(ws.cell(46, 32)->formula, "=AF6+AF9+AF12+AF15+AF18+AF21+AF24+AF27+AF30+AF33+AF36+AF39");
    EXPECT_EQ(ws.cell(40, 2)->text, "値引き");
    EXPECT_EQ(ws.cell(46, 2)->text, "総件数");
    // Materials from row 48; a day without use stays empty, a use of 0 shows 0.
    EXPECT_EQ(ws.cell(49, 2)->text, "材料2");
    // Material 2 on day 1 is 10 × 2 = 20. Day 2 has no value and gets no cell, while day 3's 0 is
    // written.
    EXPECT_EQ(ws.cell(49, 3)->number, 20);
    EXPECT_EQ(ws.cell(49, 4), nullptr);
    ASSERT_NE(ws.cell(49, 5), nullptr);
    EXPECT_EQ(ws.cell(49, 5)->number, 0);
    // M = 50: expenses 52 to 58, the input block 60 to 67.
    EXPECT_EQ(ws.cell(52, 2)->text, "原価");
    EXPECT_EQ(ws.cell(58, 2)->text, "水道");
    EXPECT_EQ(ws.cell(60, 1)->number, 61);
    EXPECT_EQ(ws.cell(60, 2)->text, "入力用");
    EXPECT_EQ(ws.cell(60, 7)->text, "日割");
    EXPECT_EQ(ws.cell(67, 2)->text, "水道2");
    EXPECT_EQ(ws.cell(67, 5)->text, "～");
    EXPECT_EQ(ws.styleAt(67, 5).hAlign, xl::HAlign::Center);
    EXPECT_EQ(ws.cell(67, 3)->number, 0);
    EXPECT_EQ(edgeOf(ws, "D63", Edge::Left), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "G67", Edge::Bottom), Line::Grey);
    EXPECT_EQ(ws.rowHeight(67), 9);
    EXPECT_EQ(ws.styleAt(3, 3).fontSize, 6);
    // Row 68, past the input block, has no height set.
    EXPECT_FALSE(ws.rowHeight(68));
    EXPECT_TRUE(ws.pageSetup().landscape);
}

TEST(ReportSheets, MonthWithoutMaterialsPutsTheBlocksRightUnderTheTotals)
{
    const xl::Workbook book = reportsheets::MonthlySheet(sampleMonth(0));
    const xl::Worksheet& ws = book.sheet(0);
    // With no materials M is 48, so the expenses start at 50 and the input block at 58.
    EXPECT_EQ(ws.cell(50, 2)->text, "原価");
    EXPECT_EQ(ws.cell(56, 2)->text, "水道");
    EXPECT_EQ(ws.cell(58, 1)->number, 59);
    EXPECT_EQ(ws.cell(58, 2)->text, "入力用");
}

TEST(ReportSheets, DayColumnLetters)
{
    // Columns are numbered from 1 for A, so day column 3 is C, and 27 rolls over to AA.
    EXPECT_EQ(reportsheets::DayColumnLetter(3), "C");
    EXPECT_EQ(reportsheets::DayColumnLetter(26), "Z");
    EXPECT_EQ(reportsheets::DayColumnLetter(27), "AA");
    EXPECT_EQ(reportsheets::DayColumnLetter(33), "AG");
}

// Builds fourteen rows shaped like the hour list: the caption, twelve bands of 1 order and 800,
// and a total of 12 and 9600.
reportsheets::GridRows hourRows()
{
    reportsheets::GridRows rows{{"時間帯", "件数", "枚数", "売上"}};
    for (const QString& b : BandLabels())
        rows << QStringList{b, "1", "0", "800"};
    rows << QStringList{"合計", "12", "0", "9600"};
    return rows;
}

TEST(ReportSheets, DailySheetCopiesTheListsBesideTheBlankBlocks)
{
    // Sixteen menus with blanks around their names, enough to run the menu list past the blocks
    // below it.
    reportsheets::GridRows menus{{"カテゴリ", "メニュー", "件数"}};
    for (int i = 1; i <= 16; ++i)
        menus << QStringList{" ラーメン ", QString(" 麺%1 ").arg(i), "2"};
    // A material whose name looks like a formula, and a usage with blanks around it.
    const reportsheets::GridRows materials{{"材料名", "使用", "単位"}, {" =1+1 ", " 12 ", "g"}};
    const xl::Workbook book =
        reportsheets::DailySheet(reportsheets::DailySheetTitle(QDate(2026, 12, 6)), hourRows(), menus, materials);
    const xl::Worksheet& ws = book.sheet(0);
    EXPECT_EQ(ws.cell(2, 2)->text, "2026年12月6日(日曜日)    ");
    EXPECT_EQ(ws.styleAt(2, 2).hAlign, xl::HAlign::Left);
    EXPECT_TRUE(ws.styleAt(2, 2).bold);
    EXPECT_EQ(ws.cell(4, 2)->text, "出勤者昼");
    EXPECT_EQ(ws.cell(10, 2)->text, "出勤者　夜");
    // The supplier block lists SupplierNames from G5 downward.
    EXPECT_EQ(ws.cell(5, 7)->text, reportsheets::SupplierNames()[0]);
    EXPECT_EQ(ws.cell(11, 7)->text, reportsheets::SupplierNames()[6]);
    EXPECT_EQ(ws.cell(15, 7)->text, "合計");
    EXPECT_EQ(ws.cell(15, 4)->text, "～");
    EXPECT_EQ(ws.cell(14, 11)->text, "ガス");
    EXPECT_EQ(ws.styleAt(5, 4).hAlign, xl::HAlign::Center);
    EXPECT_EQ(ws.styleAt(18, 2).hAlign, xl::HAlign::General);
    // Block lines: thin inside, grey outline and caption row.
    EXPECT_EQ(edgeOf(ws, "C6", Edge::Left), Line::Thin);
    EXPECT_EQ(edgeOf(ws, "B6", Edge::Left), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "C4", Edge::Bottom), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "C10", Edge::Top), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "M11", Edge::Bottom), Line::Grey);
    // The lists: hours unchanged, names without surrounding blanks, figures as numbers.
    EXPECT_EQ(ws.cell(20, 2)->text, "時間帯");
    // The hour list starts at B20, so its total, the list's last row, sits in row 33.
    EXPECT_EQ(ws.cell(21, 2)->text, "10:00～11:00");
    EXPECT_EQ(ws.cell(33, 2)->text, "合計");
    EXPECT_EQ(ws.cell(33, 5)->number, 9600);
    EXPECT_EQ(edgeOf(ws, "C33", Edge::Top), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "E33", Edge::Bottom), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "C25", Edge::Top), Line::Thin);
    EXPECT_EQ(ws.cell(21, 7)->text, "ラーメン");
    // Sixteen menus from row 21 end at row 36, inside the rows of the cash block that starts at
    // 35.
    EXPECT_EQ(ws.cell(36, 8)->text, "麺16"); // a long list runs beside the cash block
    EXPECT_EQ(edgeOf(ws, "I36", Edge::Bottom), Line::Grey);
    // A name beginning with '=' is stored as trimmed text.
    EXPECT_EQ(ws.cell(21, 11)->kind, xl::Cell::Kind::Text); // never a formula
    EXPECT_EQ(ws.cell(21, 11)->text, "=1+1");
    // " 12 " is trimmed and written as the number 12.
    EXPECT_EQ(ws.cell(21, 12)->number, 12);
    // The cash blocks.
    EXPECT_EQ(ws.cell(35, 2)->text, "昼");
    EXPECT_EQ(ws.cell(45, 2)->text, "過不足");
    EXPECT_EQ(edgeOf(ws, "C45", Edge::Bottom), Line::Grey);
    EXPECT_TRUE(ws.pageSetup().landscape);
}

TEST(ReportSheets, EmptyListsAreTheirCaptionRowInAnOutline)
{
    // Both lists hold only their caption row.
    const xl::Workbook book = reportsheets::DailySheet("t", hourRows(), {{"カテゴリ", "メニュー", "件数"}},
                                                       {{"材料名", "使用", "単位"}});
    const xl::Worksheet& ws = book.sheet(0);
    EXPECT_EQ(ws.cell(20, 8)->text, "メニュー");
    // No data row is written below the caption.
    EXPECT_EQ(ws.cell(21, 8), nullptr);
    for (Edge e : {Edge::Top, Edge::Bottom})
        EXPECT_EQ(edgeOf(ws, "L20", e), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "K20", Edge::Left), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "M20", Edge::Right), Line::Grey);
}

TEST(ReportSheets, BusinessDailyReportForm)
{
    const xl::Workbook book = reportsheets::BusinessDailySheet(QDate(2026, 12, 11));
    const xl::Worksheet& ws = book.sheet(0);
    EXPECT_EQ(ws.cell(1, 1)->text, "業　務　日　報");
    // The form's date is written with its weekday.
    EXPECT_EQ(ws.cell(2, 2)->text, "2026/12/11(金曜日)");
    EXPECT_EQ(ws.merges().size(), 21);
    EXPECT_EQ(ws.cell(20, 3)->text, "￥");
    EXPECT_EQ(ws.cell(21, 3)->text, "¥");
    EXPECT_EQ(ws.cell(18, 1)->text, "¥");
    EXPECT_EQ(ws.cell(3, 2)->text, "売上　¥");
    EXPECT_EQ(ws.cell(36, 1)->text, "つり銭=60,000");
    EXPECT_EQ(ws.shownText(9, 2), "");
    for (int c : {3, 4, 5, 7, 8, 9})
        EXPECT_EQ(ws.styleAt(12, c).hAlign, xl::HAlign::Right) << c;
    EXPECT_EQ(ws.cell(12, 5)->text, "枚");
    EXPECT_EQ(ws.styleAt(25, 5).hAlign, xl::HAlign::Left);
    EXPECT_EQ(ws.styleAt(27, 1).hAlign, xl::HAlign::Center);
    EXPECT_EQ(ws.styleAt(36, 1).hAlign, xl::HAlign::General);
    EXPECT_EQ(ws.rowHeight(35), 10.5);
    EXPECT_EQ(ws.rowHeight(34), 23.5);
    EXPECT_EQ(ws.rowHeight(37), 23.5);
    EXPECT_EQ(ws.styleAt(1, 1).fontSize, 16);
    EXPECT_EQ(ws.styleAt(30, 1).fontSize, 11);
    EXPECT_EQ(edgeOf(ws, "E1", Edge::Bottom), Line::Double);
    EXPECT_EQ(edgeOf(ws, "E15", Edge::Bottom), Line::Double);
    EXPECT_EQ(edgeOf(ws, "A15", Edge::Bottom), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "D22", Edge::Left), Line::Double);
    EXPECT_EQ(edgeOf(ws, "F19", Edge::Left), Line::Double);
    EXPECT_EQ(edgeOf(ws, "F22", Edge::Left), Line::Grey);
    EXPECT_EQ(edgeOf(ws, "C27", Edge::Left), Line::Double);
    EXPECT_EQ(edgeOf(ws, "H36", Edge::Left), Line::Grey);
    EXPECT_FALSE(ws.pageSetup().landscape);
    EXPECT_NEAR(ws.pageSetup().headerMargin, 36.85, 0.01);
}

// The saved file goes into the installation fixture's folder.
class SavedSheets : public fixture::InstallationTest {};

TEST_F(SavedSheets, TheMonthlySheetReadsBackWithItsFormulas)
{
    const QString path = folder() + "/month.xlsx";
    // Saves a one-material month and reads the file back.
    reportsheets::MonthlySheet(sampleMonth(1)).save(path);
    fixture::XlsxReader x(path);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("B1"), "2026/11月報表");
    // The stored formula is read back without its leading '='.
    EXPECT_EQ(x.cell("C44")->formula, "C4+C7+C10+C13+C16+C19+C22+C25+C28+C31+C34+C37+C40+C41-C42");
    EXPECT_EQ(x.text("B48"), "材料1");
    // The saved column width is compared within 0.05, not exactly.
    EXPECT_NEAR(x.columnWidth(3), 3.25, 0.05);
    EXPECT_EQ(x.rowHeight(58), 9);
}

} // namespace
