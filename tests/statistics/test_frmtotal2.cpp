// The rankings screen: its load and pages, the menu and customer rankings,
// guests per hour and area totals with their 合計 rows and colours, the
// exports opened back, failures and the openers.
#include "fixtures/XlsxReader.h"
#include "order/FrmACCT.h"
#include "order/FrmMain.h"
#include "order/HistoryWatch.h"
#include "order/OrderScreen.h"
#include "platform/ChartView.h"
#include "platform/FlexGrid.h"
#include "platform/Workbook.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include "platform/ui.h"
#include "startup/FrmStart.h"
#include "statistics/FrmTotal2.h"
#include "statistics/RankingFixture.h"
#include "statistics/StatSheets.h"
#include "platform/scratchbook.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using stattest::hourCol;

const QColor kWhite(255, 255, 255);
const QColor kPink(255, 0, 200);
const QColor kRed(255, 0, 0);

class RankingsScreenTest : public stattest::ExportsTest<stattest::RankingDataTest> {
protected:
    void SetUp() override
    {
        ExportsTest::SetUp();
        f = FrmTotal2::instance();
        f->show();
    }
    static void run(int tab, QDateEdit* from, QDateEdit* to, QPushButton* button, const QDate& a, const QDate& b)
    {
        FrmTotal2::instance()->TabStrip1->setCurrentIndex(tab);
        from->setDate(a);
        to->setDate(b);
        button->click();
    }
    void menus(const QDate& a = kFrom, const QDate& b = kTo) { run(0, f->DTP3, f->DTP4, f->Command3, a, b); }
    void customers(const QDate& a = kFrom, const QDate& b = kTo) { run(1, f->DT2, f->DT1, f->Command7, a, b); }
    void hours(const QDate& a = kFrom, const QDate& b = kTo) { run(2, f->DTP1, f->DTP2, f->Command5, a, b); }
    void areas(const QDate& a = kFrom, const QDate& b = kTo) { run(3, f->DTP5, f->DTP6, f->Command1, a, b); }

    static QStringList row(const FlexGrid* g, int r, int firstCol = 1, int lastCol = -1)
    {
        QStringList cells;
        for (int c = firstCol; c <= (lastCol < 0 ? g->Cols() - 1 : lastCol); ++c)
            cells << g->TextMatrix(r, c);
        return cells;
    }
    static void expectColours(const FlexGrid* g, int r, int c1, int c2, const QColor& back)
    {
        for (int c = c1; c <= c2; ++c) {
            EXPECT_EQ(g->cellBackColor(r, c), back) << "row " << r << " col " << c;
            EXPECT_EQ(g->cellForeColor(r, c), kWhite) << "row " << r << " col " << c;
        }
    }

    static inline const QDate kFrom{2026, 11, 28};
    static inline const QDate kTo{2026, 12, 5};
    FrmTotal2* f = nullptr;
};

TEST_F(RankingsScreenTest, LoadsOnTheFirstPageWithTodayAndEmptyGrids)
{
    EXPECT_EQ(f->windowTitle(), "時間別・メニュー別・エリア別集計");
    EXPECT_EQ(f->TabStrip1->count(), 4);
    EXPECT_EQ(f->TabStrip1->tabText(2), "時間別（利用人数）");
    for (QDateEdit* p : {f->DTP3, f->DTP4, f->DT2, f->DT1, f->DTP1, f->DTP2, f->DTP5, f->DTP6})
        EXPECT_EQ(p->date(), testNow().date());
    for (QLabel* busy : {f->Label26, f->Label6, f->Label5, f->Label1})
        EXPECT_FALSE(busy->isVisible());
    EXPECT_TRUE(f->Frame2[0]->isVisible());
    EXPECT_TRUE(f->Frame2[0]->isEnabled());
    for (int k = 1; k < 4; ++k)
        EXPECT_FALSE(f->Frame2[k]->isEnabled());

    EXPECT_EQ(row(f->TList2, 0, 0), QStringList({"順位", "オーダー", "来店", "金額"}));
    EXPECT_EQ(row(f->KLIST, 0, 0),
              QStringList({"", "順位", "ID", "顧客名", "来店数", "金額", "発生Pt", "利用Pt", "利用人数"}));
    EXPECT_EQ(f->KLIST->ColWidth(8), 0);
    EXPECT_EQ(row(f->AList, 0, 0), QStringList({"", "エリア", "合計", "新規", "リピート", "売上"}));
    // The hour grid shows its hours before the first run, and one more column.
    ASSERT_EQ(f->List->Cols(), 27);
    EXPECT_EQ(f->List->TextMatrix(0, 2), "9");
    EXPECT_EQ(f->List->TextMatrix(0, 16), "23");
    EXPECT_EQ(f->List->TextMatrix(0, 25), "8");
    EXPECT_EQ(f->List->TextMatrix(0, 26), "");
    EXPECT_EQ(f->List->ColWidth(1), 1500);
    EXPECT_EQ(f->List->ColWidth(3), 450);
}

