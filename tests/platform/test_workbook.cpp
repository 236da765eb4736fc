// The workbook layer's files: the .xlsx read back, and sheets printed to PDF.
#include "fixtures/PdfText.h"
#include "fixtures/XlsxReader.h"
#include "platform/Workbook.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/scratchbook.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixture::XlsxReader;

namespace {

class WorkbookFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary folder that could not be made stops the test before any global setting is
        // changed.
        ASSERT_TRUE(dir.isValid());
        // The program folder is this test's own temporary folder, so whatever the tests write
        // there goes away with the fixture.
        paths::setProgramFolder(dir.path());
        // PDF-only printing keeps printSheet from reaching a real printer; printed() lists the
        // files it writes.
        printer::setPdfOnly(true);
        // With the clock fixed at 2026-12-11 12:00:00, the first PDF of a run is named
        // 20261211-120000-000-0001-…, which the print test checks.
        clock_::set(QDateTime(QDate(2026, 12, 11), QTime(12, 0, 0)));
    }
    // Each global set in SetUp goes back to its default, and so does the failing printer that one
    // test switches on, so the next test starts from the defaults.
    void TearDown() override
    {
        printer::setPdfOnly(false);
        printer::setFailing(false);
        clock_::set(QDateTime());
        paths::setProgramFolder(QString());
    }
    // PDF names in the PDF folder, sorted by name; the names begin with the time and a counter, so
    // this order is the order they were printed.
    QStringList printed() const { return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    QTemporaryDir dir;
};

