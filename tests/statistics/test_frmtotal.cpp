// The statistics screen: its load, the sales list with its total row and
// colours, the day, weekday and month totals, charts, the exports opened
// back, failures and the openers.
#include "fixtures/PdfText.h"
#include "fixtures/XlsxReader.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "platform/ChartView.h"
#include "platform/FlexGrid.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/spreadsheet.h"
#include <QStringList>
#include "startup/FrmStart.h"
#include "statistics/FrmTotal.h"
#include "statistics/StatisticsFixture.h"
#include "platform/scratchbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QColor kWhite(255, 255, 255);

class StatisticsScreenTest : public stattest::ExportsTest<stattest::FewDaysTest> {
protected:
    void SetUp() override
    {
        ExportsTest::SetUp();
        f = FrmTotal::instance();
        f->show();
    }
    void list(const QDate& from, const QDate& to)
    {
        f->TabStrip1->setCurrentIndex(0);
        f->DTP1->setDate(from);
        f->DTP2->setDate(to);
        f->Command1->click();
    }
    void total(const QDate& from, const QDate& to)
    {
        f->TabStrip1->setCurrentIndex(1);
        f->DTP7->setDate(from);
        f->DTP8->setDate(to);
        f->Command12->click();
    }
    static QStringList row(const FlexGrid* g, int r, int firstCol = 1)
    {
        QStringList cells;
        for (int c = firstCol; c < g->Cols(); ++c)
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
    static int seriesCount(const ChartView* v) { return int(v->data().series.size()); }
    static QString office()
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        return soffice.isEmpty() ? QStandardPaths::findExecutable("libreoffice") : soffice;
    }
    // The file converted by LibreOffice Calc into `filter`'s form, its
    // formulas worked out afresh rather than their stored values shown; the
    // converted file's path, "" when none came.
    QString converted(const QString& file, const QString& extension, const QString& filter)
    {
        const QString out = folder() + "/converted";
        QDir().mkpath(folder() + "/lo-profile/user");
        QFile settings(folder() + "/lo-profile/user/registrymodifications.xcu");
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
        settings.close();
        QProcess lo;
        lo.start(office(), {"-env:UserInstallation=" + QUrl::fromLocalFile(folder() + "/lo-profile").toString(),
                            "--headless", "--convert-to", filter, "--outdir", out, file});
        EXPECT_TRUE(lo.waitForFinished(240000)) << "LibreOffice did not finish";
        const QString result = out + "/" + QFileInfo(file).completeBaseName() + "." + extension;
        EXPECT_TRUE(QFile::exists(result)) << lo.readAllStandardError().toStdString();
        return QFile::exists(result) ? result : QString();
    }
    static QDate d(int y, int m, int day) { return QDate(y, m, day); }
    // The file opened in LibreOffice Calc once for each case, the case's
    // steps done on its first sheet, the sheet worked out afresh, and read:
    // for each case one line, the values of the cells named joined by '|',
    // then a space and the amounts (column K) of the rows the sheet shows,
    // from row 3 down, joined by ' '. A step is "asc:c" or "desc:c" (rows 3
    // onwards sorted by the column of index c, A being 0) or "filter:c:text"
    // (a filter on the table from row 2 down that keeps the rows whose
    // column c holds text); a case's steps are joined by ','. One
    // LibreOffice run does every case.
    QStringList sheetAfter(const QString& file, const QStringList& cases, const QStringList& cells)
    {
        static const char* const macro = R"(Sub Run(inFile As String, outFile As String, cases As String, cells As String)
    Dim props(0) As New com.sun.star.beans.PropertyValue
    Dim sortFields(0) As New com.sun.star.table.TableSortField
    Dim sortDesc(1) As New com.sun.star.beans.PropertyValue
    Dim filterFields(0) As New com.sun.star.sheet.TableFilterField
    Dim n As Integer, c As Variant, s As Variant, p As Variant, doc As Object, sheet As Object, cur As Object
    Dim lastCol As Long, lastRow As Long, r As Long, table As Object, fd As Object, line As String, a As Variant
    n = FreeFile()
    Open outFile For Output As #n
    On Error GoTo Failed
    props(0).Name = "Hidden"
    props(0).Value = True
    For Each c In Split(cases, ";")
        doc = StarDesktop.loadComponentFromURL(ConvertToURL(inFile), "_blank", 0, props())
        sheet = doc.Sheets.getByIndex(0)
        cur = sheet.createCursor()
        cur.gotoEndOfUsedArea(False)
        lastCol = cur.RangeAddress.EndColumn
        lastRow = cur.RangeAddress.EndRow
        For Each s In Split(c, ",")
            p = Split(s, ":")
            If p(0) = "asc" Or p(0) = "desc" Then
                sortFields(0).Field = CLng(p(1))
                sortFields(0).IsAscending = (p(0) = "asc")
                sortDesc(0).Name = "SortFields"
                sortDesc(0).Value = sortFields()
                sortDesc(1).Name = "ContainsHeader"
                sortDesc(1).Value = False
                sheet.getCellRangeByPosition(0, 2, lastCol, lastRow).sort(sortDesc())
            ElseIf p(0) = "filter" Then
                table = sheet.getCellRangeByPosition(0, 1, lastCol, lastRow)
                fd = table.createFilterDescriptor(True)
                filterFields(0).Field = CLng(p(1))
                filterFields(0).Operator = com.sun.star.sheet.FilterOperator.EQUAL
                filterFields(0).IsNumeric = False
                filterFields(0).StringValue = p(2)
                fd.setFilterFields(filterFields())
                fd.ContainsHeader = True
                table.filter(fd)
            End If
        Next
        doc.calculateAll()
        line = ""
        For Each a In Split(cells, ",")
            If line <> "" Then line = line & "|"
            line = line & sheet.getCellRangeByName(a).getValue()
        Next
        For r = 2 To lastRow
            If sheet.getRows().getByIndex(r).IsVisible Then line = line & " " & sheet.getCellByPosition(10, r).getValue()
        Next
        Print #n, line
        doc.close(True)
    Next
    Close #n
    StarDesktop.terminate()
    Exit Sub
Failed:
    Print #n, "error " & Err & ": " & Error$ & " at line " & Erl
    Close #n
    StarDesktop.terminate()
End Sub
)";
        // A profile of its own that LibreOffice takes as set up, so that it
        // keeps the module in its library rather than laying out its own.
        const QString profile = folder() + "/lo-macro-profile";
        const QString user = profile + "/user";
        QDir().mkpath(user + "/basic/Standard");
        const auto write = [](const QString& path, const QString& text) {
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
            out.write(text.toUtf8());
        };
        write(user + "/registrymodifications.xcu", R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)");
        write(user + "/basic/script.xlc", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE library:libraries PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "libraries.dtd">
<library:libraries xmlns:library="http://openoffice.org/2000/library" xmlns:xlink="http://www.w3.org/1999/xlink">
 <library:library library:name="Standard" library:link="false"/>
</library:libraries>
)");
        write(user + "/basic/Standard/script.xlb", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE library:library PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "library.dtd">
<library:library xmlns:library="http://openoffice.org/2000/library" library:name="Standard" library:readonly="false" library:passwordprotected="false">
 <library:element library:name="Sheet"/>
</library:library>
)");
        write(user + "/basic/Standard/Sheet.xba",
              R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Sheet" script:language="StarBasic">)"
                  + QString(macro).toHtmlEscaped() + "</script:module>\n");

