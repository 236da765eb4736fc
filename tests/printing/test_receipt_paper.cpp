// The receipt and the order slip on paper: every amount, number and name is
// printed whole and inside its column, the words of the text layer do not
// overlap, and the picture of the page shows each word as the text layer
// reads it (pdftotext -bbox against pdftoppm at the receipt printer's 203
// dpi). What still cannot fit is told before printing.
#include "fixtures/Installation.h"
#include "fixtures/PdfText.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "printing/OrderDocuments.h"

#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using printing::PrintedOrder;

namespace {

constexpr int kDpi = 203;

// One document run: the layout printed as the print run prints it.
struct Printed {
    QString pdf;
    QVector<fixture::PdfWord> words;
    QImage picture;
    // Column c's left and right edge on the paper (points).
    std::pair<double, double> column(int c) const { return columns.at(c - 1); }
    QVector<std::pair<double, double>> columns;
    double paperWidth = 0;
};

class ReceiptPaperTest : public fixture::InstallationTest {
protected:
    Printed print(const QString& title, double bottomCm, const std::function<void(xl::Worksheet&)>& layout)
    {
        QDir(printer::pdfFolder()).removeRecursively();
        printing::runDocument(title, bottomCm, 1, false, layout);
        Printed out;
        const QStringList files = QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files);
        if (files.size() != 1)
            return out;
        out.pdf = QDir(printer::pdfFolder()).filePath(files[0]);
        out.words = fixture::pdfWords(out.pdf);
        out.picture = fixture::pdfPicture(out.pdf, 1, kDpi);
        xl::Workbook book;
        xl::Worksheet& ws = book.addWorksheet();
        layout(ws);
        double x = 0;
        for (int c = 1; c <= 3; ++c) {
            out.columns.push_back({x, x + ws.columnPoints(c)});
            x += ws.columnPoints(c);
        }
        out.paperWidth = 80 * 72 / 25.4;
        return out;
    }
};

PrintedOrder orderOf(const QString& total, const QString& tax)
{
    PrintedOrder o;
    o.lines = {{"特製ラーメン", "1", "12,340"}, {"餃子", "11", total}};
    o.itemCount = "12";
    o.total = total;
    o.tax = tax;
    o.slipNumber = "707";
    o.staff = "高橋";
    return o;
}

printing::ReceiptSettings noSettings()
{
    printing::ReceiptSettings s;
    s.headers = {"", "", "", "", ""};
    s.footers = {"", "", ""};
    return s;
}

// The word `text` inside [left, right], else the first word `text`.
const fixture::PdfWord* wordNamed(const Printed& p, const QString& text, double left, double right)
{
    const fixture::PdfWord* any = nullptr;
    for (const fixture::PdfWord& w : p.words)
        if (w.text == text) {
            if (w.box.left() >= left - 0.1 && w.box.right() <= right + 0.1)
                return &w;
            if (!any)
                any = &w;
        }
    return any;
}

QString described(const Printed& p)
{
    QString s;
    for (const fixture::PdfWord& w : p.words)
        s += QString("%1 [%2 - %3]\n").arg(w.text).arg(w.box.left(), 0, 'f', 1).arg(w.box.right(), 0, 'f', 1);
    return s;
}

// Each word in `texts` is printed whole inside column c; nothing on the page
// overlaps, runs off the paper or is cut on the picture.
void expectWholeInColumn(const Printed& p, int c, const QStringList& texts, const std::string& what)
{
    ASSERT_FALSE(p.pdf.isEmpty()) << what;
    ASSERT_FALSE(p.picture.isNull()) << what;
    const auto [left, right] = p.column(c);
    for (const QString& t : texts) {
        const fixture::PdfWord* w = wordNamed(p, t, left, right);
        ASSERT_NE(w, nullptr) << what << ": " << t.toStdString() << " not printed whole\n" << described(p).toStdString();
        EXPECT_GE(w->box.left(), left - 0.1) << what << ": " << t.toStdString();
        EXPECT_LE(w->box.right(), right + 0.1) << what << ": " << t.toStdString();
        EXPECT_GE(w->box.height() / 1.444, 7.95) << what << ": " << t.toStdString() << " smaller than 8 points";
    }
    const QStringList faults =
        fixture::wordFaults(p.words, p.picture, kDpi, QRectF(0, 0, p.paperWidth, p.picture.height() * 72.0 / kDpi));
    EXPECT_TRUE(faults.isEmpty()) << what << ":\n" << faults.join('\n').toStdString();
}

// ---------------------------------------------------------------- amounts