TEST_F(WorkbookFiles, SavedXlsxHoldsCellsFormatsMergesSizesAndObjects)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet("売上");
    // Widths come back from the file within 0.15 of what was set, not exactly.
    ws.columns("A:A").setColumnWidth(26.13);
    ws.columns("B:B").setColumnWidth(2.63);
    // The merge comes before the row and range formats, and B1 must still carry A1's fill, so a
    // format set on a merged range reaches every cell in it.
    ws.range("A1:C1").merge();
    ws.cells(1, 1).setText("配達用");
    ws.rows(1).setHAlign(xl::HAlign::Center).setFontSize(16).setBold().setRowHeight(18.75);
    ws.range("A1:C1").setFill(Qt::black).setFontColor(Qt::white);
    ws.cells(2, 1).setText("長い商品名がここに入ります").setWrap();
    // setTyped takes text and stores a number where the text reads as one: "2" becomes a numeric
    // cell, and "1,600" becomes 1600 with the #,##0 format, as checked below.
    ws.cells(2, 2).setTyped("2");
    ws.cells(2, 3).setTyped("1,600").setShrinkToFit();
    // A date is written as the serial 46367 with a yyyy/mm/dd format, not as text.
    ws.cells(3, 1).setDate(QDate(2026, 12, 11));
    ws.cells(3, 2).setNumber(1580).setNumberFormat(xl::fmt::Yen);
    // The formula is stored without its leading '=' and with 1600 as its cached value, so a reader
    // that does not recalculate still shows the total.
    ws.cells(4, 3).setFormula("=SUBTOTAL(9,C2:C3)", 1600);
    ws.range("A2:C4").setBorders(xl::Line::Thin);
    // The grey top edge over row 2 is written as a plain thin line, the same as the borders set on
    // the line above.
    ws.range("A2:C4").setEdge(xl::Edge::Top, xl::Line::Grey);
    // A double bottom edge on A2:C3 shows on both sides of the line: as row 3's bottom and as row
    // 4's top.
    ws.range("A2:C3").setEdge(xl::Edge::Bottom, xl::Line::Double);
    ws.setAutoFilter({2, 1, 4, 3});
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ws.addPicture({1, 1, {}, logo, {}});
    xl::Chart chart;
    chart.type = xl::Chart::Type::LineMarkers;
    chart.geometry = {250, 210, 600, 330};
    chart.setSourceByColumns({1, 1, 4, 3});
    ws.addChart(chart);
    ws.pageSetup().leftMargin = 0;
    // Margins are given in points: 0.5 cm is 0.5 * 72 / 2.54 ≈ 14.17 points, which the file stores
    // in inches as 14.17 / 72 ≈ 0.19685.
    ws.pageSetup().bottomMargin = 0.5 * 72 / 2.54;

    const QString path = dir.filePath("book.xlsx");
    wb.save(path);
    XlsxReader x(path);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("A1"), "配達用");
    EXPECT_EQ(x.merges(), QStringList{"A1:C1"});
    EXPECT_DOUBLE_EQ(x.rowHeight(1), 18.75);
    EXPECT_EQ(x.rowHeight(2), 0) << "a row without a height set keeps the default";
    EXPECT_NEAR(x.columnWidth(1), 26.13, 0.15);
    EXPECT_NEAR(x.columnWidth(2), 2.63, 0.15);
    const auto title = x.style("A1");
    EXPECT_EQ(title.fontSize, 16);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.hAlign, "center");
    EXPECT_EQ(title.fill, "FF000000");
    EXPECT_EQ(title.fontColor, "FFFFFFFF");
    EXPECT_EQ(x.style("B1").fill, "FF000000") << "the merged cells carry the format too";
    EXPECT_TRUE(x.style("A2").wrap);
    EXPECT_EQ(x.text("B2"), "2");
    EXPECT_EQ(x.cell("B2")->type, "n");
    EXPECT_EQ(x.text("C2"), "1600");
    EXPECT_TRUE(x.style("C2").shrink);
    EXPECT_EQ(x.style("C2").numberFormat, "#,##0");
    EXPECT_EQ(x.text("A3"), "46367") << "dates are dates: a serial with a date format";
    EXPECT_EQ(x.style("A3").numberFormat, "yyyy/mm/dd");
    EXPECT_EQ(x.style("B3").numberFormat, "\"¥\"#,##0");
    EXPECT_EQ(x.cell("C4")->formula, "SUBTOTAL(9,C2:C3)");
    EXPECT_EQ(x.text("C4"), "1600");
    EXPECT_EQ(x.style("B2").top, "thin") << "the grey edge is a thin line";
    EXPECT_EQ(x.style("B3").bottom, "double");
    EXPECT_EQ(x.style("B4").top, "double");
    EXPECT_EQ(x.style("B4").left, "thin");
    EXPECT_EQ(x.autoFilter(), "A2:C4");
    EXPECT_TRUE(x.members().contains("xl/charts/chart1.xml"));
    EXPECT_TRUE(x.member("xl/charts/chart1.xml").contains("<c:lineChart>"));
    // Passes when the line chart's markers are automatic, or at least when they are not switched
    // off with a 'none' symbol.
    EXPECT_TRUE(x.member("xl/charts/chart1.xml").contains("<c:symbol val=\"automatic\"/>")
                || !x.member("xl/charts/chart1.xml").contains("<c:symbol val=\"none\"/>"));
    EXPECT_TRUE(x.members().contains("xl/media/image1.png"));
    EXPECT_TRUE(x.pageSetupXml().contains("left=\"0\""));
    EXPECT_TRUE(x.pageSetupXml().contains("bottom=\"0.19685"));
}