        const QString out = folder() + "/sheet-after.txt";
        const auto quoted = [](const QString& text) { return "\"" + text + "\""; };
        QProcess lo;
        lo.start(office(), {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(), "--headless",
                            "--norestore",
                            "macro:///Standard.Sheet.Run(" + QStringList{quoted(file), quoted(out), quoted(cases.join(';')),
                                                                  quoted(cells.join(','))}.join(',') + ")"});
        EXPECT_TRUE(lo.waitForFinished(240000)) << "LibreOffice did not finish";
        QFile result(out);
        EXPECT_TRUE(result.open(QIODevice::ReadOnly)) << lo.readAllStandardError().toStdString();
        return QString::fromUtf8(result.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    FrmTotal* f = nullptr;
};

TEST_F(StatisticsScreenTest, LoadsWithTodayEmptyListsAndTheFirstPage)
{
    EXPECT_EQ(f->windowTitle(), "統計");
    for (QDateEdit* p : {f->DTP1, f->DTP2, f->DTP7, f->DTP8})
        EXPECT_EQ(p->date(), testNow().date());
    EXPECT_EQ(f->Text1->text(), "");
    EXPECT_EQ(f->Text3->text(), "");
    EXPECT_EQ(f->TList1->Rows(), 1);
    EXPECT_EQ(row(f->TList1, 0),
              QStringList({"日付", "曜", "伝票", "時間", "ID", "客名", "新･R", "追Pt", "利Pt", "受付者", "金額", "人数",
                           "オーダー内容", "エリア"}));
    EXPECT_EQ(f->TList1->ColWidth(0), 0);
    EXPECT_EQ(f->List->Rows(), 1);
    EXPECT_EQ(row(f->List, 0), QStringList({"日付", "曜", "金額", "来店", "人数"}));
    EXPECT_TRUE(f->Frame1[0]->isVisible());
    EXPECT_FALSE(f->Frame1[1]->isVisible());
    EXPECT_FALSE(f->Command14->isVisible());
    EXPECT_FALSE(f->Command15->isVisible());
    EXPECT_FALSE(f->Label27->isVisible());
    EXPECT_FALSE(f->Label2->isVisible());
    EXPECT_FALSE(f->Check1->isVisible());
}

TEST_F(StatisticsScreenTest, SalesListRowsTotalRowAndCounts)
{
    list(d(2026, 11, 28), d(2026, 12, 5));
    FlexGrid* g = f->TList1;
    ASSERT_EQ(g->Rows(), 8); // header, six rows, total
    EXPECT_EQ(row(g, 1, 0), QStringList({"1", "2026/11/28", "土", "7", "23:50", "0", "佐藤　花子", "新規", "0", "0",
                                         "高橋", "1000", "2", "ラーメン×1", "一番町"}));
    EXPECT_EQ(g->TextMatrix(2, 4), "0:15");
    EXPECT_EQ(g->TextMatrix(3, 13), "このデータは削除されています。");
    EXPECT_EQ(g->TextMatrix(4, 0), "5"); // the point share; the call row is not listed
    EXPECT_EQ(g->TextMatrix(4, 7), "新規");
    EXPECT_EQ(g->TextMatrix(5, 7), "RP");
    // The deleted order is listed with its note and counts in nothing: not
    // in the count, not its guest.
    EXPECT_EQ(row(g, 7), QStringList({"", "", "", "", "", "", "合計", "61", "60", "", "1239067", "8", "", ""}));
    expectColours(g, 7, 7, 12, QColor(255, 0, 200));
    EXPECT_EQ(g->cellForeColor(6, 11), QColor()); // data rows keep the grid's colours
    EXPECT_EQ(f->Text1->text(), "5");
    EXPECT_EQ(f->Text3->text(), "1,239,067");
    EXPECT_EQ(f->mLastDataRow, 6);

    list(d(2026, 11, 28), d(2026, 12, 5)); // again: the same grid, one total row
    EXPECT_EQ(g->Rows(), 8);
    EXPECT_EQ(g->TextMatrix(7, 7), "合計");
}

// The list shows the query's rows cell for cell, as read and as drawn; a
// cell corrected by hand changes only itself.
TEST_F(StatisticsScreenTest, SalesListCellsAreTheQuerysRows)
{
    list(d(2026, 11, 28), d(2026, 12, 5));
    const statistics::SalesList query = statistics::salesList(file("USE.dat"), d(2026, 11, 28), d(2026, 12, 5));
    FlexGrid* g = f->TList1;
    ASSERT_EQ(query.rows.rows(), 6);
    ASSERT_EQ(g->Rows(), query.rows.rows() + 2);
    for (int r = 0; r < query.rows.rows(); ++r)
        for (int c = 0; c < statistics::kSaleColumns; ++c) {
            EXPECT_EQ(g->TextMatrix(r + 1, c), query.rows.text(r, c)) << r << " " << c;
            EXPECT_EQ(g->model()->data(g->model()->index(r + 1, c)).toString(), query.rows.text(r, c));
        }

    g->setTextMatrix(2, statistics::kSaleName, "手書き");
    EXPECT_EQ(g->TextMatrix(2, statistics::kSaleName), "手書き");
    EXPECT_EQ(g->TextMatrix(3, statistics::kSaleName), query.rows.text(2, statistics::kSaleName));
    EXPECT_EQ(g->TextMatrix(7, statistics::kSaleKind), "合計");
}

TEST_F(StatisticsScreenTest, TheSalesTotalShowsWholeInItsColumn)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USETAX, USEC3) VALUES (8, '2026/12/06', '12:00:00', 98760932, 1)");
    list(d(2026, 11, 28), d(2026, 12, 6));
    FlexGrid* g = f->TList1;
    const int t = g->Rows() - 1;
    ASSERT_EQ(g->TextMatrix(t, 11), "99999999"); // 1,239,067 + 98,760,932
    auto* format = qobject_cast<QStyledItemDelegate*>(g->itemDelegateForColumn(11));
    ASSERT_TRUE(format);
    const QString shown = format->displayText(g->TextMatrix(t, 11), QLocale());
    EXPECT_EQ(shown, "99,999,999");
    EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(shown) + 8, g->columnWidth(11));
}