TEST_F(ReceiptPaperTest, AmountsUpToTenMillionPrintWholeInTheirColumn)
{
    struct Case {
        QString total, tax, receiptTax;
    } cases[] = {
        {"12,340", "1121", "¥1,121)"},
        {"124,430", "11311", "¥11,311)"},
        {"1,000,230", "90930", "¥90,930)"},
        {"9,999,999", "909090", "¥909,090)"},
    };
    for (const Case& c : cases) {
        const PrintedOrder o = orderOf(c.total, c.tax);
        const Printed receipt = print("レシート", 0.5, [&](xl::Worksheet& ws) {
            printing::layoutReceipt(ws, o, noSettings(), QDate(2026, 12, 11), "12:00:00");
        });
        expectWholeInColumn(receipt, 3, {"¥12,340", "¥" + c.total, c.receiptTax}, "receipt " + c.total.toStdString());
        expectWholeInColumn(receipt, 2, {"11", "12"}, "receipt " + c.total.toStdString());
        // TARVONI_PICTURES names a folder to keep the receipt's picture in.
        if (c.total == "124,430" && !qEnvironmentVariableIsEmpty("TARVONI_PICTURES"))
            receipt.picture.save(qEnvironmentVariable("TARVONI_PICTURES") + "/receipt-124430.png");

        const Printed slip = print("伝票", 1, [&](xl::Worksheet& ws) {
            printing::layoutSlip(ws, o, false, false, QDate(2026, 12, 11), "12:00:00");
        });
        if (c.total == "124,430" && !qEnvironmentVariableIsEmpty("TARVONI_PICTURES"))
            slip.picture.save(qEnvironmentVariable("TARVONI_PICTURES") + "/slip-124430.png");
        // A number is never broken over lines; the tax is grouped.
        QString taxGrouped = c.receiptTax.mid(1).chopped(1);
        expectWholeInColumn(slip, 3, {"12,340", c.total, taxGrouped}, "slip " + c.total.toStdString());
        expectWholeInColumn(slip, 2, {"1", "11", "12"}, "slip " + c.total.toStdString());
    }
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join('\n').toStdString();
}

// The settings screen's store copy: the slip number and the whole address.
TEST_F(ReceiptPaperTest, TheSampleStoreCopyPrintsItsNumberAndAddressWhole)
{
    const Printed copy = print("伝票控え", 1, [&](xl::Worksheet& ws) {
        printing::layoutSampleStoreCopy(ws, "10", QDate(2026, 12, 11), "12:00:00");
    });
    expectWholeInColumn(copy, 3, {"000707", "¥3,000"}, "store copy");
    QString address;
    for (const fixture::PdfWord& w : copy.words)
        if (w.box.top() > 30 && w.box.top() < 90)
            address += w.text;
    EXPECT_TRUE(address.contains("サンプルビル101")) << described(copy).toStdString();
    const Printed receipt = print("テスト印刷", 1, [&](xl::Worksheet& ws) {
        printing::layoutSampleReceipt(ws, {"", "試し刷り"}, "10", QDate(2026, 12, 11), "12:00:00");
    });
    expectWholeInColumn(receipt, 3, {"000707", "¥3,000", "¥272)"}, "sample receipt");
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join('\n').toStdString();
}

// Beyond what the column can hold at the smallest legible size, the staff
// are told which text does not fit before the receipt is printed.
TEST_F(ReceiptPaperTest, WhatStillCannotFitIsToldBeforePrinting)
{
    const PrintedOrder o = orderOf("1,234,567,890", "112233444");
    const Printed receipt = print("レシート", 0.5, [&](xl::Worksheet& ws) {
        printing::layoutReceipt(ws, o, noSettings(), QDate(2026, 12, 11), "12:00:00");
    });
    ASSERT_FALSE(receipt.pdf.isEmpty()) << "printed all the same";
    ASSERT_EQ(msgbox::shown().size(), 1);
    EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
    EXPECT_EQ(msgbox::shownTexts()[0], "レシートに収まらない文字があり、欠けて印刷されます。\n・¥1,234,567,890\n・¥112,233,444)");
}

// ---------------------------------------------------------------- staff

// The staff name keeps one line, eight full-width characters at 8 points
// or more, on the receipt and on the slip.
TEST_F(ReceiptPaperTest, TheStaffNameKeepsOneLine)
{
    for (const QString& staff : {QString("テスト四郎"), QString("Tanaka2 健一"), QString("長谷川健一郎太郎"),
                                 QString("長谷川　健一郎")}) {
        PrintedOrder o = orderOf("1,580", "143");
        o.staff = staff;
        for (bool slip : {false, true}) {
            const Printed p = print(slip ? "伝票" : "レシート", 1, [&](xl::Worksheet& ws) {
                if (slip)
                    printing::layoutSlip(ws, o, false, false, QDate(2026, 12, 11), "12:00:00");
                else
                    printing::layoutReceipt(ws, o, noSettings(), QDate(2026, 12, 11), "12:00:00");
            });
            const std::string what = (slip ? "slip " : "receipt ") + staff.toStdString();
            ASSERT_FALSE(p.pdf.isEmpty()) << what;
            // The words of the caption's line, in order.
            const fixture::PdfWord* caption = nullptr;
            for (const fixture::PdfWord& w : p.words)
                if (w.text.startsWith("担当："))
                    caption = &w;
            ASSERT_NE(caption, nullptr) << what << "\n" << described(p).toStdString();
            QString line;
            for (const fixture::PdfWord& w : p.words)
                if (std::abs(w.box.center().y() - caption->box.center().y()) < 2) {
                    line += w.text;
                    EXPECT_GE(w.box.height() / 1.444, 7.95) << what << ": " << w.text.toStdString();
                }
            EXPECT_EQ(line, "担当：" + QString(staff).remove(' ').remove(QChar(0x3000))) << what;
            const QStringList faults = fixture::wordFaults(p.words, p.picture, kDpi,
                                                           QRectF(0, 0, p.paperWidth, p.picture.height() * 72.0 / kDpi));
            EXPECT_TRUE(faults.isEmpty()) << what << ":\n" << faults.join('\n').toStdString();
        }
    }
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join('\n').toStdString();
}

} // namespace
