// The workbook layer: number formats, typed values, the format rules of
// rows and cells, the .xlsx read back, and sheets printed to PDF.
#include "fixtures/XlsxReader.h"
#include "platform/Workbook.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/printer.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixture::XlsxReader;

namespace {

TEST(WorkbookFormats, NumbersShowAsTheirFormatSays)
{
    struct Case {
        double v;
        const char* format;
        const char* shown;
    } cases[] = {
        {1580, "", "1580"},
        {0.5, "General", "0.5"},
        {1580, "#,##0", "1,580"},
        {1234567, "#,##0", "1,234,567"},
        {-1580, "#,##0", "-1,580"},
        {0, "#,##0", "0"},
        {1580, "\"¥\"#,##0", "¥1,580"},
        {1580, "\\\\#,##0", "\\1,580"},
        {1580.456, "0.00", "1580.46"},
        {0.125, "0%", "13%"},
        {0.125, "0.0%", "12.5%"},
        {-5, "#,##0;(#,##0)", "(5)"},
        {0, "#,##0;-#,##0;\"-\"", "-"},
        {46367, "yyyy/mm/dd", "2026/12/11"},
        {46367, "yyyy\"年\"m\"月\"d\"日\"(aaaa)", "2026年12月11日(金曜日)"},
        {46367, "m/d(aaa)", "12/11(金)"},
        {46367.5 + 5.0 / 1440, "h:mm", "12:05"},
        {0.25 + 9.0 / 86400, "hh:mm:ss", "06:00:09"},
        {46367.75, "yyyy/mm/dd h:mm", "2026/12/11 18:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xl::formatNumber(c.v, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
            << c.format << " " << c.v;
}

TEST(WorkbookFormats, TypedTextsBecomeWhatASpreadsheetMakesOfThem)
{
    struct Case {
        const char* typed;
        xl::Cell::Kind kind;
        const char* shown;
    } cases[] = {
        {"1580", xl::Cell::Kind::Number, "1580"},
        {"1,580", xl::Cell::Kind::Number, "1,580"},
        {"¥1,580", xl::Cell::Kind::Number, "¥1,580"},
        {"\\1,580", xl::Cell::Kind::Number, "¥1,580"},
        {"-12", xl::Cell::Kind::Number, "-12"},
        {"12%", xl::Cell::Kind::Number, "12%"},
        {"2026/12/11", xl::Cell::Kind::Number, "2026/12/11"},
        {"2026/1/5", xl::Cell::Kind::Number, "2026/01/05"},
        {"9:05", xl::Cell::Kind::Number, "9:05"},
        {"9:05:07", xl::Cell::Kind::Number, "9:05:07"},
        {"=SUM(A1:A3)", xl::Cell::Kind::Formula, "0"},
        {"ラーメン", xl::Cell::Kind::Text, "ラーメン"},
        {"1,58", xl::Cell::Kind::Text, "1,58"},
        {"2026/13/40", xl::Cell::Kind::Text, "2026/13/40"},
        {"", xl::Cell::Kind::Empty, ""},
    };
    for (const Case& c : cases) {
        xl::Workbook wb;
        xl::Worksheet& ws = wb.addWorksheet();
        ws.cells(1, 1).setTyped(QString::fromUtf8(c.typed));
        ASSERT_NE(ws.cell(1, 1), nullptr);
        EXPECT_EQ(ws.cell(1, 1)->kind, c.kind) << c.typed;
        EXPECT_EQ(ws.shownText(1, 1), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST(WorkbookModel, RowFormatsReachCellsBeforeAndAfter)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.cells(2, 1).setText("before").setBold();
    ws.rows(2).setFontSize(16).setHAlign(xl::HAlign::Right);
    ws.cells(2, 3).setText("after");
    ws.cells(2, 2).setFontSize(9); // a cell's own format wins over the row's
    EXPECT_EQ(ws.cell(2, 1)->style.fontSize, 16);
    EXPECT_TRUE(ws.cell(2, 1)->style.bold);
    EXPECT_EQ(ws.cell(2, 3)->style.fontSize, 16);
    EXPECT_EQ(ws.cell(2, 3)->style.hAlign, xl::HAlign::Right);
    EXPECT_EQ(ws.cell(2, 2)->style.fontSize, 9);
    EXPECT_EQ(ws.styleAt(3, 1).fontSize, 0) << "other rows keep the default";
    // A row fits its largest font unless its height was set.
    EXPECT_GT(ws.paintedRowHeight(2), ws.paintedRowHeight(3));
    ws.rows(2).setRowHeight(30);
    EXPECT_EQ(ws.paintedRowHeight(2), 30);
}

TEST(WorkbookModel, MergesKeepTheFirstValueAndEdgesAreShared)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.cells(1, 1).setText("A");
    ws.cells(1, 2).setText("B");
    ws.range("A1:C1").merge();
    EXPECT_EQ(ws.shownText(1, 1), "A");
    EXPECT_EQ(ws.shownText(1, 2), "");
    ASSERT_TRUE(ws.mergeAt(1, 3));
    EXPECT_EQ(*ws.mergeAt(1, 3), (xl::Area{1, 1, 1, 3}));

    ws.range("A2:C4").setBorders(xl::Line::Thin);
    ws.range("A2:C3").setEdge(xl::Edge::Bottom, xl::Line::Double);
    EXPECT_EQ(ws.cell(3, 2)->style.borders[int(xl::Edge::Bottom)].line, xl::Line::Double);
    EXPECT_EQ(ws.cell(4, 2)->style.borders[int(xl::Edge::Top)].line, xl::Line::Double)
        << "the row below shares the line";
    EXPECT_EQ(ws.cell(2, 2)->style.borders[int(xl::Edge::Bottom)].line, xl::Line::Thin);
    EXPECT_EQ(ws.usedExtent(), std::make_pair(4, 3));
}

class WorkbookFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        paths::setProgramFolder(dir.path());
        printer::setPdfOnly(true);
        clock_::set(QDateTime(QDate(2026, 12, 11), QTime(12, 0, 0)));
    }
    void TearDown() override
    {
        printer::setPdfOnly(false);
        printer::setFailing(false);
        clock_::set(QDateTime());
        paths::setProgramFolder(QString());
    }
    QStringList printed() const { return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    static QString pdfText(const QString& file)
    {
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished(20000);
        // Qt names some ideographs by their radical's code point (行 as
        // U+2F8F) in the PDF's text map; NFKC folds them back.
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }
    static QString pdfInfo(const QString& file)
    {
        QProcess p;
        p.start("pdfinfo", {file});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir dir;
};

TEST_F(WorkbookFiles, SavedXlsxHoldsCellsFormatsMergesSizesAndObjects)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet("売上");
    ws.columns("A:A").setColumnWidth(26.13);
    ws.columns("B:B").setColumnWidth(2.63);
    ws.range("A1:C1").merge();
    ws.cells(1, 1).setText("配達用");
    ws.rows(1).setHAlign(xl::HAlign::Center).setFontSize(16).setBold().setRowHeight(18.75);
    ws.range("A1:C1").setFill(Qt::black).setFontColor(Qt::white);
    ws.cells(2, 1).setText("長い商品名がここに入ります").setWrap();
    ws.cells(2, 2).setTyped("2");
    ws.cells(2, 3).setTyped("1,600").setShrinkToFit();
    ws.cells(3, 1).setDate(QDate(2026, 12, 11));
    ws.cells(3, 2).setNumber(1580).setNumberFormat(xl::fmt::Yen);
    ws.cells(4, 3).setFormula("=SUBTOTAL(9,C2:C3)", 1600);
    ws.range("A2:C4").setBorders(xl::Line::Thin);
    ws.range("A2:C4").setEdge(xl::Edge::Top, xl::Line::Grey);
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
    EXPECT_TRUE(x.member("xl/charts/chart1.xml").contains("<c:symbol val=\"automatic\"/>")
                || !x.member("xl/charts/chart1.xml").contains("<c:symbol val=\"none\"/>"));
    EXPECT_TRUE(x.members().contains("xl/media/image1.png"));
    EXPECT_TRUE(x.pageSetupXml().contains("left=\"0\""));
    EXPECT_TRUE(x.pageSetupXml().contains("bottom=\"0.19685"));
}

TEST_F(WorkbookFiles, SaveToAFolderThatIsNotThereFails)
{
    xl::Workbook wb;
    wb.addWorksheet().cells(1, 1).setText("x");
    EXPECT_THROW(wb.save(dir.filePath("missing/book.xlsx")), xl::Error);
}

TEST_F(WorkbookFiles, SheetsPrintAsPdfPagesInTimeOrderNeverOverwritten)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.columns("A:A").setColumnWidth(20);
    for (int r = 1; r <= 80; ++r) {
        ws.cells(r, 1).setText(QString("行%1 ラーメン").arg(r));
        ws.cells(r, 2).setNumber(r * 100).setNumberFormat(xl::fmt::Yen);
    }
    ws.pageSetup().footer = "&C&P / &N";
    printer::printSheet(ws, "一覧");
    printer::printSheet(ws, "一覧");
    clock_::advance(1000);
    printer::printSheet(ws, "一覧");
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files[0].startsWith("20261211-120000-000-0001-"));
    EXPECT_TRUE(files[1].startsWith("20261211-120000-000-0002-"));
    EXPECT_TRUE(files[2].startsWith("20261211-120001-000-0001-"));
    const QString pdf = QDir(printer::pdfFolder()).filePath(files[0]);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("行1 ラーメン"));
    EXPECT_TRUE(text.contains("行80 ラーメン"));
    EXPECT_TRUE(text.contains("¥8,000"));
    EXPECT_TRUE(text.contains(QRegularExpression("1\\s*/\\s*2"))) << text.toStdString();
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression("Pages:\\s+2")));
}

TEST_F(WorkbookFiles, RollPaperIsOnePageAsLongAsTheContent)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.pageSetup().paper = QSizeF(80, 0);
    ws.pageSetup().topMargin = 0;
    ws.pageSetup().bottomMargin = 0;
    for (int r = 1; r <= 100; ++r)
        ws.cells(r, 1).setText("x");
    ws.rows(1, 100).setRowHeight(20);
    const xl::SheetPages pages(ws);
    EXPECT_EQ(pages.count(), 1);
    EXPECT_NEAR(pages.paperSize().width(), 80 * 72 / 25.4, 0.01);
    EXPECT_NEAR(pages.paperSize().height(), 2000, 0.01);
}

TEST_F(WorkbookFiles, AFailingPrinterThrowsAndLeavesNoFile)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    ws.cells(1, 1).setText("x");
    printer::setFailing(true);
    EXPECT_THROW(printer::printSheet(ws, "x"), printer::Error);
    EXPECT_TRUE(printed().isEmpty());
}

} // namespace