TEST_F(StatisticsScreenTest, EmptyAndReversedPeriodsListNothingWithAZeroTotalRow)
{
    for (auto [from, to] : {std::pair{d(2026, 12, 6), d(2026, 12, 10)}, std::pair{d(2026, 12, 5), d(2026, 11, 28)}}) {
        list(from, to);
        EXPECT_EQ(f->TList1->Rows(), 2);
        EXPECT_EQ(row(f->TList1, 1).mid(6, 6), QStringList({"合計", "0", "0", "", "0", "0"}));
        EXPECT_EQ(f->Text1->text(), "0");
        EXPECT_EQ(f->Text3->text(), "0");
        EXPECT_EQ(f->mLastDataRow, 0);
    }
}

TEST_F(StatisticsScreenTest, AFailedSalesListLeavesThePreviousListWhole)
{
    list(d(2026, 11, 28), d(2026, 11, 29));
    ASSERT_EQ(f->TList1->Rows(), 5);
    QFile::remove(file("USE.dat"));
    list(d(2026, 11, 28), d(2026, 12, 5));
    ASSERT_EQ(msgbox::shown().size(), 1);
    // The Part's message, then the missing file it could not read.
    EXPECT_EQ(msgbox::shown()[0].text.section("\n\n", 0, 0), "システムエラー　（T-01)");
    EXPECT_TRUE(msgbox::shown()[0].text.contains(file("USE.dat")));
    EXPECT_EQ(msgbox::shown()[0].title, "システムエラー");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Critical);
    EXPECT_EQ(f->TList1->Rows(), 5);
    EXPECT_EQ(f->TList1->TextMatrix(4, 7), "合計");
    EXPECT_EQ(f->Text1->text(), "2");
    EXPECT_EQ(f->mLastDataRow, 3);
}

