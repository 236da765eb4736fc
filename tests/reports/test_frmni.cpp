// The material totals screen: its load, pages and month list, a day, a
// period and a month run, the sheets it hands to the user, the lists typed
// over before the daily sheet, failures and the main menu's door.
#include "fixtures/Installation.h"
#include "fixtures/XlsxReader.h"
#include "platform/FlexGrid.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include "reports/FrmNIPP1.h"
#include "reports/material_totals/FrmNI.h"
#include <QStringList>
#include "startup/FrmStart.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>


namespace {

// Orders of 2026/11 and 2026/12 (today is Friday 2026/12/11): two menus with
// recipes, one of them ordered as a noodle variant; a deleted order and a
// call that count nowhere.
const char* kOrders =
    "INSERT INTO USE (USEDAY, USETI, USEJUB, USETAX, USEDIM, USEC3) VALUES"
    " ('2026/11/03', '12:10:00', 0, 900, 1, 1),"
    " ('2026/11/30', '21:40:00', 0, 1800, 2, 1),"
    " ('2026/12/11', '09:30:00', 0, 1200, 1, 1),"
    " ('2026/12/11', '12:05:00', 0, 2400, 3, 1),"
    " ('2026/12/11', '12:20:00', 1, 0, 0, 1),"
    " ('2026/12/11', '13:00:00', 3, 0, 0, 0),"
    " ('2026/12/10', '18:00:00', 0, 700, 0, 1),"
    " ('2026/10/01', '12:00:00', 1, 0, 0, 1);"
    "INSERT INTO ORD (ORDDAY, ORDMEN, ORDNU, ORDJUB) VALUES"
    " ('2026/11/03', '醤油ラーメン', 1, 5),"
    " ('2026/11/30', '醤油ラーメン>うどん', 2, 5),"
    " ('2026/12/11', '醤油ラーメン', 2, 5),"
    " ('2026/12/11', '醤油ラーメン>うどん', 1, 5),"
    " ('2026/12/11', '餃子', 3, 5),"
    " ('2026/12/10', '餃子', 1, 5);";
// Names menu slots 0 and 25 and gives their recipes. The noodle variant has recipe lines of its
// own under the full '醤油ラーメン>うどん' text, so its orders use うどん and 250 ml of スープ instead of the
// base recipe.
const char* kMenus =
    "UPDATE MENU SET MENNAM = '醤油ラーメン', MENGRO = 'ラーメン' WHERE MENID = 0;"
    "UPDATE MENU SET MENNAM = '餃子', MENGRO = 'サイド' WHERE MENID = 25;"
    "INSERT INTO MENUMAT (MMMENU, MMNAM, MMAM, MMUN) VALUES"
    " ('醤油ラーメン', '中華麺', 1, '玉'), ('醤油ラーメン', 'スープ', 300, 'ml'),"
    " ('醤油ラーメン>うどん', 'うどん', 1, '玉'), ('醤油ラーメン>うどん', 'スープ', 250, 'ml'),"
    " ('餃子', '餃子皮', 6, '枚');";

// Each test starts from the installation fixture holding the orders and menus above. Sheets are
// saved under the test folder's docs, and an open hook records every path the screen hands to the
// desktop and answers that it opened, so opened lists the sheets given to the user in order.
class MaterialTotalsScreenTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the rows below go into its database files.
        InstallationTest::SetUp();
        exec("USE.dat", kOrders);
        exec("SYSTEM.dat", kMenus);
        // The folder is made before it is named as the documents folder, so a saved sheet has
        // somewhere to go.
        QDir().mkpath(folder() + "/docs");
        spreadsheet::setDocumentsFolder(folder() + "/docs");
        desktop::setOpenHook([this](const QString& p) {
            opened << p;
            return desktop::Opened::Yes;
        });
    }
    void TearDown() override
    {
        // The hook and the folder are reset before the base tear-down, so no later test inherits
        // this one's recorder or path.
        desktop::setOpenHook({});
        spreadsheet::setDocumentsFolder(QString());
        InstallationTest::TearDown();
    }
    // The screen is shown because isVisible stays false for widgets of a hidden window, and the
    // visibility checks depend on that.
    FrmNI* open()
    {
        FrmNI* f = FrmNI::instance();
        f->show();
        return f;
    }
    // Joins cells c1 to c2 of each row from first to last with '|', both ends inclusive. For
    // example, rows(g, 13, 13, 2, 4) on the hour list gives one string such as "2|4|3600".
    static QStringList rows(const FlexGrid* g, int first, int last, int c1, int c2)
    {
        QStringList out;
        for (int r = first; r <= last; ++r) {
            QStringList cells;
            for (int c = c1; c <= c2; ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }
    static QStringList comboItems(const QComboBox* c)
    {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }
    // Paths passed to the desktop open hook, in the order the screen asked for them.
    QStringList opened;
};

TEST_F(MaterialTotalsScreenTest, LoadsWithTheDayPageTodayAndTheMonthsOfValidOrders)
{
    FrmNI* f = open();
    EXPECT_EQ(f->windowTitle(), "材料集計");
    EXPECT_EQ(f->pos(), QPoint(0, 0));
    EXPECT_TRUE(f->Frame1[0]->isVisible());
    EXPECT_FALSE(f->Frame1[1]->isVisible());
    EXPECT_FALSE(f->Frame1[2]->isVisible());
    EXPECT_EQ(f->DTP1->date(), testNow().date());
    EXPECT_EQ(f->DTP2->date(), testNow().date());
    EXPECT_FALSE(f->Label2->isVisible());
    for (FlexGrid* g : {f->List2, f->List4, f->List5, f->EXList, f->EXList2})
        EXPECT_FALSE(g->isVisible()) << g->objectName().toStdString();
    // Only 2026/11 and 2026/12 appear, because the sole 2026/10 order has USEJUB 1, a deleted
    // order.
    EXPECT_EQ(comboItems(f->Combo1), (QStringList{"2026/11", "2026/12"}));
    // The combo starts with no month chosen, so the month run needs a choice first.
    EXPECT_EQ(f->Combo1->currentText(), "");
    // Fourteen rows: the caption, twelve hour bands starting with 10:00～11:00 in row 1, and the
    // total in row 13.
    EXPECT_EQ(f->List3->Rows(), 14);
    EXPECT_EQ(f->List3->TextMatrix(1, 1), "10:00～11:00");
    EXPECT_EQ(f->List3->TextMatrix(13, 1), "合計");
    EXPECT_EQ(f->List3->cellBackColor(13, 4), QColor(255, 0, 0));
    EXPECT_EQ(rows(f->List1, 0, 0, 1, 3), QStringList{"カテゴリ|メニュー|件数"});
    EXPECT_EQ(rows(f->List6, 0, 0, 1, 3), QStringList{"材料名|使用|単位"});
    // The five MENUMAT lines and the two named menus are read when the screen loads, before any
    // run.
    EXPECT_EQ(f->mRecipeRowCount, 5);
    EXPECT_EQ(f->List4->TextMatrix(5, 1), "餃子");
    EXPECT_EQ(f->mCategoryRowCount, 2);
    EXPECT_EQ(rows(f->List5, 2, 2, 1, 2), QStringList{"サイド|餃子"});
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(MaterialTotalsScreenTest, TabsShowOnePageEach)
{
    FrmNI* f = open();
    // Each tab index shows only its own frame: 0 the day calendar, 1 the two date pickers, 2 the
    // month combo.
    f->TabStrip1->setCurrentIndex(1);
    EXPECT_FALSE(f->Frame1[0]->isVisible());
    EXPECT_TRUE(f->DTP1->isVisible());
    EXPECT_TRUE(f->DTP2->isVisible());
    f->TabStrip1->setCurrentIndex(2);
    EXPECT_FALSE(f->Frame1[1]->isVisible());
    EXPECT_TRUE(f->Combo1->isVisible());
    f->TabStrip1->setCurrentIndex(0);
    EXPECT_TRUE(f->View1->isVisible());
    EXPECT_FALSE(f->Frame1[2]->isVisible());
}

TEST_F(MaterialTotalsScreenTest, ADayRunFillsTheThreeListsAndLetsThemBeTypedOver)
{
    FrmNI* f = open();
    f->View1->setSelectedDate(QDate(2026, 12, 11));
    f->Command1[0]->click();
    // The 09:30 order of 1200 with 1 piece falls into the first band, and the 12:05 order of 2400
    // with 3 pieces into row 3, 12:00～13:00. The deleted 12:20 order and the 13:00 call add
    // nothing. The columns are label, orders, pieces and sales.
    EXPECT_EQ(rows(f->List3, 1, 1, 1, 4), QStringList{"10:00～11:00|1|1|1200"});
    EXPECT_EQ(rows(f->List3, 3, 3, 1, 4), QStringList{"12:00～13:00|1|3|2400"});
    // The total row sums 1 + 1 orders, 1 + 3 pieces and 1200 + 2400 sales.
    EXPECT_EQ(rows(f->List3, 13, 13, 1, 4), QStringList{"合計|2|4|3600"});
    EXPECT_EQ(f->mMenuRowCount, 3);
    EXPECT_EQ(rows(f->List1, 1, 3, 1, 3),
              (QStringList{"ラーメン|醤油ラーメン|2", "ラーメン|醤油ラーメン>うどん|1", "サイド|餃子|3"}));
    EXPECT_EQ(f->mUsageRowCount, 5);
    // Each recipe line is quantity times amount: two bowls give 2 玉 of 中華麺 and 600 ml of スープ, the
    // variant gives 1 玉 of うどん and 250 ml, and three 餃子 give 18 皮. Category and menu show only on
    // a menu's first line.
    EXPECT_EQ(rows(f->List2, 1, 5, 1, 6),
              (QStringList{"ラーメン|醤油ラーメン|中華麺|2|2|玉", "||スープ|2|600|ml",
                           "ラーメン|醤油ラーメン>うどん|うどん|1|1|玉", "||スープ|1|250|ml", "サイド|餃子|餃子皮|3|18|枚"}));
    EXPECT_EQ(f->mMaterialRowCount, 4);
    // Materials are merged by name in first-seen order, so スープ sums 600 + 250 = 850.
    EXPECT_EQ(rows(f->List6, 1, 4, 1, 3),
              (QStringList{"中華麺|2|玉", "スープ|850|ml", "うどん|1|玉", "餃子皮|18|枚"}));
    EXPECT_FALSE(f->Label2->isVisible());
    // Only the data rows of the usage column can be typed over; the caption row stays fixed.
    EXPECT_TRUE(f->List6->cellEditable(1, 2));
    EXPECT_FALSE(f->List6->cellEditable(0, 2));
    EXPECT_NE(f->List1->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A run opens no sheet by itself.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MaterialTotalsScreenTest, APeriodRunAndAnEmptyOneStartFromClearedLists)
{
    FrmNI* f = open();
    f->TabStrip1->setCurrentIndex(1);
    f->DTP1->setDate(QDate(2026, 12, 10));
    f->DTP2->setDate(QDate(2026, 12, 11));
    f->Command1[0]->click();
    // The period 12/10 to 12/11 adds the 12/10 order of 700 with no pieces: 3 orders, 4 pieces and
    // 3600 + 700 = 4300. 餃子 counts 3 + 1 = 4.
    EXPECT_EQ(rows(f->List3, 13, 13, 2, 4), QStringList{"3|4|4300"});
    EXPECT_EQ(rows(f->List1, 3, 3, 1, 3), QStringList{"サイド|餃子|4"});

    // A reversed period: zero bands, no menus, no materials.
    f->DTP1->setDate(QDate(2026, 12, 11));
    f->DTP2->setDate(QDate(2026, 12, 10));
    f->Command1[0]->click();
    EXPECT_EQ(rows(f->List3, 13, 13, 2, 4), QStringList{"0|0|0"});
    // After the reversed run the lists are back to their caption row and no longer hold the
    // previous period.
    EXPECT_EQ(f->List1->Rows(), 1);
    EXPECT_EQ(f->List6->Rows(), 1);
    EXPECT_EQ(f->mMenuRowCount, 0);
    EXPECT_EQ(f->mMaterialRowCount, 0);
}

TEST_F(MaterialTotalsScreenTest, AMonthRunFillsTheMonthTablesAndOpensTheMonthlySheet)
{
    FrmNI* f = open();
    f->TabStrip1->setCurrentIndex(2);
    f->Combo1->setCurrentIndex(0); // 2026/11
    f->Command1[0]->click();
    // November has 30 days. mMonthNextColumn 91 and EXList's 91 columns are one label column plus
    // three per day, 1 + 3 × 30.
    EXPECT_EQ(f->mMonthDayCount, 30);
    EXPECT_EQ(f->mMonthLastDate, "2026/11/30");
    EXPECT_EQ(f->mRunDay, "2026/11/30");
    EXPECT_EQ(f->mMonthNextColumn, 91);
    EXPECT_EQ(f->EXList->Cols(), 91);
    // Day d starts at column 1 + 3 × (d - 1), so day 3 takes columns 7 to 9, row 0 carries its
    // number, and its last column, 9, holds sales.
    EXPECT_EQ(f->EXList->TextMatrix(0, 7), "3");
    EXPECT_EQ(f->EXList->TextMatrix(3, 7), "1");   // day 3, 12:00 band: one order
    EXPECT_EQ(f->EXList->TextMatrix(3, 9), "900");
    // Day 30 starts at column 88, so its sales sit in 90. Row 12 is the twelfth band, 21:00, where
    // the 21:40 order of 1800 falls.
    EXPECT_EQ(f->EXList->TextMatrix(12, 90), "1800"); // day 30, 21:00 band
    EXPECT_EQ(f->EXList->TextMatrix(13, 0), "合計");
    // Three materials were used in the month: 中華麺 on day 3, スープ on days 3 and 30, and うどん on day
    // 30.
    EXPECT_EQ(f->mMaterialListCount, 3);
    EXPECT_EQ(rows(f->EXList2, 1, 3, 0, 0), (QStringList{"中華麺", "スープ", "うどん"}));
    // EXList2 puts day d in column d. Day 3 uses 300 ml of スープ for one bowl; day 30 has two
    // variant bowls at 250 ml each, 500.
    EXPECT_EQ(f->EXList2->TextMatrix(2, 3), "300");
    EXPECT_EQ(f->EXList2->TextMatrix(2, 30), "500");
    EXPECT_EQ(f->EXList2->TextMatrix(1, 30), ""); // not used on day 30
    // The lists show the month's last day.
    EXPECT_EQ(rows(f->List1, 1, 1, 1, 3), QStringList{"ラーメン|醤油ラーメン>うどん|2"});
    EXPECT_EQ(f->List1->Rows(), 2);
    EXPECT_EQ(rows(f->List3, 13, 13, 2, 4), QStringList{"1|2|1800"});

    // A successful month run saves and opens exactly one monthly sheet, the one LastSheetFile
    // names.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], f->LastSheetFile());
    fixture::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("B1"), "2026/11月報表");
    // Column E is day 3 (C is day 1), and row 10 is the sales row of the third band, 4 + 3 × 2.
    EXPECT_EQ(x.text("E10"), "900"); // day 3 sales of the 12:00 band
    EXPECT_EQ(x.text("B48"), "中華麺");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(MaterialTotalsScreenTest, NoMonthRunWithoutAMonth)
{
    FrmNI* f = open();
    f->TabStrip1->setCurrentIndex(2);
    // An empty text, a text that is not a number and a month 13 each give one input error and run
    // nothing.
    for (const char* text : {"", "十一月", "2026/13"}) {
        msgbox::clearShown();
        f->Combo1->setEditText(text);
        f->Command1[0]->click();
        ASSERT_EQ(msgbox::shown().size(), 1) << text;
        EXPECT_EQ(msgbox::shown()[0].text, "月報を作成する月を選択して下さい。");
        EXPECT_EQ(msgbox::shown()[0].title, "入力エラー");
    }
    EXPECT_EQ(f->mMonthDayCount, 0);
    EXPECT_TRUE(opened.isEmpty());
    // A month typed by hand runs.
    f->Combo1->setEditText("2026/10");
    f->Command1[0]->click();
    EXPECT_EQ(f->mMonthDayCount, 31);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(MaterialTotalsScreenTest, AFailingMonthRunShowsItsMessageAndOpensNoSheet)
{
    FrmNI* f = open();
    f->TabStrip1->setCurrentIndex(2);
    f->Combo1->setCurrentIndex(1);
    // USE.dat is replaced by a database without the order tables, so the month run's reads fail.
    QFile::remove(file("USE.dat"));
    fixture::execSql(file("USE.dat"), "CREATE TABLE OTHER (X INTEGER);");
    f->Command1[0]->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為、月報集計を行う事が出来ませんでした。");
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_TRUE(opened.isEmpty());
    // Label2 is hidden again after the failure.
    EXPECT_FALSE(f->Label2->isVisible());
}

TEST_F(MaterialTotalsScreenTest, TheDailySheetCopiesTheListsAsTypedOverAndTitlesTheRunsDay)
{
    FrmNI* f = open();
    f->View1->setSelectedDate(QDate(2026, 12, 11));
    f->Command1[0]->click();
    // The hand-typed 900 replaces スープ's 850 in the list and must reach the sheet.
    f->List6->setTextMatrix(2, 2, "900"); // counted by hand
    // The sheet's title follows the day of the last run, 12/11, not the calendar's current
    // selection.
    f->View1->setSelectedDate(QDate(2026, 12, 6)); // chosen after the run
    f->Command1[1]->click();
    ASSERT_EQ(opened.size(), 1);
    fixture::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("B2"), "2026年12月11日(金曜日)    ");
    EXPECT_EQ(x.text("B33"), "合計");
    // The hour list starts at B20, so its total row lands in row 33 with its sales in column E.
    EXPECT_EQ(x.text("E33"), "3600");
    EXPECT_EQ(x.text("H21"), "醤油ラーメン");
    EXPECT_EQ(x.text("G23"), "サイド");
    EXPECT_EQ(x.text("K22"), "スープ");
    // Materials fill K to M from row 21, so スープ, the second material, is in row 22 with the typed
    // value.
    EXPECT_EQ(x.text("L22"), "900");
    // Row 25 stays empty because only four materials were listed.
    EXPECT_EQ(x.text("K25"), "");
    EXPECT_FALSE(f->Label2->isVisible());
}

// Menu, category and material names stored with control characters (typed
// before they were refused) reach the daily and the monthly sheet: every
// part of both files is XML a spreadsheet program reads, and the names come
// without the characters.
TEST_F(MaterialTotalsScreenTest, StoredNamesWithControlCharactersExportAsReadableFiles)
{
    // SQLite's char(1, 7, 27) puts three control characters between the two halves of each name.
    // The same text is written into menus, recipes and orders so the names still match each other.
    const QString gyoza = "'餃' || char(1, 7, 27) || '子'";
    exec("SYSTEM.dat", "UPDATE MENU SET MENNAM = " + gyoza + ", MENGRO = 'サ' || char(1, 7, 27) || 'イド' WHERE MENID = 25;"
                       "UPDATE MENUMAT SET MMMENU = " + gyoza + " WHERE MMMENU = '餃子';"
                       "UPDATE MENUMAT SET MMNAM = 'スー' || char(1, 7, 27) || 'プ' WHERE MMNAM = 'スープ'");
    exec("USE.dat", "UPDATE ORD SET ORDMEN = " + gyoza + " WHERE ORDMEN = '餃子'");
    FrmNI* f = open();
    f->View1->setSelectedDate(QDate(2026, 12, 11));
    f->Command1[0]->click();
    f->Command1[1]->click();
    f->TabStrip1->setCurrentIndex(2);
    f->Combo1->setCurrentIndex(0);
    f->Command1[0]->click();
    ASSERT_EQ(opened.size(), 2);
    // Both the daily sheet and the November sheet must open, with no part the reader objects to.
    for (const QString& file : opened) {
        SCOPED_TRACE(file.toStdString());
        fixture::XlsxReader x(file);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.partProblems().join('\n').toStdString(), "");
    }
    fixture::XlsxReader daily(opened[0]);
    EXPECT_EQ(daily.text("G23"), "サイド");
    EXPECT_EQ(daily.text("H23"), "餃子");
    EXPECT_EQ(daily.text("K22"), "スープ");
    // The monthly sheet's shared strings hold スープ with the characters gone.
    EXPECT_TRUE(fixture::XlsxReader(opened[1]).member("xl/sharedStrings.xml").contains(">スープ<"));
}

TEST_F(MaterialTotalsScreenTest, TheDailySheetBeforeAnyRunHoldsTheCaptionsOnly)
{
    FrmNI* f = open();
    // With no run, the title comes from the calendar's selection and the sheet carries only
    // captions and band labels.
    f->View1->setSelectedDate(QDate(2026, 12, 6));
    f->Command1[1]->click();
    ASSERT_EQ(opened.size(), 1);
    fixture::XlsxReader x(opened[0]);
    EXPECT_EQ(x.text("B2"), "2026年12月6日(日曜日)    ");
    EXPECT_EQ(x.text("B21"), "10:00～11:00");
    EXPECT_EQ(x.text("C21"), "");
    EXPECT_EQ(x.text("G20"), "カテゴリ");
    EXPECT_EQ(x.text("G21"), "");
}

TEST_F(MaterialTotalsScreenTest, EachPressOpensANewSheetAndAnUnopenedOneIsToldWhereItIs)
{
    FrmNI* f = open();
    // Two presses before any run still give two separate files, both left on disk.
    f->Command1[1]->click();
    f->Command1[1]->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_TRUE(QFile::exists(opened[0]));

    // When the open is refused, the screen names the saved path in a message instead.
    desktop::setOpenHook([](const QString&) { return desktop::Opened::Refused; });
    f->Command1[1]->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith(f->LastSheetFile() + " に保存しました。"))
        << msgbox::shown()[0].text.toStdString();
    EXPECT_FALSE(f->Label2->isVisible());
}

TEST_F(MaterialTotalsScreenTest, TheMonthListIsReadWhenTheScreenOpens)
{
    FrmNI* f = open();
    // An order of a new month added after the screen loaded does not reach the combo.
    exec("USE.dat", "INSERT INTO USE (USEDAY, USETI, USEJUB, USETAX, USEC3) VALUES ('2027/01/02', '12:00:00', 0, 500, 1);");
    EXPECT_EQ(comboItems(f->Combo1), (QStringList{"2026/11", "2026/12"}));
    f->close();
    // Closed forms are released, so the next open() builds a fresh screen that reads the months
    // again.
    forms::flushUnloaded();
    EXPECT_FALSE(FrmNI::loaded());
    EXPECT_EQ(comboItems(open()->Combo1), (QStringList{"2026/11", "2026/12", "2027/01"}));
}

TEST_F(MaterialTotalsScreenTest, TheBusinessDailyReportOpensDatedToday)
{
    FrmNI* f = open();
    // The sheet is dated from the fixture's today, 2026/12/11, a Friday.
    f->WriteBusinessDailySheet();
    ASSERT_EQ(opened.size(), 1);
    fixture::XlsxReader x(opened[0]);
    EXPECT_EQ(x.text("A1"), "業　務　日　報");
    EXPECT_EQ(x.text("B2"), "2026/12/11(金曜日)");
}

TEST_F(MaterialTotalsScreenTest, FailedLoadsShowTheirMessagesAndTheScreenStillWorks)
{
    // SYSTEM.dat is replaced by a database without the menu and recipe tables, so both loads at
    // open fail, with the materials failure reported first.
    QFile::remove(file("SYSTEM.dat"));
    fixture::execSql(file("SYSTEM.dat"), "CREATE TABLE OTHER (X INTEGER);");
    FrmNI* f = open();
    EXPECT_EQ(msgbox::shownTexts(), (QStringList{"システムエラーの為、材料のロードを行う事が出来ませんでした。",
                                                 "システムエラーの為、メニューのロードを行う事が出来ませんでした。"}));
    f->View1->setSelectedDate(QDate(2026, 12, 11));
    f->Command1[0]->click();
    // Orders are still counted, but with no categories loaded the menu takes the category お好み焼き,
    // the same one an item saved without a category gets.
    EXPECT_EQ(rows(f->List1, 1, 1, 1, 3), QStringList{"お好み焼き|醤油ラーメン|2"});
    EXPECT_EQ(f->mMaterialRowCount, 0);
    EXPECT_EQ(rows(f->List3, 13, 13, 2, 4), QStringList{"2|4|3600"});
}

TEST_F(MaterialTotalsScreenTest, TheListsFollowTheWindowsHeight)
{
    FrmNI* f = open();
    const int before = f->List1->height();
    // The lists gain exactly the height the window gains.
    f->resize(f->width(), f->height() + 100);
    EXPECT_EQ(f->List1->height(), before + 100);
    EXPECT_EQ(f->List6->height(), before + 100);
    EXPECT_EQ(f->List2->height(), before + 100);
    // Shrinking the window below the lists' top leaves their height unchanged and raises no
    // message.
    f->resize(f->width(), 100); // lower than the lists' top
    EXPECT_EQ(f->List1->height(), before + 100);
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(MaterialTotalsScreenTest, TheMainMenuOpensTheDailyReportInstead)
{
    // The main menu's Command3 loads the daily report screen and leaves this one unloaded.
    FrmStart::instance()->Command3->click();
    EXPECT_TRUE(FrmNIPP1::loaded());
    EXPECT_FALSE(FrmNI::loaded());
}

} // namespace