TEST_F(RankingsScreenTest, MenuRankingMostSoldFirstWithItsTotalAndChart)
{
    menus();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_FALSE(f->Label26->isVisible());
    FlexGrid* g = f->TList2;
    ASSERT_EQ(g->Rows(), 5);
    EXPECT_EQ(row(g, 0, 0), QStringList({"順位", "オーダー", "個数", "金額"}));
    // 炒飯 and 餃子 sold alike: consecutive ranks.
    EXPECT_EQ(row(g, 1, 0), QStringList({"1", "炒飯", "4", "2800"}));
    EXPECT_EQ(row(g, 2, 0), QStringList({"2", "餃子", "4", "1200"}));
    EXPECT_EQ(row(g, 3, 0), QStringList({"3", "ラーメン", "3", "2400"}));
    EXPECT_EQ(row(g, 4, 0), QStringList({"", "合計", "11", "6400"}));
    expectColours(g, 4, 1, 3, kPink);
    EXPECT_EQ(f->mMenuExtent.lastRow, 4);
    EXPECT_EQ(f->mMenuExtent.width, 2);
    EXPECT_EQ(f->mExportGrid, FrmTotal2::MenuGrid);
    EXPECT_EQ(f->mExportVisible, 0);

    // On screen the columns of the menus; the scratch workbook keeps the line chart.
    const ChartData& bars = f->Picture1->data();
    EXPECT_EQ(bars.type, ChartData::Type::Bars);
    ASSERT_EQ(bars.series.size(), 1);
    EXPECT_EQ(bars.series[0].name, "個数");
    ASSERT_EQ(bars.series[0].values.size(), 3);
    EXPECT_EQ(bars.series[0].values[2], 3);
    fixture::XlsxReader scratch(scratchbook::path());
    ASSERT_TRUE(scratch.ok());
    EXPECT_EQ(scratch.text("A5"), "合計");
    EXPECT_EQ(scratch.text("C2"), ""); // the amount is not copied
    const QString chart = scratch.member("xl/charts/chart1.xml");
    EXPECT_TRUE(chart.contains("lineChart"));
    EXPECT_TRUE(chart.contains("$B$2:$B$4"));
    EXPECT_TRUE(opened.isEmpty());

    // A period without lines: the header and a 合計 row of zeros, no chart.
    menus(QDate(2026, 12, 6), QDate(2026, 12, 10));
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(row(g, 1), QStringList({"合計", "0", "0"}));
    EXPECT_TRUE(f->Picture1->data().series.isEmpty());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(RankingsScreenTest, CustomerRankingByNumberAndNameWithVisitsFirst)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USENAM, USENO, USETAX, USEC2, USEJUB, USEPEP, USEPOI,"
                    " USEPOI2, USEC3) VALUES (8, '2026/12/02', '18:00:00', '高田　由美', 3, 900, 1, 0, NULL, 9, 0, 1)");
    customers();
    FlexGrid* g = f->KLIST;
    ASSERT_EQ(g->Rows(), 7);
    EXPECT_EQ(row(g, 1), QStringList({"1", "3", "高田　由美", "2", "1235467", "70", "10", "3"}));
    // One visit each: in number and name order; orders without a customer
    // by the name written on them, the call row counting no visit. The
    // deleted order (customer 4, 鈴木) counts nowhere.
    EXPECT_EQ(row(g, 2), QStringList({"2", "0", "", "1", "2000", "0", "0", "1"}));
    EXPECT_EQ(row(g, 3, 1, 3), QStringList({"3", "0", "佐藤　花子"}));
    EXPECT_EQ(row(g, 4, 1, 3), QStringList({"4", "0", "山本"}));
    EXPECT_EQ(row(g, 5), QStringList({"5", "9", "田中", "1", "0", "0", "50", "0"}));
    EXPECT_EQ(row(g, 6), QStringList({"合計", "", "", "6", "1239967", "70", "60", "8"}));
    expectColours(g, 6, 1, 8, kPink);
    EXPECT_EQ(f->mCustomerExtent.lastRow, 6);
    EXPECT_EQ(f->mExportGrid, FrmTotal2::CustomerGrid);

    // The export writes 順位 to 利用Pt; the hidden guests stay out.
    f->Command8->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(folder() + "/docs/顧客ランキング_"));
    fixture::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("A1"), "順位");
    EXPECT_EQ(x.text("G1"), "利用Pt");
    EXPECT_EQ(x.text("H1"), "");
    EXPECT_EQ(x.text("C2"), "高田　由美");
    EXPECT_EQ(x.cell("D2")->type, "n");
    EXPECT_EQ(x.text("A7"), "合計");
    EXPECT_EQ(x.text("D7"), "6");
    EXPECT_EQ(x.text("E7"), "1239967");
    EXPECT_FALSE(x.members().contains("xl/charts/chart1.xml"));
    EXPECT_EQ(f->mExportVisible, 0);
}