TEST_F(StatisticsScreenTest, DayWeekdayAndMonthTotalsWithColoursAndCharts)
{
    total(d(2026, 11, 28), d(2026, 12, 5));
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(f->Command14->isVisible());
    EXPECT_TRUE(f->Command15->isVisible());
    EXPECT_FALSE(f->Label27->isVisible());

    FlexGrid* day = f->List;
    ASSERT_EQ(day->Rows(), 6);
    EXPECT_EQ(row(day, 1, 0), QStringList({"2026/11", "2026/11/28", "土", "1000", "1", "2"}));
    EXPECT_EQ(row(day, 2), QStringList({"2026/11/29", "日", "2000", "1", "1"}));
    EXPECT_EQ(row(day, 3), QStringList({"2026/12/01", "火", "1234567", "1", "3"}));
    EXPECT_EQ(row(day, 5), QStringList({"合計", "", "1239067", "4", "8"}));
    expectColours(day, 1, 1, 5, QColor(0, 100, 255));
    expectColours(day, 2, 1, 5, QColor(255, 0, 255));
    expectColours(day, 4, 1, 5, QColor(0, 100, 255));
    expectColours(day, 5, 1, 5, QColor(255, 0, 200));
    EXPECT_EQ(day->cellForeColor(3, 1), QColor());

    // Both charts show the date rows, the 合計 row left out; the line chart
    // is drawn when its tab is chosen.
    const ChartData& bars = f->Picture2->data();
    EXPECT_EQ(bars.type, ChartData::Type::Bars);
    ASSERT_EQ(bars.series.size(), 2); // 金額, 来店
    EXPECT_EQ(bars.series[0].name, "金額");
    ASSERT_EQ(bars.series[0].values.size(), 4);
    EXPECT_EQ(bars.series[0].values[2], 1234567);
    EXPECT_EQ(bars.categories.size(), 4);
    f->TabStrip2->setCurrentIndex(1);
    const ChartData& line = f->Picture3->data();
    EXPECT_EQ(line.type, ChartData::Type::LineMarkers);
    ASSERT_EQ(line.series.size(), 2);
    EXPECT_EQ(line.series[1].name, "来店");
    EXPECT_EQ(line.series[1].values.size(), 4);
    f->WaitForScratch();
    fixture::XlsxReader scratch(scratchbook::path());
    ASSERT_TRUE(scratch.ok());
    EXPECT_EQ(scratch.text("C5"), "1500");
    EXPECT_TRUE(scratch.members().contains("xl/charts/chart1.xml"));

    f->Command14->click();
    EXPECT_FALSE(day->isVisible());
    EXPECT_TRUE(f->List2->isVisible());
    FlexGrid* week = f->List2;
    ASSERT_EQ(week->Rows(), 9);
    EXPECT_EQ(row(week, 1), QStringList({"月曜日", "0", "0", "0"}));
    EXPECT_EQ(row(week, 2), QStringList({"火曜日", "1234567", "1", "3"}));
    EXPECT_EQ(row(week, 6), QStringList({"土曜日", "2500", "2", "4"}));
    EXPECT_EQ(row(week, 7), QStringList({"日曜日", "2000", "1", "1"}));
    EXPECT_EQ(row(week, 8), QStringList({"合計", "1239067", "4", "8"}));
    expectColours(week, 6, 1, 4, QColor(0, 100, 255));
    expectColours(week, 7, 1, 4, QColor(255, 0, 255));
    expectColours(week, 8, 1, 4, QColor(255, 0, 0));
    // The line chart on view follows the weekdays at once, the bars when
    // their tab is chosen again.
    EXPECT_EQ(f->Picture3->data().series[0].values.size(), 7);
    EXPECT_EQ(f->Picture2->data().series[0].values.size(), 4);
    f->TabStrip2->setCurrentIndex(0);
    const ChartData& weekBars = f->Picture2->data();
    EXPECT_EQ(weekBars.type, ChartData::Type::Bars);
    ASSERT_EQ(weekBars.series.size(), 3); // 金額, 来店, 人数
    EXPECT_EQ(weekBars.series[0].values.size(), 7);

    f->Command15->click();
    EXPECT_TRUE(f->List3->isVisible());
    FlexGrid* month = f->List3;
    ASSERT_EQ(month->Rows(), 4);
    EXPECT_EQ(row(month, 1), QStringList({"2026/11", "3000", "2", "3"}));
    EXPECT_EQ(row(month, 2), QStringList({"2026/12", "1236067", "2", "5"}));
    EXPECT_EQ(row(month, 3), QStringList({"合計", "1239067", "4", "8"}));
    EXPECT_EQ(f->mMonthRow, 3);
    expectColours(month, 3, 1, 4, QColor(255, 0, 0));
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(StatisticsScreenTest, EmptyAndReversedPeriodsGiveZeroTotals)
{
    for (auto [from, to] : {std::pair{d(2026, 11, 30), d(2026, 11, 30)}, std::pair{d(2026, 12, 5), d(2026, 11, 28)}}) {
        total(from, to);
        EXPECT_TRUE(msgbox::shown().isEmpty());
        ASSERT_EQ(f->List->Rows(), 2);
        EXPECT_EQ(row(f->List, 1), QStringList({"合計", "", "0", "0", "0"}));
        ASSERT_EQ(f->List2->Rows(), 9);
        for (int r = 1; r <= 8; ++r)
            EXPECT_EQ(row(f->List2, r).mid(1), QStringList({"0", "0", "0"}));
        ASSERT_EQ(f->List3->Rows(), 2);
        EXPECT_EQ(row(f->List3, 1), QStringList({"合計", "0", "0", "0"}));
        EXPECT_EQ(f->mMonthRow, 1);
    }
}

// The scratch workbook is written after the charts are shown; a file that
// cannot be replaced is still told, once, and the charts stay.
TEST_F(StatisticsScreenTest, AScratchWorkbookThatCannotBeWrittenIsToldAfterTheCharts)
{
    QFile::remove(scratchbook::path());
    ASSERT_TRUE(QDir().mkpath(scratchbook::path() + "/blocked"));
    total(d(2026, 11, 28), d(2026, 12, 5));
    EXPECT_EQ(seriesCount(f->Picture2), 2); // 金額, 来店
    f->WaitForScratch();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラーの為、グラフの所得が行われませんでした。E2"});
    EXPECT_EQ(seriesCount(f->Picture2), 2); // 金額, 来店
    EXPECT_EQ(f->List->Rows(), 6);
    ASSERT_TRUE(QDir(scratchbook::path()).removeRecursively());

    msgbox::clearShown();
    f->Command14->click();
    f->WaitForScratch();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_TRUE(fixture::XlsxReader(scratchbook::path()).ok());
}

TEST_F(StatisticsScreenTest, AFailingTotalShowsAMessageAndNoZeroGrids)
{
    total(d(2026, 11, 28), d(2026, 12, 5));
    exec("USE.dat", "ALTER TABLE USE RENAME TO USE_OLD");
    total(d(2026, 11, 28), d(2026, 12, 5));
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].text, "システムエラーの為、集計作業を行う事が出来ませんでした。 T-2");
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(f->List->Rows(), 1);
    EXPECT_EQ(seriesCount(f->Picture2), 0);
    EXPECT_FALSE(f->Label27->isVisible());

    // Nothing stands to export or chart.
    msgbox::clearShown();
    f->Command13->click();
    f->Command14->click();
    EXPECT_EQ(msgbox::shownTexts(), QStringList(2, "システムエラーの為、グラフの所得が行われませんでした。E2"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(StatisticsScreenTest, SalesListExportOpenedBack)
{
    list(d(2026, 11, 28), d(2026, 12, 5));
    f->Command4->click();
    EXPECT_FALSE(f->Label2->isVisible());
    EXPECT_EQ(f->mExportMode, "0");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], f->LastExportFile());
    EXPECT_TRUE(opened[0].startsWith(folder() + "/docs/売上詳細_20261211_120000"));

    fixture::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("A2"), "日付");
    EXPECT_EQ(x.text("N2"), "エリア");
    EXPECT_EQ(x.cell("A3")->type, "n"); // a date
    EXPECT_EQ(x.style("A3").numberFormat, "yyyy/mm/dd");
    EXPECT_EQ(x.text("F3"), "佐藤　花子");
    EXPECT_EQ(x.text("K7"), "1234567");
    EXPECT_EQ(x.cell("K7")->type, "n");
    EXPECT_EQ(x.cell("M7")->type, "s"); // an order text is never a formula
    EXPECT_EQ(x.text("M7"), "=1+1");
    EXPECT_EQ(x.text("A9"), ""); // no 合計 row
    // The deleted order (row 5) carries its mark, which the filtered table
    // takes in, and the totals leave the marked rows out.
    EXPECT_EQ(x.text("O2"), "削除");
    EXPECT_EQ(x.text("O5"), "削除");
    EXPECT_EQ(x.text("O4"), "");
    for (const char* c : {"H", "I", "K", "L"})
        EXPECT_EQ(x.cell(QString(c) + "1")->formula.toStdString(),
                  QString("SUMPRODUCT(SUBTOTAL(9,OFFSET(#3,ROW(#3:#8)-ROW(#3),0)),--(O3:O8<>\"削除\"))")
                      .replace('#', c)
                      .toStdString());
    EXPECT_EQ(x.autoFilter(), "A2:O8");
    EXPECT_NEAR(x.columnWidth(1), 10.8, 0.1);
    EXPECT_NEAR(x.columnWidth(13), 25.25, 0.1);
    EXPECT_DOUBLE_EQ(x.rowHeight(2), 16);
    EXPECT_DOUBLE_EQ(x.rowHeight(8), 16);
    EXPECT_TRUE(x.pageSetupXml().contains("left=\"0\""));

    // A second export never replaces the first.
    f->Command4->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[1], opened[0]);
    EXPECT_TRUE(QFile::exists(opened[0]));

    // Without a deleted order the sheet has no column of marks and each
    // total is the column's subtotal.
    list(d(2026, 12, 1), d(2026, 12, 5));
    f->Command4->click();
    ASSERT_EQ(opened.size(), 3);
    fixture::XlsxReader plain(opened[2]);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.cell("K1")->formula, "SUBTOTAL(9,K3:K4)");
    EXPECT_EQ(plain.text("O2"), "");
    EXPECT_EQ(plain.autoFilter(), "A2:N4");
}

