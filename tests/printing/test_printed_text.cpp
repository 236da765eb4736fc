// What a printed PDF reads back as (pdftotext, as it stands): every glyph of
// every kind of document has its text, whether the PDF is a file of print/
// or the job handed to a print queue.
#include "fixtures/CounterQueue.h"
#include "fixtures/Installation.h"
#include "fixtures/PdfText.h"
#include "labels/product/LabelPrinter.h"
#include "labels/product/ProductLabel.h"
#include "platform/DataReport.h"
#include "platform/DataReportPrint.h"
#include "platform/Workbook.h"
#include "platform/printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Digits after Latin letters, ideographs Noto CJK draws with a radical's
// glyph, the full-width tilde; and the same with the wave dash, which the
// font draws with the tilde's glyph.
const QStringList kTexts{"TEL 022-212-3456", "A1B2", "No.17", "日曜日", "11:00～21:00"};
const QStringList kWaveDash{"TEL 022-212-3456", "A1B2", "No.17", "日曜日", "11:00〜21:00"};

// Each document kind, painted on one print job.
enum class Kind { Sheet, Report, Label };

void printDocument(Kind kind, const QStringList& kTexts = ::kTexts)
{
    switch (kind) {
    case Kind::Sheet: {
        xl::Workbook book;
        xl::Worksheet& ws = book.addWorksheet();
        ws.columns("A:A").setColumnWidth(40);
        for (int i = 0; i < kTexts.size(); ++i)
            ws.cells(i + 1, 1).setText(kTexts[i]);
        printer::printSheet(ws, "sheet");
        break;
    }
    case Kind::Report: {
        datareport::Design d;
        d.name = "report";
        d.width = 4000;
        for (int i = 0; i < kTexts.size(); ++i) {
            datareport::Control c;
            c.text = kTexts[i];
            c.twips = QRect(0, i * 300, 4000, 300);
            d.reportHeader.controls << c;
        }
        d.reportHeader.height = int(kTexts.size()) * 300;
        datareport::print(d, {}, QDateTime(QDate(2026, 12, 11), QTime(12, 0)));
        break;
    }
    case Kind::Label: {
        QVector<productlabel::Line> lines;
        for (int i = 0; i < kTexts.size(); ++i)
            lines.push_back({300, 300 + i * 300, 10, kTexts[i]});
        productlabel::Print(lines, "餃子", QDate(2026, 12, 11), QString());
        break;
    }
    }
}

const char* nameOf(Kind k)
{
    return k == Kind::Sheet ? "sheet" : k == Kind::Report ? "report" : "label";
}

// Every text on a line of its own, character for character.
void expectEveryText(const QString& pdf, Kind kind, const QStringList& kTexts = ::kTexts)
{
    const QString text = fixture::pdfText(pdf);
    const QStringList lines = text.split('\n');
    for (const QString& t : kTexts)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.trimmed() == t; }))
            << nameOf(kind) << ": " << t.toStdString() << "\n" << text.toStdString();
}

class PrintedTextTest : public fixture::InstallationTest {};

TEST_F(PrintedTextTest, EveryGlyphOfEveryDocumentKindHasItsText)
{
    for (const QStringList& texts : {kTexts, kWaveDash})
        for (Kind kind : {Kind::Sheet, Kind::Report, Kind::Label}) {
            QDir(printer::pdfFolder()).removeRecursively();
            printDocument(kind, texts);
            const QStringList files = QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files);
            ASSERT_EQ(files.size(), 1) << nameOf(kind);
            expectEveryText(QDir(printer::pdfFolder()).filePath(files[0]), kind, texts);
        }
}

// A print queue stands in for the print system's client: lp keeps the job it
// is handed and its arguments.
class PrintQueueTest : public fixture::InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        bin = std::make_unique<fixture::CounterQueue>("echo \"$@\" > '%1/args'\ncat > '%1/job.pdf'\n"
                                                      "echo 'request id is Counter-1 (1 file(s))'\n");
        ASSERT_TRUE(bin->ready());
    }
    void TearDown() override
    {
        bin.reset();
        InstallationTest::TearDown();
    }
    std::unique_ptr<fixture::CounterQueue> bin;
};

TEST_F(PrintQueueTest, TheJobHandedToTheQueueReadsBackAsTyped)
{
    for (Kind kind : {Kind::Sheet, Kind::Report, Kind::Label}) {
        QFile::remove(bin->filePath("job.pdf"));
        printDocument(kind, kWaveDash);
        // Handed over without waiting: there once lp has ended.
        ASSERT_TRUE(QTest::qWaitFor(printer::handedOver, 60000)) << nameOf(kind);
        ASSERT_TRUE(QFile::exists(bin->filePath("job.pdf"))) << nameOf(kind);
        expectEveryText(bin->filePath("job.pdf"), kind, kWaveDash);
        QFile args(bin->filePath("args"));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QByteArray title = kind == Kind::Label ? QByteArray("商品ラベル") : QByteArray(nameOf(kind));
        EXPECT_TRUE(args.readAll().startsWith("-d Counter -t " + title)) << nameOf(kind);
    }
    // Nothing is left in print/.
    EXPECT_TRUE(QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

} // namespace