TEST_F(RankingsScreenTest, GuestsPerHourOfTheBusinessDayByCustomerKind)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USEC2, USEJUB, USEPEP, USEC3) VALUES"
                    " (8, '2026/12/02', '12:59:30', 1, 0, 4, 1),"
                    " (9, '2026/12/02', '13:00:00', NULL, 0, 1, 1),"
                    " (10, '2026/12/02', '', 0, 0, 5, 1)");
    hours();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    FlexGrid* g = f->List;
    ASSERT_EQ(g->Cols(), 27);
    ASSERT_EQ(g->Rows(), 6);
    EXPECT_EQ(g->TextMatrix(0, 26), "合計");
    // Kinds in the order they first appear from 9 o'clock on: new at 9,
    // repeat and point shares at 12, no kind at 13; the deleted order (11:02,
    // repeat) counts in no hour.
    EXPECT_EQ(row(g, 1, 1, 1), QStringList({"新規"}));
    EXPECT_EQ(g->TextMatrix(1, hourCol(9)), "2");
    EXPECT_EQ(g->TextMatrix(1, hourCol(11)), "0"); // the call row: no guests
    EXPECT_EQ(g->TextMatrix(1, hourCol(23)), "2");
    EXPECT_EQ(g->TextMatrix(1, hourCol(0)), "1"); // 00:15 of a day of the period
    EXPECT_EQ(g->TextMatrix(1, hourCol(10)), "");
    EXPECT_EQ(g->TextMatrix(1, 26), "5"); // the row without a time is in no hour
    EXPECT_EQ(g->TextMatrix(2, 1), "リピート");
    EXPECT_EQ(g->TextMatrix(2, hourCol(12)), "7"); // 12:30 and 12:59:30
    EXPECT_EQ(g->TextMatrix(2, hourCol(11)), "");
    EXPECT_EQ(g->TextMatrix(2, 26), "7");
    EXPECT_EQ(g->TextMatrix(3, 1), "2");
    EXPECT_EQ(g->TextMatrix(3, 26), "0");
    EXPECT_EQ(g->TextMatrix(4, 1), "");
    EXPECT_EQ(g->TextMatrix(4, hourCol(13)), "1");
    EXPECT_EQ(g->TextMatrix(5, 1), "合計");
    EXPECT_EQ(g->TextMatrix(5, hourCol(12)), "7");
    EXPECT_EQ(g->TextMatrix(5, hourCol(10)), "0");
    EXPECT_EQ(g->TextMatrix(5, 26), "13");
    expectColours(g, 5, 1, 26, kRed);
    for (int r = 1; r <= 5; ++r)
        expectColours(g, r, 26, 26, kRed);
    EXPECT_EQ(g->cellForeColor(1, 25), QColor());
    EXPECT_EQ(f->mHourExtent.lastRow, 5);
    EXPECT_EQ(f->mHourExtent.width, 26);
    EXPECT_TRUE(f->mHourList.isEmpty());

    // A period without rows: the header and a 合計 row of zeros.
    hours(QDate(2026, 12, 6), QDate(2026, 12, 10));
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(row(g, 1), QStringList({"合計"}) + QStringList(25, "0"));
}