// A deleted order is copied as listed, with its note and its mark, and adds
// to none of the totals above the list, as LibreOffice Calc works them out.
TEST_F(StatisticsScreenTest, SalesListExportTotalsLeaveDeletedOrdersOut)
{
    if (office().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // Two deleted orders apart, each with points and a guest.
    exec("USE.dat", "UPDATE USE SET USEPOI = 18, USEPOI2 = 5 WHERE USEID = 3");
    exec("USE.dat", "UPDATE USE SET USEJUB = 1, USEORD = 'このデータは削除されています。' WHERE USEID = 7");
    list(d(2026, 11, 28), d(2026, 12, 5));
    ASSERT_EQ(f->Text1->text(), "4");
    f->Command4->click();
    ASSERT_EQ(opened.size(), 1);
    {
        fixture::XlsxReader x(opened[0]);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.text("M5"), "このデータは削除されています。");
        EXPECT_EQ(x.text("L5"), "1");
        EXPECT_EQ(x.text("M8"), "このデータは削除されています。");
        EXPECT_EQ(x.text("O5"), "削除");
        EXPECT_EQ(x.text("O8"), "削除");
        // The values stored with the formulas, for readers that do not work them out.
        EXPECT_EQ(x.text("H1").toStdString(), "61");
        EXPECT_EQ(x.text("L1").toStdString(), "6");
    }

    const QString csv = converted(opened[0], "csv", "csv:Text - txt - csv (StarCalc):44,34,76");
    ASSERT_FALSE(csv.isEmpty());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    ASSERT_GE(lines.size(), 8);
    const QStringList totals = lines[0].split(',');
    ASSERT_EQ(totals.size(), 15) << lines[0].toStdString();
    // 追Pt, 利Pt, 金額, 人数
    EXPECT_EQ(QStringList({totals[7], totals[8], totals[10], totals[11]}).join(' ').toStdString(), "61 60 1237567 6");
    EXPECT_TRUE(lines[4].contains("このデータは削除されています。")) << lines[4].toStdString();
}

// The totals above the sales list stay those of the orders not deleted
// when staff sort the rows in LibreOffice Calc, whichever way, and follow a
// filter: a deleted order's row moves with its mark, so no total leaves out
// another order in its place.
TEST_F(StatisticsScreenTest, SalesListExportTotalsSurviveSortAndFilter)
{
    if (office().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // The deleted order keeps its figures, so a total that counted it, or
    // left another order out in its place, shows.
    exec("USE.dat", "UPDATE USE SET USETAX = 2600, USEPOI = 18, USEPOI2 = 5, USEPEP = 1 WHERE USEID = 3");
    list(d(2026, 11, 28), d(2026, 12, 5));
    f->Command4->click();
    ASSERT_EQ(opened.size(), 1);

    const struct {
        const char* name;
        const char* steps;
        const char* rowsShown; // 金額 of the rows shown, top down
        const char* staff;     // the orders a filter keeps: "" all
    } cases[] = {
        {"sorted by 金額 ascending", "asc:10", "0 1000 1500 2000 2600 1234567", ""},
        {"sorted by 金額 descending", "desc:10", "1234567 2600 2000 1500 1000 0", ""},
        {"filtered to 佐々木, the deleted order shown", "filter:9:佐々木", "2600 1234567", "佐々木"},
        {"sorted descending, filtered to 高橋", "desc:10,filter:9:高橋", "2000 1500 1000 0", "高橋"},
    };
    QStringList steps;
    for (const auto& c : cases)
        steps << c.steps;
    const QStringList lines = sheetAfter(opened[0], steps, {"H1", "I1", "K1", "L1"});
    ASSERT_EQ(lines.size(), std::size(cases)) << lines.join('\n').toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString staff = cases[i].staff;
        const QString expected =
            fixture::rowTexts(file("USE.dat"),
                              {"SELECT IFNULL(SUM(USEPOI), 0), IFNULL(SUM(USEPOI2), 0), IFNULL(SUM(USETAX), 0),"
                               " IFNULL(SUM(USEPEP), 0) FROM USE WHERE USEC3 = 1 AND IFNULL(USEJUB, 0) <> 1"
                               " AND USEDAY BETWEEN '2026/11/28' AND '2026/12/05'"
                               + QString(staff.isEmpty() ? "" : " AND USEACC = '" + staff + "'")})
                .value(0);
        EXPECT_EQ(lines[int(i)].toStdString(), (expected + " " + cases[i].rowsShown).toStdString());
    }
}