// Names stored before control characters were refused still reach
// workbooks: the file never holds such a character, in a cell, a chart's
// title, series names and categories, an axis title or the page header,
// so every part stays XML a spreadsheet program reads. A line break stays
// one ("\n"), a tab becomes a blank, anything else goes.
TEST_F(WorkbookFiles, ControlCharactersNeverReachAPartOfTheFile)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet("ランキング");
    // Each name as stored and as it must read in the file: C0 and C1 controls, DEL and NUL are
    // dropped, a tab becomes a blank, and CR LF, U+2028, U+2029 and U+0085 each become one '\n'.
    const struct {
        QString stored;
        QString written;
    } names[] = {
        {QString::fromUtf8("ラー\x01\x07\x1bメン"), "ラーメン"},
        {QString::fromUtf8("餃子\t大盛"), "餃子 大盛"},
        {QString::fromUtf8("炒飯\r\n半"), "炒飯\n半"},
        {QString::fromUtf16(u"塩\u2028そば\u2029"), "塩\nそば\n"},
        {QString::fromUtf16(u"\x7f味噌\x85\x9f\x0b\x0c") + QChar(u'\0'), "味噌\n"},
    };
    // The header row is part of the first chart's source, so its control characters must be
    // dropped in the chart as well as in the cells.
    ws.cells(1, 1).setText(QString::fromUtf8("オーダー\x07"));
    ws.cells(1, 2).setText(QString::fromUtf8("個数\x1b"));
    for (int i = 0; i < 5; ++i) {
        ws.cells(i + 2, 1).setText(names[i].stored);
        ws.cells(i + 2, 2).setNumber(i + 1);
    }
    // The cached text of a formula cell is stripped too: A8 reads ラーメン while its formula stays A2.
    ws.cells(8, 1).setFormulaText("=A2", names[0].stored);
    xl::Chart byCells;
    byCells.type = xl::Chart::Type::LineMarkers;
    byCells.title = QString::fromUtf8("メニュー\x01ランキング");
    byCells.categoryAxisTitle = QString::fromUtf8("メニュー\x07");
    byCells.valueAxisTitle = QString::fromUtf8("個数\x1b");
    // Rows 1 to 6 and columns 1 to 2: the header row names the series, and A2:A6 give all five
    // stored names as categories.
    byCells.setSourceByColumns({1, 1, 6, 2});
    ws.addChart(byCells);
    xl::Chart named = byCells;
    named.type = xl::Chart::Type::Column;
    named.geometry.moveTop(300);
    // With no name cell (row and column 0), the series takes its name from the name field, and
    // chart2 must hold 個数 with the \x01 gone.
    named.series[0].nameRow = named.series[0].nameColumn = 0;
    named.series[0].name = QString::fromUtf8("個\x01数");
    ws.addChart(named);
    // Header and footer codes such as &C and &R&P are kept and only the trailing control is
    // dropped; in the sheet XML the & is escaped as &amp;.
    ws.pageSetup().header = QString::fromUtf8("&C売上\x1b");
    ws.pageSetup().footer = QString::fromUtf8("&R&P\x07");

    const QString path = dir.filePath("names.xlsx");
    wb.save(path);
    XlsxReader x(path);
    ASSERT_TRUE(x.ok());
    // No problem may be reported for any part; joining them into one string makes a failure print
    // them all.
    EXPECT_EQ(x.partProblems().join('\n').toStdString(), "");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(x.text(QString("A%1").arg(i + 2)), names[i].written) << i;
    EXPECT_EQ(x.text("A1"), "オーダー");
    EXPECT_EQ(x.text("A8"), "ラーメン");
    EXPECT_EQ(x.cell("A8")->formula, "A2");
    EXPECT_TRUE(x.member("xl/worksheets/sheet1.xml").contains("&amp;C売上</oddHeader>"));
    const QString lines = x.member("xl/charts/chart1.xml");
    // '個数<' checks that the text ends right before a tag, with its escape character gone.
    for (const char* shown : {"メニューランキング", "ラーメン", "餃子 大盛", "個数<"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(shown))) << shown;
    EXPECT_TRUE(x.member("xl/charts/chart2.xml").contains("個数<"));
    // The model keeps what it was given; only the file is cleaned.
    EXPECT_EQ(ws.cell(2, 1)->text, names[0].stored);
}

// Saving under a folder that does not exist must throw xl::Error.
TEST_F(WorkbookFiles, SaveToAFolderThatIsNotThereFails)
{
    xl::Workbook wb;
    wb.addWorksheet().cells(1, 1).setText("x");
    EXPECT_THROW(wb.save(dir.filePath("missing/book.xlsx")), xl::Error);
}