TEST_F(RankingsScreenTest, TheHourColumnsFollowTheOpeningHourOfEachRun)
{
    for (auto [open, first, last] : {std::tuple{23, "23", "22"}, std::tuple{0, "0", "23"}}) {
        Module1::gSettings.openHour = open;
        hours();
        EXPECT_EQ(f->List->TextMatrix(0, 2), first);
        EXPECT_EQ(f->List->TextMatrix(0, 25), last);
        EXPECT_EQ(f->List->TextMatrix(f->List->Rows() - 1, 26), "8");
    }

    // An opening hour that is no hour: a message, the last run left as it was.
    Module1::gSettings.openHour = 25;
    hours();
    EXPECT_EQ(msgbox::shownTexts(), QStringList({"システムエラーの為、集計作業を行う事が出来ませんでした。"}));
    EXPECT_EQ(f->List->TextMatrix(0, 2), "0");
    EXPECT_EQ(f->mHourExtent.lastRow, f->List->Rows() - 1);
}

TEST_F(RankingsScreenTest, AreaTotalsMergeBlankAndUnknownAreas)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USEC1, USEC2, USETAX, USEJUB, USEC3) VALUES"
                    " (8, '2026/12/02', '18:00:00', '不明  ', 1, 100, 0, 1),"
                    " (9, '2026/12/02', '18:10:00', '  ', 0, 50, 0, 1),"
                    " (10, '2026/12/02', '18:20:00', ' 本町', 1, 70, 0, 1),"
                    " (11, '2026/12/02', '18:30:00', NULL, 1, NULL, 0, 1)");
    areas();
    EXPECT_FALSE(f->Label1->isVisible());
    FlexGrid* g = f->AList;
    ASSERT_EQ(g->Rows(), 6);
    EXPECT_EQ(row(g, 1), QStringList({" 本町", "1", "0", "1", "70"}));
    EXPECT_EQ(row(g, 2), QStringList({"一番町", "1", "1", "0", "1000"}));
    // The deleted order of 本町 counts nowhere.
    EXPECT_EQ(row(g, 3), QStringList({"本町", "1", "0", "1", "1234567"}));
    // Blank, missing and "不明" areas; the point share counts nowhere.
    EXPECT_EQ(row(g, 4), QStringList({"不明/その他", "6", "4", "2", "3650"}));
    EXPECT_EQ(row(g, 5), QStringList({"合計", "9", "5", "4", "1239287"}));
    expectColours(g, 5, 1, 5, kPink);
    EXPECT_EQ(f->mAreaExtent.lastRow, 5);

    areas(QDate(2026, 12, 6), QDate(2026, 12, 10));
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(row(g, 1), QStringList({"不明/その他", "0", "0", "0", "0"}));
    EXPECT_EQ(row(g, 2), QStringList({"合計", "0", "0", "0", "0"}));
}