// Hundreds of deleted orders apart, more than a function's argument list
// would hold: each is marked, and the totals stored with the formulas leave
// them all out.
TEST_F(StatisticsScreenTest, SalesListExportWithManyDeletedOrdersLeavesThemAllOut)
{
    exec("USE.dat", "INSERT INTO USE (USEID, USEDAY, USETI, USEACC, USENAM, DID, USENO, USETAX, USEC1, USEC2, USEJUB,"
                    " USEORD, USEPEP, USEPOI2, USEC3, USEPOI)"
                    " WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 502)"
                    " SELECT 100 + i, '2026/12/06', '12:00:00', '高橋', '', 0, 0, 10, '', 0, i % 2,"
                    " CASE i % 2 WHEN 1 THEN 'このデータは削除されています。' ELSE '餃子×1' END, 1, 0, 1, 1 FROM k");
    list(d(2026, 11, 28), d(2026, 12, 6));
    f->Command4->click();
    ASSERT_EQ(opened.size(), 1);
    fixture::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("M509"), "このデータは削除されています。");
    EXPECT_EQ(x.text("O509"), "削除");
    EXPECT_EQ(x.text("O510"), "");
    const struct {
        const char* cell;
        const char* total;
    } totals[] = {{"H1", "312"}, {"I1", "60"}, {"K1", "1241577"}, {"L1", "259"}};
    for (const auto& t : totals) {
        SCOPED_TRACE(t.cell);
        EXPECT_TRUE(x.cell(t.cell)->formula.contains("O3:O510<>\"削除\"")) << x.cell(t.cell)->formula.toStdString();
        EXPECT_EQ(x.text(t.cell).toStdString(), t.total);
    }
}

// Names stored with control characters (typed before they were refused)
// reach the sales list export; the totals export holds its chart: every
// part of both files is XML a spreadsheet program reads, and the names come
// without the characters.
TEST_F(StatisticsScreenTest, StoredNamesWithControlCharactersExportAsReadableFiles)
{
    exec("USE.dat", "UPDATE USE SET USENAM = '佐藤' || char(1, 7, 27) || '花子', USEACC = '高' || char(1, 7, 27) || '橋',"
                    " USEC1 = '一番' || char(1, 7, 27) || '町', USEORD = 'ラー' || char(1, 7, 27) || 'メン×1'"
                    " WHERE USEID = 1");
    list(d(2026, 11, 28), d(2026, 12, 5));
    f->Command4->click();
    total(d(2026, 11, 28), d(2026, 12, 5));
    f->Command13->click();
    ASSERT_EQ(opened.size(), 2);
    for (const QString& file : opened) {
        SCOPED_TRACE(file.toStdString());
        fixture::XlsxReader x(file);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.partProblems().join('\n').toStdString(), "");
    }
    fixture::XlsxReader x(opened[0]);
    EXPECT_EQ(x.text("F3"), "佐藤花子");
    EXPECT_EQ(x.text("M3"), "ラーメン×1");
    EXPECT_EQ(x.text("N3"), "一番町");
}

TEST_F(StatisticsScreenTest, ZeroYenOrdersLeftOutOnRequestAndAnUnopenedFileIsToldWhereItIs)
{
    list(d(2026, 11, 28), d(2026, 12, 5));
    f->Check1->setChecked(true);
    f->Command4->click();
    ASSERT_EQ(opened.size(), 1);
    {
        fixture::XlsxReader x(opened[0]);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.text("K3"), "1000");
        EXPECT_EQ(x.text("K4"), "2000");
        EXPECT_EQ(x.text("K5"), "1234567"); // the deleted order and the point share are left out
        EXPECT_EQ(x.text("K6"), "1500");
        EXPECT_EQ(x.text("A7"), "");
        EXPECT_EQ(x.cell("K1")->formula, "SUBTOTAL(9,K3:K8)");
    }

    // The desktop does not open it: the export says where it was saved.
    desktop::setOpenHook([](const QString&) { return desktop::Opened::Refused; });
    f->Command4->click();
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_TRUE(msgbox::shown()[0].text.startsWith(f->LastExportFile() + " に保存しました。"))
        << msgbox::shown()[0].text.toStdString();
    EXPECT_FALSE(f->Label2->isVisible());
}

TEST_F(StatisticsScreenTest, TotalsExportCopiesTheShownGridsOwnRows)
{
    total(d(2026, 11, 28), d(2026, 12, 5));
    list(d(2026, 11, 29), d(2026, 11, 29)); // another count in between
    f->TabStrip1->setCurrentIndex(1);
    f->Command13->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(f->mExportMode, "0");
    {
        fixture::XlsxReader x(opened[0]);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.text("A1"), "日付");
        EXPECT_EQ(x.text("A6"), "合計"); // all four days and the total
        EXPECT_EQ(x.text("C6"), "1239067");
        EXPECT_EQ(x.text("E6"), "8");
        const QString chart = x.member("xl/charts/chart1.xml");
        EXPECT_TRUE(chart.contains("lineChart"));
        EXPECT_TRUE(chart.contains("$A$2:$B$5"));
        EXPECT_TRUE(chart.contains("$C$2:$C$5"));
    }

    f->Command15->click();
    f->Command13->click();
    ASSERT_EQ(opened.size(), 2);
    fixture::XlsxReader x(opened[1]);
    ASSERT_TRUE(x.ok());
    EXPECT_TRUE(opened[1].contains("売上集計_月別"));
    EXPECT_EQ(x.text("A1"), "月");
    EXPECT_EQ(x.text("A4"), "合計");
    EXPECT_EQ(x.text("B4"), "1239067");
    EXPECT_TRUE(x.member("xl/charts/chart1.xml").contains("$B$2:$B$3"));
}