// The scratch workbook holds the document asked for last: a print's copy,
// written in the background, never lands over an export written after it.
TEST_F(WorkbookFiles, TheScratchWorkbookHoldsTheDocumentAskedForLast)
{
    const auto book = [](const QString& text) {
        auto wb = std::make_shared<xl::Workbook>();
        wb->addWorksheet().cells(1, 1).setText(text);
        return wb;
    };
    // Twenty rounds, because the background save may finish before or after the direct one; in
    // every round the file must hold the later request, 売上集計.
    for (int i = 0; i < 20; ++i) {
        scratchbook::saveLater(book("レシート"));
        scratchbook::save(*book("売上集計"));
        // The file is read right after save returns, without waiting for the background save, so a
        // late background write would show here as レシート.
        const XlsxReader x(scratchbook::path());
        ASSERT_TRUE(x.ok()) << i;
        EXPECT_EQ(x.text("A1"), "売上集計") << i;
    }
    // Two queued saves: after wait() the file holds the one asked for last.
    scratchbook::saveLater(book("伝票"));
    scratchbook::saveLater(book("レシート"));
    scratchbook::wait();
    EXPECT_EQ(XlsxReader(scratchbook::path()).text("A1"), "レシート");
}

TEST_F(WorkbookFiles, SheetsPrintAsPdfPagesInTimeOrderNeverOverwritten)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.columns("A:A").setColumnWidth(20);
    // Eighty rows do not fit on one page: the PDF has two pages, and the footer &C&P / &N prints
    // as 1 / 2.
    for (int r = 1; r <= 80; ++r) {
        ws.cells(r, 1).setText(QString("行%1 ラーメン").arg(r));
        ws.cells(r, 2).setNumber(r * 100).setNumberFormat(xl::fmt::Yen);
    }
    ws.pageSetup().footer = "&C&P / &N";
    // Two prints in the same millisecond get the counters 0001 and 0002, so the second never
    // overwrites the first.
    printer::printSheet(ws, "一覧");
    printer::printSheet(ws, "一覧");
    // One second later the counter starts again at 0001, since it counts prints within one time
    // stamp; the third file still sorts last.
    clock_::advance(1000);
    printer::printSheet(ws, "一覧");
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files[0].startsWith("20261211-120000-000-0001-"));
    EXPECT_TRUE(files[1].startsWith("20261211-120000-000-0002-"));
    EXPECT_TRUE(files[2].startsWith("20261211-120001-000-0001-"));
    const QString pdf = QDir(printer::pdfFolder()).filePath(files[0]);
    const QString text = fixture::pdfText(pdf);
    EXPECT_TRUE(text.contains("行1 ラーメン"));
    EXPECT_TRUE(text.contains("行80 ラーメン"));
    // Row 80 holds 80 * 100 = 8000, which the yen format prints as ¥8,000.
    EXPECT_TRUE(text.contains("¥8,000"));
    // Text extraction may space the footer out, so any whitespace around the slash is allowed.
    EXPECT_TRUE(text.contains(QRegularExpression("1\\s*/\\s*2"))) << text.toStdString();
    EXPECT_EQ(fixture::pdfPages(pdf), 2);
}

TEST_F(WorkbookFiles, RollPaperIsOnePageAsLongAsTheContent)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    // A width of 80 mm with zero length asks for roll paper: one page whose length follows the
    // rows.
    ws.pageSetup().paper = QSizeF(80, 0);
    ws.pageSetup().topMargin = 0;
    ws.pageSetup().bottomMargin = 0;
    for (int r = 1; r <= 100; ++r)
        ws.cells(r, 1).setText("x");
    ws.rows(1, 100).setRowHeight(20);
    const xl::SheetPages pages(ws);
    EXPECT_EQ(pages.count(), 1);
    // 80 mm is 80 * 72 / 25.4 ≈ 226.77 points.
    EXPECT_NEAR(pages.paperSize().width(), 80 * 72 / 25.4, 0.01);
    // With both margins at zero, 100 rows of 20 points make exactly 2000 points.
    EXPECT_NEAR(pages.paperSize().height(), 2000, 0.01);
}

TEST_F(WorkbookFiles, AFailingPrinterThrowsAndLeavesNoFile)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.cells(1, 1).setText("x");
    // TearDown switches this back off for the next test.
    printer::setFailing(true);
    EXPECT_THROW(printer::printSheet(ws, "x"), printer::Error);
    // The throw must not leave a partial PDF behind.
    EXPECT_TRUE(printed().isEmpty());
}

} // namespace