// The area tab counts orders only: a point-share row (kind 2) counts in no
// column, 合計 is 新規 (kind 0) plus リピート (kind 1), and 新規 is never
// negative.
struct AreaCase {
    const char* name;
    const char* rows; // (USEID, USEC1, USEC2, USETAX), all on 2026/12/02
    QVector<QStringList> grid; // rows 1.. of the area grid, columns 1 to 5
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class AreaKindsTest : public fixture::InstallationTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaKindsTest, PointSharesCountNowhere)
{
    const AreaCase& c = GetParam();
    exec("USE.dat", QString("INSERT INTO USE (USEID, USEC1, USEC2, USETAX, USEDAY, USETI, USEJUB, USEC3)"
                            " SELECT column1, column2, column3, column4, '2026/12/02', '12:00:00', 0, 1"
                            " FROM (VALUES %1)")
                        .arg(c.rows));
    FrmTotal2* f = FrmTotal2::instance();
    f->show();
    f->TabStrip1->setCurrentIndex(3);
    f->DTP5->setDate(QDate(2026, 12, 1));
    f->DTP6->setDate(QDate(2026, 12, 5));
    f->Command1->click();
    QStringList grid, expected;
    for (int r = 1; r < f->AList->Rows(); ++r) {
        QStringList cells;
        for (int col = 1; col <= 5; ++col)
            cells << f->AList->TextMatrix(r, col);
        grid << cells.join('|');
    }
    for (const QStringList& cells : c.grid)
        expected << cells.join('|');
    EXPECT_EQ(grid.join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AreaKindsTest,
    ::testing::Values(
        AreaCase{"new_repeat_and_a_point_share",
                 "(1, '本町', 0, 900), (2, '本町', 1, 1200), (3, '本町', 2, 0)",
                 {{"本町", "2", "1", "1", "2100"}, {"不明/その他", "0", "0", "0", "0"}, {"合計", "2", "1", "1", "2100"}}},
        // Two point shares and one new caller: 新規 1, not −3.
        AreaCase{"point_shares_never_make_new_negative",
                 "(1, '本町', 0, 900), (2, '本町', 2, 0), (3, '本町', 2, 0)",
                 {{"本町", "1", "1", "0", "900"}, {"不明/その他", "0", "0", "0", "0"}, {"合計", "1", "1", "0", "900"}}},
        // An area with point shares only has no orders: no row of its own.
        AreaCase{"an_area_of_point_shares_only",
                 "(1, '一番町', 2, 0), (2, '本町', 1, 700)",
                 {{"本町", "1", "0", "1", "700"}, {"不明/その他", "0", "0", "0", "0"}, {"合計", "1", "0", "1", "700"}}},
        // A point share with an amount adds no sales.
        AreaCase{"a_point_share_adds_no_sales",
                 "(1, '', 2, 500), (2, '', 0, 800), (3, '不明', 1, 600)",
                 {{"不明/その他", "2", "1", "1", "1400"}, {"合計", "2", "1", "1", "1400"}}}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

TEST_F(RankingsScreenTest, EachExportCopiesItsOwnGridsLastRun)
{
    // Nothing run yet: nothing exported, nothing said.
    f->TabStrip1->setCurrentIndex(2);
    f->Command6->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(msgbox::shown().isEmpty());

    menus();
    hours();
    areas(QDate(2026, 11, 28), QDate(2026, 11, 28));
    f->TabStrip1->setCurrentIndex(2);
    f->Command6->click();
    f->TabStrip1->setCurrentIndex(3);
    f->Command2->click();
    f->TabStrip1->setCurrentIndex(0);
    f->Command4->click();
    ASSERT_EQ(opened.size(), 3);
    {
        fixture::XlsxReader x(opened[0]);
        ASSERT_TRUE(x.ok());
        EXPECT_TRUE(opened[0].contains("時間別利用人数"));
        EXPECT_EQ(x.text("A2"), "新規");
        EXPECT_EQ(x.text("B1"), "9");
        EXPECT_EQ(x.text("Z1"), "合計");
        EXPECT_EQ(x.text("Z5"), "8");
        EXPECT_EQ(x.text("A6"), "");
    }
    {
        fixture::XlsxReader x(opened[1]);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.text("A2"), "一番町");
        EXPECT_EQ(x.text("A4"), "合計");
        EXPECT_EQ(x.text("E4"), "1000");
        EXPECT_EQ(x.text("F1"), "");
    }
    {
        fixture::XlsxReader x(opened[2]);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.text("A1"), "オーダー");
        EXPECT_EQ(x.text("B5"), "11");
        EXPECT_EQ(x.text("C1"), "");
        const QString chart = x.member("xl/charts/chart1.xml");
        EXPECT_TRUE(chart.contains("lineChart"));
        EXPECT_TRUE(chart.contains("$A$2:$A$4"));
    }
    EXPECT_EQ(f->mExportVisible, 0);

    // A spreadsheet the desktop does not open: the export says where it was saved.
    desktop::setOpenHook([](const QString&) { return desktop::Opened::Refused; });
    f->Command4->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith(f->LastExportFile() + " に保存しました。"))
        << msgbox::shown()[0].text.toStdString();
    EXPECT_EQ(opened.size(), 3);
}