// The day totals' chart labels its categories with the dates as the cells
// show them, not with their serial numbers.
TEST_F(StatisticsScreenTest, DayTotalsChartLabelsItsAxisWithDates)
{
    total(d(2026, 11, 28), d(2026, 12, 5));
    f->Command13->click();
    ASSERT_EQ(opened.size(), 1);
    fixture::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.style("A2").numberFormat, "yyyy/mm/dd");
    const QString chart = x.member("xl/charts/chart1.xml");
    const qsizetype axis = chart.indexOf("<c:catAx>");
    ASSERT_GE(axis, 0);
    const QString categoryAxis = chart.mid(axis, chart.indexOf("</c:catAx>") - axis);
    EXPECT_TRUE(categoryAxis.contains(R"(<c:numFmt formatCode="yyyy/mm/dd" sourceLinked="0"/>)"))
        << categoryAxis.toStdString();

    // The weekday view has text categories and keeps the cells' own labels;
    // the month view's are months, labelled as their cells show them.
    f->Command14->click();
    f->Command13->click();
    f->Command15->click();
    f->Command13->click();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_FALSE(fixture::XlsxReader(opened[1]).member("xl/charts/chart1.xml").contains("yyyy"));
    const QString monthChart = fixture::XlsxReader(opened[2]).member("xl/charts/chart1.xml");
    EXPECT_TRUE(monthChart.contains(R"(<c:numFmt formatCode="yyyy/mm" sourceLinked="0"/>)")) << monthChart.toStdString();
}

// The month view's export writes each month as a date, its first day shown
// yyyy/mm, as the day view writes its days; the 合計 row stays text, and
// the chart on screen is labelled with the months.
TEST_F(StatisticsScreenTest, MonthTotalsExportWritesTheMonthsAsDates)
{
    total(d(2026, 11, 28), d(2026, 12, 5));
    f->Command15->click();
    EXPECT_EQ(f->Picture2->data().categories, QStringList({"2026/11", "2026/12"}));
    f->Command13->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains("売上集計_月別"));
    fixture::XlsxReader x(opened[0]);
    ASSERT_TRUE(x.ok());
    const QDate excelEpoch(1899, 12, 30);
    const struct {
        const char* cell;
        QDate first;
    } months[] = {{"A2", d(2026, 11, 1)}, {"A3", d(2026, 12, 1)}};
    for (const auto& m : months) {
        SCOPED_TRACE(m.cell);
        ASSERT_TRUE(x.cell(m.cell));
        EXPECT_EQ(x.cell(m.cell)->type, "n");
        EXPECT_EQ(x.text(m.cell), QString::number(excelEpoch.daysTo(m.first)));
        EXPECT_EQ(x.style(m.cell).numberFormat, "yyyy/mm");
    }
    EXPECT_EQ(x.text("A1"), "月");
    EXPECT_EQ(x.cell("A4")->type, "s");
    EXPECT_EQ(x.text("A4"), "合計");
    EXPECT_EQ(x.text("B3"), "1236067");
}

// The same file as LibreOffice Calc draws it: the axis shows the dates.
TEST_F(StatisticsScreenTest, DayTotalsChartShowsDatesInLibreOffice)
{
    if (office().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    total(d(2026, 11, 28), d(2026, 12, 5));
    f->Command13->click();
    ASSERT_EQ(opened.size(), 1);

    const QString pdf = converted(opened[0], "pdf", "pdf");
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = fixture::pdfText(pdf);
    // Each date is in the list once and on the axis once; 46354 is
    // 2026/11/28's serial number.
    EXPECT_GE(text.count("2026/11/28"), 2) << text.toStdString();
    EXPECT_GE(text.count("2026/12/05"), 2) << text.toStdString();
    EXPECT_FALSE(text.contains("4635")) << text.toStdString();
}

TEST_F(StatisticsScreenTest, TotalsFiguresTakeTypingBeforeAnExportButNotTheirCaptions)
{
    total(d(2026, 11, 28), d(2026, 12, 5));
    // A figure corrected in place goes into the export as typed.
    auto type = [](FlexGrid* g, int r, int c, const QString& text) -> bool {
        g->setFocus();
        g->setCurrentCell(r, c);
        QTest::keyClick(g, Qt::Key_F2);
        auto* editor = g->viewport()->findChild<QLineEdit*>();
        if (!editor)
            return false;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    };
    ASSERT_TRUE(type(f->List, 2, 3, "2100"));
    EXPECT_EQ(f->List->TextMatrix(2, 3), "2100");
    EXPECT_FALSE(type(f->List, 0, 3, "x"));
    EXPECT_EQ(f->List->TextMatrix(0, 3), "金額");
    f->Command13->click();
    ASSERT_EQ(opened.size(), 1);
    {
        fixture::XlsxReader x(opened[0]);
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.text("C3"), "2100");
    }

    for (FlexGrid* g : {f->List2, f->List3}) {
        f->List->hide();
        g->show();
        EXPECT_TRUE(type(g, 1, 2, "5")) << g->objectName().toStdString();
        EXPECT_FALSE(type(g, 0, 2, "x")) << g->objectName().toStdString();
        g->hide();
    }
}

TEST_F(StatisticsScreenTest, ChartsKeepEveryRowWhenLabelsAreEmptyOrRepeated)
{
    total(d(2026, 11, 28), d(2026, 12, 5));
    // Labels typed over: one emptied, two made alike.
    f->List2->setTextMatrix(1, 1, "");
    f->List2->setTextMatrix(3, 1, "平日");
    f->List2->setTextMatrix(4, 1, "平日");
    f->Command14->click();
    f->TabStrip2->setCurrentIndex(1);
    for (const ChartView* v : {f->Picture2, f->Picture3}) {
        const QVector<std::pair<int, QString>> labels = v->axisLabels();
        ASSERT_EQ(labels.size(), 7);
        EXPECT_EQ(labels[0], std::pair(0, QString()));
        EXPECT_EQ(labels[2], std::pair(2, QString("平日")));
        EXPECT_EQ(labels[3], std::pair(3, QString("平日")));
        EXPECT_EQ(labels[5], std::pair(5, QString("土曜日")));
    }
    // 火曜日 still stands beside its own label, after the emptied one.
    ASSERT_EQ(f->Picture2->data().series[0].values.size(), 7);
    EXPECT_EQ(f->Picture2->data().series[0].values[1], 1234567);
    EXPECT_EQ(f->Picture2->data().categories[1], "火曜日");
}

// A year of days: each day keeps its bar and point, beside a few labels
// that still name the days they stand under.
TEST_F(StatisticsScreenTest, ChartsOfAYearKeepEveryDayWithThinnedLabels)
{
    exec("USE.dat", "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 364)"
                    " INSERT INTO USE (USEID, USEDAY, USETI, USETAX, USEPEP, USEJUB, USEC3)"
                    " SELECT 1000 + k, strftime('%Y/%m/%d', '2025-01-01', '+' || k || ' days'), '12:00:00',"
                    " 100 + k, 1, 0, 1 FROM n");
    total(d(2025, 1, 1), d(2025, 12, 31));
    ASSERT_TRUE(msgbox::shown().isEmpty());
    ASSERT_EQ(f->List->Rows(), 367);
    const ChartData& bars = f->Picture2->data();
    ASSERT_EQ(bars.series[0].values.size(), 365);
    EXPECT_EQ(bars.series[0].values[364], 464);
    f->TabStrip2->setCurrentIndex(1);
    EXPECT_EQ(f->Picture3->data().series[0].values.size(), 365);
    for (const ChartView* v : {f->Picture2, f->Picture3}) {
        const QVector<std::pair<int, QString>> labels = v->axisLabels();
        EXPECT_LE(labels.size(), 40);
        EXPECT_GE(labels.size(), 10);
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_TRUE(labels.first().second.startsWith("2025/01/01"));
        // Each label stands at the point of its own day.
        for (const auto& [k, label] : labels)
            EXPECT_TRUE(label.startsWith(d(2025, 1, 1).addDays(k).toString("yyyy/MM/dd"))) << label.toStdString();
    }
    // The weekday and month grids are the day grid summed.
    EXPECT_EQ(f->List2->TextMatrix(8, 2), f->List->TextMatrix(366, 3));
    EXPECT_EQ(f->List3->Rows(), 14);
    EXPECT_EQ(f->List3->TextMatrix(13, 2), f->List->TextMatrix(366, 3));
    EXPECT_EQ(f->List3->TextMatrix(1, 2), QString::number(31 * 100 + 30 * 31 / 2));
}

TEST_F(StatisticsScreenTest, PagesKeepTheirContentsAcrossSwitchesAndShowings)
{
    list(d(2026, 11, 28), d(2026, 12, 5));
    f->TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(f->Frame1[1]->isVisible());
    EXPECT_FALSE(f->Frame1[0]->isVisible());
    f->TabStrip2->setCurrentIndex(1);
    EXPECT_TRUE(f->Picture3->isVisible());
    EXPECT_FALSE(f->Picture2->isVisible());
    f->TabStrip1->setCurrentIndex(0);
    EXPECT_EQ(f->TList1->Rows(), 8);
    EXPECT_EQ(f->DTP1->date(), d(2026, 11, 28));
}

TEST_F(StatisticsScreenTest, ResizingFollowsTheWindow)
{
    f->resize(1200, 800);
    const int listHeight = f->List->height();
    f->resize(1300, 900);
    EXPECT_EQ(f->TList1->width() - 0, f->Frame1[0]->width() - 20);
    EXPECT_EQ(f->List->height(), listHeight + 100);
    f->resize(10, 10); // too small: left as it was
    EXPECT_EQ(f->List->height(), listHeight + 100);
}

class StatisticsOpenersTest : public fixture::SampleShopTest {};

TEST_F(StatisticsOpenersTest, MainMenuAndOrderScreenOpenOneScreen)
{
    FrmStart* start = FrmStart::instance();
    start->Command1[9]->click();
    ASSERT_TRUE(FrmTotal::loaded());
    FrmTotal* f = FrmTotal::instance();
    EXPECT_EQ(f->parentWidget(), start);
    EXPECT_EQ(f->TabStrip1->currentIndex(), 0);
    f->close();
    forms::flushUnloaded();
    EXPECT_FALSE(FrmTotal::loaded());

    FrmMain* order = FrmMain::instance();
    ordertest::control<QAction>(order, "s2")->trigger();
    f = FrmTotal::instance();
    EXPECT_EQ(f->parentWidget(), order);
    EXPECT_TRUE(f->Frame1[1]->isVisible());
    f->DTP7->setDate(QDate(2026, 1, 2));
    ordertest::control<QAction>(order, "S0(1)")->trigger();
    ordertest::control<QPushButton>(order, "Command15")->click();
    EXPECT_EQ(FrmTotal::instance(), f);
    EXPECT_EQ(f->TabStrip1->currentIndex(), 1); // brought forward as it was
    EXPECT_EQ(f->DTP7->date(), QDate(2026, 1, 2));
}

} // namespace