// Names stored with control characters (typed before they were refused)
// reach every export of the screen and the menu chart's categories: every
// part of every file is XML a spreadsheet program reads, and the names come
// without the characters.
TEST_F(RankingsScreenTest, StoredNamesWithControlCharactersExportAsReadableFiles)
{
    exec("USE.dat", "UPDATE ORD SET ORDMEN = 'ラー' || char(1, 7, 27) || 'メン' WHERE ORDMEN = 'ラーメン';"
                    "UPDATE USE SET USENAM = '佐藤' || char(1, 7, 27) || '花子', USEC1 = '一番' || char(1, 7, 27) || '町'"
                    " WHERE USEID = 1");
    menus();
    {
        fixture::XlsxReader scratch(scratchbook::path());
        ASSERT_TRUE(scratch.ok());
        EXPECT_EQ(scratch.partProblems().join('\n').toStdString(), "");
    }
    f->Command4->click();
    customers();
    f->Command8->click();
    hours();
    f->TabStrip1->setCurrentIndex(2);
    f->Command6->click();
    areas(QDate(2026, 11, 28), QDate(2026, 11, 28));
    f->TabStrip1->setCurrentIndex(3);
    f->Command2->click();
    ASSERT_EQ(opened.size(), 4);
    for (const QString& file : opened) {
        SCOPED_TRACE(file.toStdString());
        fixture::XlsxReader x(file);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.partProblems().join('\n').toStdString(), "");
    }
    fixture::XlsxReader menusFile(opened[0]);
    EXPECT_EQ(menusFile.text("A4"), "ラーメン");
    EXPECT_TRUE(menusFile.member("xl/charts/chart1.xml").contains("<c:v>ラーメン</c:v>"));
    EXPECT_TRUE(fixture::XlsxReader(opened[1]).member("xl/sharedStrings.xml").contains(">佐藤花子<"));
    EXPECT_EQ(fixture::XlsxReader(opened[3]).text("A2"), "一番町");
}

TEST_F(RankingsScreenTest, AFailedRunSaysSoAndLeavesItsGridAsItWas)
{
    menus();
    customers();
    areas();
    exec("USE.dat", "ALTER TABLE USE RENAME TO USE_OLD; ALTER TABLE ORD RENAME TO ORD_OLD;");
    menus();
    customers();
    areas();
    EXPECT_EQ(msgbox::shownTexts(), QStringList(3, "システムエラーの為、集計作業を行う事が出来ませんでした。"));
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(f->TList2->TextMatrix(4, 1), "合計");
    EXPECT_EQ(f->KLIST->TextMatrix(6, 1), "合計");
    EXPECT_EQ(f->AList->TextMatrix(4, 1), "合計");
    for (QLabel* busy : {f->Label26, f->Label6, f->Label1})
        EXPECT_FALSE(busy->isVisible());
}

TEST_F(RankingsScreenTest, ResizingFollowsTheWindow)
{
    f->resize(1200, 800);
    const int width = f->KLIST->width();
    f->resize(1300, 900);
    EXPECT_EQ(f->KLIST->width(), width + 100);
    EXPECT_EQ(f->TList2->width(), f->Frame2[0]->width() - 8900 / 15);
    EXPECT_EQ(f->Command1->x(), f->TabStrip1->width() - 200);
    EXPECT_EQ(f->Command6->x(), f->TabStrip1->width() - 1600 / 15);
    EXPECT_EQ(f->Command3->x(), 4440 / 15); // the menu page keeps its places
    f->resize(10, 10); // too small: left as it was
    EXPECT_EQ(f->KLIST->width(), width + 100);
}

// An order deleted from the day history (F1) counts in none of the four
// statistics, nor in what their exports copy: the sample shop's day, then
// customer 5 (渡辺　美香, one order of 2 100 yen and 105 points in the
// sample) orders 餃子 ×2 (700 yen, 35 points, 1 guest) and the order is
// deleted again.
class DeletedOrderRankingsTest : public stattest::ExportsTest<ordertest::CommitScreenTest> {
protected:
    void SetUp() override
    {
        ExportsTest::SetUp();
        Module1::gSettings.pointRate = numbers::Decimal::fromText("0.05");
        Module1::gSettings.birthdayPointsOn = false;
        Module1::gSettings.openHour = 9;
        exec("USE.dat", "UPDATE USE SET USEDAY = '" + testNow().date().toString("yyyy/MM/dd") + "'");
        exec("USE.dat", "UPDATE ORD SET ORDDAY = '" + testNow().date().toString("yyyy/MM/dd") + "'");
        msgbox::clearShown();
    }
    // 餃子 ×2 for customer 5, 確定 with the first staff; its order-log key.
    qint64 order()
    {
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click(); // 新規
        ordertest::showCustomer(f, 5);
        addItem(ordertest::Sides, 0);
        addItem(ordertest::Sides, 0);
        ordertest::tap(ordertest::control<QPushButton>(f->orderPad(), "Command7"));
        EXPECT_TRUE(FrmACCT::loaded());
        if (FrmACCT::loaded())
            FrmACCT::instance()->Command1[0]->click();
        forms::flushUnloaded();
        return q("USE.dat", "SELECT MAX(USEID) FROM USE").toLongLong();
    }
};

// A statistic's figure: the cells keyCol to lastCol of the row whose keyCol
// reads key, as the grid shows them and as its export copies them.
struct StatisticCase {
    const char* statistic;
    int tab;
    FrmTotal2::ExportGrid grid;
    int keyCol;
    QString key;
    int lastCol;
};

TEST_F(DeletedOrderRankingsTest, ADeletedOrderCountsInNoStatistic)
{
    FrmTotal2* t = FrmTotal2::instance();
    t->show();
    const struct {
        QDateEdit *from, *to;
        QPushButton* run;
        FlexGrid* grid;
    } pages[] = {{t->DTP3, t->DTP4, t->Command3, t->TList2},
                 {t->DT2, t->DT1, t->Command7, t->KLIST},
                 {t->DTP1, t->DTP2, t->Command5, t->List},
                 {t->DTP5, t->DTP6, t->Command1, t->AList}};
    const StatisticCase cases[] = {
        {"menu ranking: 餃子", 0, FrmTotal2::MenuGrid, 1, "餃子", 2},
        {"customer ranking: customer 5", 1, FrmTotal2::CustomerGrid, 2, "5", 7},
        {"customer ranking: 合計", 1, FrmTotal2::CustomerGrid, 1, "合計", 7},
        {"guests by hour: 合計", 2, FrmTotal2::HourGrid, 1, "合計", 26},
        {"area totals: 立町", 3, FrmTotal2::AreaGrid, 1, "立町", 5},
        {"area totals: 合計", 3, FrmTotal2::AreaGrid, 1, "合計", 5},
    };
    // The figure of case c after a run of its page over the test's day; the
    // export's copy must read the same.
    const auto figure = [&](const StatisticCase& c) {
        const auto& p = pages[c.tab];
        t->TabStrip1->setCurrentIndex(c.tab);
        p.from->setDate(testNow().date());
        p.to->setDate(testNow().date());
        p.run->click();
        std::string shown;
        for (int r = 1; r < p.grid->Rows(); ++r)
            if (p.grid->TextMatrix(r, c.keyCol) == c.key)
                for (int col = c.keyCol; col <= c.lastCol; ++col)
                    shown += (p.grid->TextMatrix(r, col) + "|").toStdString();
        t->mExportGrid = c.grid;
        const std::unique_ptr<xl::Workbook> book = t->GridWorkbook();
        std::string exported;
        for (int r = 2; book && r <= book->sheet(0).usedExtent().first; ++r)
            if (book->sheet(0).shownText(r, c.keyCol) == c.key)
                for (int col = c.keyCol; col <= c.lastCol; ++col)
                    exported += (book->sheet(0).shownText(r, col) + "|").toStdString();
        EXPECT_EQ(exported, shown) << c.statistic;
        return shown;
    };

    std::vector<std::string> before;
    for (const StatisticCase& c : cases) {
        before.push_back(figure(c));
        EXPECT_FALSE(before.back().empty()) << c.statistic << ": no such row";
    }
    const qint64 key = order();
    ASSERT_EQ(q("USE.dat", "SELECT USENO || '|' || USETAX || '|' || USEPOI FROM USE WHERE USEID = ?", {key}).toString(),
              "5|700|35");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(figure(cases[i]), before[i]) << cases[i].statistic << ": the order counts while it stands";

    msgbox::clearShown();
    msgbox::scriptAnswer(msgbox::Yes);
    ordertest::pressOnHistoryRow(f, key, Qt::Key_F1);
    ASSERT_EQ(q("USE.dat", "SELECT USEJUB FROM USE WHERE USEID = ?", {key}).toInt(), 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(figure(cases[i]), before[i]) << cases[i].statistic;
    EXPECT_EQ(msgbox::shown().size(), 1); // the question only
}

class RankingsOpenersTest : public fixture::SampleShopTest {};

TEST_F(RankingsOpenersTest, MainMenuAndOrderScreenMenusOpenOneScreenOnTheirPage)
{
    Module1::gSettings.openHour = 9;
    FrmStart* start = FrmStart::instance();
    const int beeps = ui::beepCount();
    start->Command4->click();
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    ASSERT_TRUE(FrmTotal2::loaded());
    FrmTotal2* f = FrmTotal2::instance();
    EXPECT_EQ(f->parentWidget(), start);
    EXPECT_EQ(f->TabStrip1->currentIndex(), 0);
    f->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTotal2::loaded());

    FrmMain* order = FrmMain::instance();
    ordertest::control<QAction>(order, "s3")->trigger();
    f = FrmTotal2::instance();
    EXPECT_EQ(f->parentWidget(), order);
    EXPECT_TRUE(f->Frame2[2]->isEnabled());
    f->DTP1->setDate(QDate(2026, 1, 2));
    ordertest::control<QAction>(order, "KTot")->trigger();
    EXPECT_EQ(FrmTotal2::instance(), f);
    EXPECT_TRUE(f->Frame2[1]->isEnabled());
    EXPECT_TRUE(f->Frame2[1]->isVisible());
    EXPECT_FALSE(f->Frame2[2]->isEnabled());
    EXPECT_EQ(f->DTP1->date(), QDate(2026, 1, 2)); // brought forward with its contents
    ordertest::control<QAction>(order, "s4")->trigger();
    EXPECT_EQ(f->TabStrip1->currentIndex(), 3);
    const int before = ui::beepCount();
    ordertest::control<QAction>(order, "MTot")->trigger();
    EXPECT_EQ(ui::beepCount(), before + 1);
    EXPECT_EQ(f->TabStrip1->currentIndex(), 0);
    start->Command4->click(); // the page stays
    EXPECT_EQ(f->TabStrip1->currentIndex(), 0);
}

} // namespace
