// The product label screen: what it loads, the printer list and the label
// printer, one label printed and read back (texts, dates, the JAN digits
// and bars), the label settings, and the report path (the expiry stored,
// the label report printed a number of times from the program folder).
#include "fixtures/Installation.h"
#include "fixtures/PdfText.h"
#include "fixtures/PrintQueue.h"
#include "labels/product/FrmLP.h"
#include "labels/product/LabelPrinter.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/printqueues.h"
#include "shared/DataFiles.h"
#include <QStringList>
#include <optional>
#include "startup/FrmStart.h"

#include <QApplication>
#include <algorithm>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The description a label printer queue can report; a queue with another name counts as the label
// printer when its description is this.
const QString kCitizen = "CITIZEN CBM1000II";

// Tests run on the sample shop's data. SetUp turns every print into a PDF in printer::pdfFolder()
// and installs two printers, Office and Counter; TearDown undoes each setting so no printer state
// reaches the next test.
class ProductLabelTest : public fixture::SampleShopTest {
protected:
    void SetUp() override
    {
        SampleShopTest::SetUp();
        printer::setPdfOnly(true);
        printer::setInstalledPrinters(QStringList{"Office", "Counter"});
        // An empty name forgets the remembered printer, so the list marks the first installed one,
        // Office.
        productlabel::SetCurrentPrinter(QString());
    }
    void TearDown() override
    {
        SampleShopTest::TearDown();
        printer::setPdfOnly(false);
        printer::setFailing(false);
        // nullopt goes back to the printers the system reports.
        printer::setInstalledPrinters(std::nullopt);
        productlabel::SetCurrentPrinter(QString());
    }
    FrmLP* open()
    {
        FrmLP* f = FrmLP::instance();
        f->show();
        return f;
    }
    // Skips the header row at 0; gives -1 when no row shows that id.
    static int rowOf(FrmLP* f, const QString& id)
    {
        for (int r = 1; r < f->List->Rows(); ++r)
            if (f->List->TextMatrix(r, 0) == id)
                return r;
        return -1;
    }
    static QStringList listedPrinters(FrmLP* f)
    {
        QStringList out;
        for (int i = 0; i < f->List1->count(); ++i)
            out << f->List1->item(i)->text();
        return out;
    }
    // Opens the printer list and double-clicks a printer.
    static void printOn(FrmLP* f, const QString& name)
    {
        // Bt[1] opens the printer list; the button test shows Bt[0] does the same.
        f->Bt[1]->click();
        const auto items = f->List1->findItems(name, Qt::MatchExactly);
        // The name must appear exactly once, or the double-click below could land on another item.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        f->List1->setCurrentItem(items[0]);
        // Emitting the signal takes the same path as a double-click by the user.
        emit f->List1->itemDoubleClicked(items[0]);
    }
    static QStringList printed()
    {
        // PDF file names sorted by name; tests that print twice read them in this order.
        return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }
    static QString pdfText(const QString& name)
    {
        QProcess p;
        // "-" makes pdftotext write the text to standard output, which is read back here.
        p.start("pdftotext", {printer::pdfFolder() + "/" + name, "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Dark pixels of a printed label's page at 150 dpi within a rectangle
    // given in twips.
    static int darkPixels(const QString& name, const QRect& twips)
    {
        // With -singlefile, pdftoppm appends ".png" to this path, which the next lines load.
        const QString png = printer::pdfFolder() + "/page";
        QProcess p;
        p.start("pdftoppm", {"-png", "-r", "150", "-singlefile", printer::pdfFolder() + "/" + name, png});
        p.waitForFinished(20000);
        const QImage img(png + ".png");
        // A twip is 1/1440 inch, so k turns twips into pixels at 150 dpi: 2500 twips is 2500 × 150
        // / 1440 = 260.4, cut to 260 pixels.
        const double k = 150.0 / 1440;
        int dark = 0;
        // The loops stop at the picture's edges when the rectangle reaches past them; a pixel is
        // dark below grey 128.
        for (int y = int(twips.top() * k); y < int(twips.bottom() * k) && y < img.height(); ++y)
            for (int x = int(twips.left() * k); x < int(twips.right() * k) && x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    }
};

TEST_F(ProductLabelTest, LoadsTheCompanyTextsTheListAndTheExpiryChoices)
{
    FrmLP* f = open();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(f->K1[0]->text(), "Tobrenna　Fennimar店");
    EXPECT_EQ(f->K1[2]->text(), "022-555-0142");
    EXPECT_EQ(f->List->TextMatrix(0, 0), "ID");
    EXPECT_EQ(f->List->TextMatrix(0, 1), "名称");
    // Four rows: the header and the sample shop's three templates.
    EXPECT_EQ(f->List->Rows(), 4);
    EXPECT_EQ(f->mLabelId, 0);
    EXPECT_EQ(f->S1[0]->text(), "");
    EXPECT_EQ(f->DTP->date(), QDate(2026, 12, 11));
    EXPECT_EQ(f->Text1->text(), "1");
    EXPECT_FALSE(f->Frame4->isVisible());
    // One choice per hour; the text after this checks the first, the last and the one chosen when
    // the screen opens.
    ASSERT_EQ(f->Combo1->count(), 24);
    EXPECT_EQ(f->Combo1->itemText(0), "0時");
    EXPECT_EQ(f->Combo1->itemText(23), "23時");
    EXPECT_EQ(f->Combo1->currentText(), "22時");
    EXPECT_EQ(f->Label3->text(), "上記リストより出力するプリンターをダブルクリックして下さい。");
}

TEST_F(ProductLabelTest, AnEmptyCompanyTableIsReportedAndTheScreenWorks)
{
    exec("printR.dat", "DELETE FROM kname");
    FrmLP* f = open();
    // A missing company row is reported once, yet the list still loads and a label still prints.
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラーの為、企業情報のロードを行う事が出来ませんでした。"});
    EXPECT_EQ(f->K1[0]->text(), "");
    EXPECT_EQ(f->List->Rows(), 4);
    printOn(f, "Office");
    EXPECT_EQ(printed().size(), 1);
}

TEST_F(ProductLabelTest, AClickShowsTheTemplate)
{
    FrmLP* f = open();
    f->List->clickCell(rowOf(f, "2"), 1);
    EXPECT_EQ(f->mLabelId, 2);
    EXPECT_EQ(f->S1[0]->text(), "餃子（冷凍）");
    EXPECT_EQ(f->Text2[1]->text(), "醤油、ごま油、にんにく、生姜");
    EXPECT_EQ(f->S1[2]->text(), "300");
    EXPECT_EQ(f->S1[3]->text(), "-18℃以下");
    EXPECT_EQ(f->S1[5]->text(), "4530000000022");
    EXPECT_EQ(f->S1[6]->text(), "500");
    // The header row holds no template: clicking it clears the choice and the boxes.
    f->List->clickCell(0, 0);
    EXPECT_EQ(f->mLabelId, 0);
    EXPECT_EQ(f->S1[0]->text(), "");
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(ProductLabelTest, BothButtonsOpenThePrinterListWithTheCurrentPrinterMarked)
{
    FrmLP* f = open();
    // Either button opens the list, and nothing prints until a printer is double-clicked.
    for (int i : {0, 1}) {
        f->Bt[i]->click();
        EXPECT_TRUE(f->Frame4->isVisible());
        EXPECT_EQ(listedPrinters(f), (QStringList{"Office", "Counter"}));
        ASSERT_NE(f->List1->currentItem(), nullptr);
        EXPECT_EQ(f->List1->currentItem()->text(), "Office");
        EXPECT_TRUE(printed().isEmpty());
        f->Command1->click(); // キャンセル closes the list
        EXPECT_FALSE(f->Frame4->isVisible());
    }
    // The last printer used is marked next time.
    printOn(f, "Counter");
    // A double-click that prints also closes the list.
    EXPECT_FALSE(f->Frame4->isVisible());
    f->Bt[0]->click();
    EXPECT_EQ(f->List1->currentItem()->text(), "Counter");
}

TEST_F(ProductLabelTest, ALabelReadsBackWithTextsDatesAndTheShopsJanCode)
{
    FrmLP* f = open();
    f->List->clickCell(rowOf(f, "1"), 1);
    f->S1[0]->setText("生ラーメン（味噌）"); // corrected after choosing
    f->S1[6]->setText("¥780");
    f->S1[2]->setText("999g");            // contents are not printed
    f->S1[5]->setText("  4530000000015"); // leading blanks still match
    f->DTP->setDate(QDate(2026, 12, 14));
    f->Combo1->setEditText("18時半");     // typed, not chosen
    f->Text1->setText("5");               // copies of the report only
    // This print makes a single PDF whatever Text1 holds.
    printOn(f, "Office");
    ASSERT_EQ(printed().size(), 1);
    EXPECT_TRUE(msgbox::shown().isEmpty());
    const QString text = pdfText(printed()[0]);
    for (const QString expected :
         {"名称：", "生ラーメン（味噌）", "めん（小麦粉、食塩、卵白）、スープ（醤油、", "チャーシュー、メンマ、ねぎ", "¥780",
          "消費期限", "2026/12/14 18時半", "[税込価格（円）]", "保存温度10℃以下",
          "要冷蔵。開封後はお早めにお召し上がり下さい。", "調理方法は裏面をご覧下さい。", "発売元：Pardune(株）",
          "製造日：2026/12/11", "東京都千代田区神田須田町2-5-1", "電話：03-5555-0187", "製造元：Tobrenna Fennimar店",
          "宮城県仙台市青葉区一番町3-2-8", "022-555-0142", "4530000000015"})
        EXPECT_TRUE(text.contains(QString(expected)))
            << expected.toStdString() << "\n" << text.toStdString();
    // Contents were set to 999g, and no part of them may appear on the label.
    EXPECT_FALSE(text.contains("999"));
    // The bars stand below the digits.
    EXPECT_GT(darkPixels(printed()[0], QRect(2500, 4450, 1400, 350)), 500);
}

// A long name stays on the label: smaller, then over two lines; a name two
// small lines cannot hold is named before the label is printed.
TEST_F(ProductLabelTest, ALongNameStaysOnTheLabel)
{
    // told marks the names the screen warns about before printing.
    const struct {
        QString name;
        bool told;
    } cases[] = {
        {"特製濃厚魚介豚骨つけ麺（大盛）", false},
        {"特製濃厚魚介豚骨醤油つけ麺　極太麺　大盛　味玉チャーシュー増し", false},
        {QString("特製濃厚魚介豚骨醤油つけ麺").repeated(5), true},
        // Over two lines, broken between two 𠮷 (U+20BB7), never inside one.
        {QString("𠮷").repeated(24), false},
    };
    // Right edge of the paper in points, the unit of the PDF word boxes.
    const double paperWidth = productlabel::PaperPoints().width();
    for (const auto& c : cases) {
        // Emptying the folder makes printed()[0] this case's PDF.
        QDir(printer::pdfFolder()).removeRecursively();
        msgbox::clearShown();
        FrmLP* f = open();
        f->List->clickCell(rowOf(f, "1"), 1);
        f->S1[0]->setText(c.name);
        printOn(f, "Office");
        ASSERT_EQ(printed().size(), 1) << c.name.toStdString();
        const QString pdf = printer::pdfFolder() + "/" + printed()[0];
        const QVector<fixture::PdfWord> words = fixture::pdfWords(pdf);
        QString name;
        // The name's lines, from its line's top down to the first material's,
        // line by line.
        QVector<fixture::PdfWord> nameWords;
        // Word boxes are in points and the bounds in twips, 20 to a point: the name's band runs
        // from 1470 / 20 = 73.5 to 1820 / 20 = 91 points down the page, right of 82.5 points.
        for (const fixture::PdfWord& w : words)
            if (w.box.center().y() > 1470 / 20.0 && w.box.center().y() < 1820 / 20.0 && w.box.left() > 1650 / 20.0)
                nameWords << w;
        // Words whose tops lie within 2 points count as one line and go left to right; otherwise
        // the higher word comes first.
        std::sort(nameWords.begin(), nameWords.end(), [](const fixture::PdfWord& a, const fixture::PdfWord& b) {
            return std::abs(a.box.top() - b.box.top()) > 2 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
        });
        for (const fixture::PdfWord& w : nameWords)
            name += w.text;
        // Compares the PDF's words with the page drawn at 203 dpi within the paper; the end of the
        // loop expects no fault listed.
        const QStringList faults = fixture::wordFaults(words, fixture::pdfPicture(pdf, 1, 203), 203,
                                                       QRectF(QPointF(0, 0), productlabel::PaperPoints()));
        if (c.told) {
            ASSERT_EQ(msgbox::shownTexts().size(), 1);
            // The warning names the whole name that will be cut, after "・".
            EXPECT_EQ(msgbox::shownTexts()[0], "ラベルに収まらない文字があり、欠けて印刷されます。\n・" + c.name);
            EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
            // What is printed is the name's start; the rest is cut off.
            EXPECT_TRUE(c.name.startsWith(name)) << name.toStdString();
        } else {
            EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join('\n').toStdString();
            // Words are joined without separators, so the ideographic space U+3000 between words
            // does not come back.
            EXPECT_EQ(name, QString(c.name).remove(QChar(0x3000))) << c.name.toStdString();
        }
        // No word may run past the paper's right edge.
        for (const fixture::PdfWord& w : words)
            EXPECT_LE(w.box.right(), paperWidth) << w.text.toStdString();
        EXPECT_TRUE(faults.isEmpty()) << c.name.toStdString() << "\n" << faults.join('\n').toStdString();
    }
}

TEST_F(ProductLabelTest, OtherCodesPrintNeitherDigitsNorBars)
{
    FrmLP* f = open();
    // Texts that only read as the number of the shop's code 4530000000015
    // are not that code either.
    const QStringList jans{"4901234567894",   "", "453000000001", "4530000000015abc", "04530000000015",
                           "4530000000015.0", "4530000000015e0"};
    // Each code prints one label with the same name, so the folder ends with one PDF per code.
    for (const QString& jan : jans) {
        f->S1[0]->setText("試作品");
        f->S1[5]->setText(jan);
        printOn(f, "Office");
    }
    ASSERT_EQ(printed().size(), jans.size());
    for (const QString& name : printed()) {
        const QString text = pdfText(name);
        EXPECT_TRUE(text.contains("試作品"));
        // Neither the other valid code nor the shop code's first twelve digits appear.
        EXPECT_FALSE(text.contains("4901234567894"));
        EXPECT_FALSE(text.contains("453000000001"));
        // The rectangle under the digits, about 260 to 406 pixels across and 463 to 499 down at
        // 150 dpi, must hold no dark pixel.
        EXPECT_EQ(darkPixels(name, QRect(2500, 4450, 1400, 350)), 0);
    }
}

TEST_F(ProductLabelTest, EmptyBoxesPrintTheFixedTextsAndDates)
{
    FrmLP* f = open();
    printOn(f, "Office");
    ASSERT_EQ(printed().size(), 1);
    const QString text = pdfText(printed()[0]);
    for (const QString expected : {"名称：", "消費期限", "2026/12/11 22時", "保存温度", "製造日：2026/12/11",
                                    "電話：03-5555-0187", "022-555-0142"})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// The queue name matches the model name case-insensitively with underscores read as spaces; the
// description matches with blanks trimmed but not with underscores; a model name with characters
// added or missing matches neither, and neither do two empty strings.
TEST(LabelPrinterQueue, IsKnownByItsQueueNameOrItsDescription)
{
    const struct {
        const char* queue;
        const char* description;
        bool label;
    } cases[] = {
        {"CITIZEN_CBM1000II", "", true},          {"citizen_cbm1000ii", "", true},
        {"CITIZEN CBM1000II", "", true},          {"Label", "CITIZEN CBM1000II", true},
        {"Label", " CITIZEN CBM1000II ", true},   {"CITIZEN_CBM1000", "", false},
        {"CITIZEN_CBM1000II_2", "", false},       {"Office", "CITIZEN CBM1000", false},
        {"Office", "CITIZEN_CBM1000II", false},   {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(productlabel::IsLabelPrinter(c.queue, c.description), c.label) << c.queue << " / " << c.description;
}

// Whichever printer is double-clicked, the label goes to the label printer queue, which then
// becomes the current printer and is marked in the list.
TEST_F(ProductLabelTest, TheLabelPrinterTakesEveryLabelWhenInstalled)
{
    // A queue named after the printer, and one that only describes itself so.
    for (const auto& [queues, description] :
         {std::pair{QStringList{"Office", "CITIZEN_CBM1000II", "Counter"}, QString()},
          std::pair{QStringList{"Office", "Label", "Counter"}, kCitizen}}) {
        // The label queue is the second of three in both sets.
        const QString label = queues[1];
        printer::setInstalledPrinters(queues);
        printer::setPrinterDescriptions({{"Office", "Laser"}, {label, description}});
        productlabel::SetCurrentPrinter(QString());
        FrmLP* f = open();
        printOn(f, "Counter");
        EXPECT_EQ(productlabel::CurrentPrinter(), label);
        f->Bt[1]->click();
        EXPECT_EQ(f->List1->currentItem()->text(), label);
        // Closes the list as キャンセル does before the next round.
        f->Command1_Click();
    }
    // One PDF per round: each label was printed, only on the label queue.
    EXPECT_EQ(printed().size(), 2);
}

TEST_F(ProductLabelTest, AVanishedPrinterPrintsNothing)
{
    FrmLP* f = open();
    // The list opens with Office in it, then Office leaves the installed printers before the
    // double-click.
    f->Bt[1]->click();
    printer::setInstalledPrinters(QStringList{"Counter"});
    const auto items = f->List1->findItems("Office", Qt::MatchExactly);
    f->List1->setCurrentItem(items[0]);
    emit f->List1->itemDoubleClicked(items[0]);
    // A printer that is gone prints nothing, closes the list and shows no message.
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_FALSE(f->Frame4->isVisible());
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(ProductLabelTest, TheLabelSettingsAreTheInstallations)
{
    // Settings in lset replace the sample shop's phone and JAN codes; jan2 differs from the shop's
    // code only in its check digit.
    exec("printR.dat", "UPDATE lset SET shop_phone = '011-222-3333', jan1 = '4006381333931', jan2 = '4530000000016'");
    FrmLP* f = open();
    f->S1[5]->setText("4006381333931");
    printOn(f, "Office");
    // A configured code with a wrong check digit is no code of the shop.
    f->S1[5]->setText("4530000000016");
    printOn(f, "Office");
    ASSERT_EQ(printed().size(), 2);
    const QString first = pdfText(printed()[0]);
    EXPECT_TRUE(first.contains("011-222-3333"));
    EXPECT_TRUE(first.contains("4006381333931"));
    // The configured code with the wrong check digit is not printed.
    EXPECT_FALSE(pdfText(printed()[1]).contains("4530000000016"));
}

TEST_F(ProductLabelTest, APrinterFailureIsReported)
{
    FrmLP* f = open();
    // Every print fails from here on.
    printer::setFailing(true);
    printOn(f, "Office");
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラーの為、ラベルの印刷を行う事が出来ませんでした。"});
    // The screen stays open after the failure message.
    EXPECT_TRUE(f->isVisible());
}

TEST_F(ProductLabelTest, TheHiddenMenuButtonOpensTheScreen)
{
    FrmStart* start = FrmStart::instance();
    // Button 10 of the start screen is hidden, yet its handler opens the label screen as the start
    // screen's child.
    EXPECT_FALSE(start->Command1[10]->isVisibleTo(start));
    start->Command1_Click(10);
    ASSERT_TRUE(FrmLP::loaded());
    EXPECT_TRUE(FrmLP::instance()->isVisible());
    EXPECT_EQ(FrmLP::instance()->parentWidget(), start);
}

// ---------------------------------------------------------------- report path

TEST_F(ProductLabelTest, SaveLabelExpiryStoresTheDateAndTheHour)
{
    FrmLP* f = open();
    f->List->clickCell(rowOf(f, "2"), 1);
    // Only rdate and rtime reach the file, so the renamed box leaves the stored name as it was.
    f->S1[0]->setText("別の名前"); // the boxes are never stored
    f->DTP->setDate(QDate(2026, 12, 15));
    // The typed hour is stored trimmed, as "9時".
    f->Combo1->setEditText("  9時 ");
    f->SaveLabelExpiry();
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_EQ(q("printR.dat", "SELECT rdate FROM label WHERE id = 2").toString(), "2026/12/15");
    EXPECT_EQ(q("printR.dat", "SELECT rtime FROM label WHERE id = 2").toString(), "9時");
    EXPECT_EQ(q("printR.dat", "SELECT name FROM label WHERE id = 2").toString(), "餃子（冷凍）");
    EXPECT_EQ(q("printR.dat", "SELECT take FROM label WHERE id = 2").toDouble(), 500);
    // Template 1 keeps no expiry: only the chosen row is written.
    EXPECT_TRUE(q("printR.dat", "SELECT rdate FROM label WHERE id = 1").isNull());
}

TEST_F(ProductLabelTest, SaveLabelExpiryWithoutATemplateWritesNothing)
{
    FrmLP* f = open();
    // With no template chosen, the screen reports a system error and writes nothing.
    f->SaveLabelExpiry();
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"システムエラー"});
    EXPECT_EQ(msgbox::shown()[0].title, "Tarvoni!");
    f->List->clickCell(rowOf(f, "3"), 1);
    // The chosen row is removed before the save, which then fails with a second message.
    exec("printR.dat", "DELETE FROM label WHERE id = 3");
    f->SaveLabelExpiry();
    EXPECT_EQ(msgbox::shown().size(), 2);
    EXPECT_EQ(q("printR.dat", "SELECT COUNT(*) FROM label WHERE rdate IS NOT NULL").toInt(), 0);
}

TEST_F(ProductLabelTest, TheLabelReportPrintsTheStoredExpiryAsManyTimesAsAsked)
{
    FrmLP* f = open();
    f->List->clickCell(rowOf(f, "1"), 1);
    f->DTP->setDate(QDate(2026, 12, 13));
    // Index 20 is "20時", since the choices run from "0時" at index 0.
    f->Combo1->setCurrentIndex(20);
    // The report prints the stored expiry, so it is saved before printing.
    f->SaveLabelExpiry();
    struct Case {
        QString copies;
        int printed;
    };
    // Text1 gives the number of copies: "2.5" prints 2 and "3.5" prints 4, halves going to the
    // even number; empty, non-numeric and negative text print none.
    const Case cases[] = {{"3", 3}, {"2.5", 2}, {"3.5", 4}, {"", 0}, {"abc", 0}, {"-2", 0}};
    for (const Case& c : cases) {
        // Emptied each round so the count is this round's alone.
        QDir(printer::pdfFolder()).removeRecursively();
        f->Text1->setText(c.copies);
        f->PrintLabelReport();
        EXPECT_EQ(printed().size(), c.printed) << c.copies.toStdString();
    }
    f->Text1->setText("1");
    QDir(printer::pdfFolder()).removeRecursively();
    f->PrintLabelReport();
    ASSERT_EQ(printed().size(), 1);
    const QString text = pdfText(printed()[0]);
    for (const QString expected :
         {"名称：", "生ラーメン（醤油）", "豚骨エキス、鶏ガラエキス、食塩、砂糖）、", "内容量", "450", "g", "780",
          "消費期限", "税込価格 円", "2026/12/13", "20時", "保存温度", "10℃以下", "Pardune（株）",
          "東京都千代田区神田須田町2-5-1", "電話：03-5555-0187", "1234567895222"})
        EXPECT_TRUE(text.contains(QString(expected)))
            << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(ProductLabelTest, TheLabelReportReadsTheProgramFolder)
{
    // A data folder elsewhere: the screen reads it, the report does not.
    QTemporaryDir data;
    // A second installation in a temporary folder, holding a template 1 with a name of its own.
    fixture::createInstallation(data.path(), false);
    fixture::execSql(data.path() + "/printR.dat", "INSERT INTO label (id, name) VALUES (1, 'データ側の商品')");
    // The screen now reads this folder, while file() still names the program folder.
    Module1::gDataFolder = data.path() + "/";
    // An empty printR.ldb in the program folder, which the report is expected to remove.
    QFile lock(file("printR.ldb"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    FrmLP* f = open();
    // The list shows the data folder's template.
    EXPECT_EQ(f->List->TextMatrix(1, 1), "データ側の商品");
    f->List->clickCell(1, 1);
    f->PrintLabelReport();
    EXPECT_FALSE(QFile::exists(file("printR.ldb")));
    ASSERT_EQ(printed().size(), 1);
    const QString text = pdfText(printed()[0]);
    EXPECT_TRUE(text.contains(QString("生ラーメン（醤油）")));
    // The report printed template 1 from the program folder's file, not the data folder's.
    EXPECT_FALSE(text.contains("データ側の商品"));
}

TEST_F(ProductLabelTest, ThePrinterSetUpClosedWithCancelChangesNothing)
{
    FrmLP* f = open();
    bool seen = false;
    // The zero timer runs once the dialog's own event loop has started and cancels the dialog;
    // seen records that a dialog was open.
    QTimer::singleShot(0, [&seen] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            d->reject();
        }
    });
    f->ChoosePrinterDialog();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(msgbox::shown().isEmpty());
    // The current printer is still Office, the one marked before the dialog opened.
    EXPECT_EQ(productlabel::CurrentPrinter(), "Office");
    EXPECT_TRUE(printed().isEmpty());
}

TEST_F(ProductLabelTest, TheLabelReportFailsSilently)
{
    FrmLP* f = open();
    f->List->clickCell(rowOf(f, "1"), 1);
    // Dropping the pr1 view makes the report's read fail.
    exec("printR.dat", "DROP VIEW pr1");
    f->PrintLabelReport();
    EXPECT_TRUE(printed().isEmpty());
    // The failure prints nothing and shows no message.
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

} // namespace

namespace {

// The bars of a rendered label: the module width in pixels (the symbol's
// 95 modules from its first bar's left edge to its last bar's right edge)
// and the widths of its bars and spaces, on the scan line across most of
// them; empty when the picture shows no symbol.
struct Bars {
    // Pixels per module: the symbol's width divided by 95.
    double module = 0;
    // Widths alternate bar, space, bar, starting and ending with a bar: 30 bars and 29 spaces make
    // 59 runs.
    QVector<int> runs;
};

// Collects the dark runs of each scan line and keeps the lines crossing exactly 30 bars; of those
// the middle one is returned, away from the bars' ends. A symbol 285 pixels from first bar to last
// gives a module of 3.
Bars barsOf(const QImage& picture)
{
    QVector<Bars> found;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* line = picture.constScanLine(y);
        QVector<std::pair<int, int>> dark; // [from, to)
        // A pixel below grey 128 counts as dark.
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] < 128) {
                // A dark pixel right after the last run extends it; otherwise it starts a new run.
                if (!dark.isEmpty() && dark.last().second == x)
                    dark.last().second = x + 1;
                else
                    dark.push_back({x, x + 1});
            }
        // An EAN-13 symbol has 30 bars.
        if (dark.size() != 30)
            continue;
        Bars b{double(dark.last().second - dark.first().first) / 95, {}};
        for (int i = 0; i < dark.size(); ++i) {
            b.runs << dark[i].second - dark[i].first;
            if (i + 1 < dark.size())
                b.runs << dark[i + 1].first - dark[i].second;
        }
        found << b;
    }
    // The middle candidate by index, or an empty Bars when no line crossed 30 bars.
    return found.isEmpty() ? Bars{} : found[found.size() / 2];
}

QString decoded(const QString& png)
{
    QProcess p;
    // zbarimg tries every symbology here; -q hides its status lines and --raw leaves just the
    // decoded digits.
    p.start("zbarimg", {"-q", "--raw", png});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A label with the shop's JAN code printed through a queue whose printer
// prints at 203 dpi: each module is a whole number of its dots and at least
// the symbol's smallest 0.264 mm, and the bars scan, read at the printer's
// 203 dpi and at 300 dpi.
TEST_F(ProductLabelTest, TheBarsAreWholeDotsOfTheQueuesResolution)
{
    // A print queue at 203 dpi with label paper; the test is skipped, with the reason, when the
    // queue cannot start.
    PrintQueue queue(203, PrintQueue::kLabelPaper);
    if (const QString why = queue.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // From here prints go to the real queue rather than the PDF folder.
    printer::setPdfOnly(false);
    printer::setInstalledPrinters(std::nullopt);
    // Read in the background, as at the start.
    printer::readQueues();
    // Waits up to a minute for the reads, so the queue's resolution is known before printing.
    ASSERT_TRUE(printqueues::waitForReads(60000));
    EXPECT_EQ(printer::resolutionOf(queue.name()), 203);

    // One second back, so a PDF written in the same second as this line still counts as printed
    // after it.
    const QDateTime printed = QDateTime::currentDateTime().addSecs(-1);
    productlabel::Texts t;
    t.name = "生ラーメン";
    t.jan = "4530000000015";
    labelstore::Settings s;
    // The code is one of the shop's, so the label carries its bars.
    s.janCodes = {"4530000000015"};
    productlabel::Print(productlabel::Lines(t, s, QDate(2026, 12, 11)), t.name, QDate(2026, 12, 11), queue.name());
    // Waits until the job has been handed to the queue.
    ASSERT_TRUE(QTest::qWaitFor(printer::handedOver, 60000));
    QTemporaryDir pictures;
    const QString pdf = queue.printedSince(printed, pictures.filePath("label.pdf"));
    ASSERT_FALSE(pdf.isEmpty()) << "cups-pdf wrote nothing\n" << queue.log().toStdString();
    for (int dpi : {203, 300}) {
        const QString png = pictures.filePath(QString("label-%1").arg(dpi));
        QProcess p;
        // Antialiasing off, so each pixel is black or white and every bar is a whole number of
        // pixels wide.
        p.start("pdftoppm", {"-gray", "-png", "-aa", "no", "-aaVector", "no", "-r", QString::number(dpi),
                             "-singlefile", pdf, png});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QImage picture = QImage(png + ".png").convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(picture.isNull()) << dpi;
        EXPECT_EQ(decoded(png + ".png"), "4530000000015") << dpi << " dpi";
        const Bars bars = barsOf(picture);
        ASSERT_FALSE(bars.runs.isEmpty()) << dpi << " dpi: no bars";
        // bars.module is in pixels; at 300 dpi three printer dots come out as about 4.4 pixels,
        // and the check below allows one pixel over 95 modules, about 0.0009 mm at 300 dpi, plus
        // 0.001 mm.
        const double mm = bars.module / dpi * 25.4;
        EXPECT_GE(mm, 0.264) << dpi << " dpi";
        // Three of the printer's dots: 0.375 mm.
        EXPECT_NEAR(mm, 3 * 25.4 / 203, 25.4 / dpi / 95 + 1e-3) << dpi << " dpi";
        // Only at the printer's own resolution is a module exactly 3 pixels and every bar and
        // space a multiple of 3.
        if (dpi == 203) {
            EXPECT_DOUBLE_EQ(bars.module, 3);
            for (int run : bars.runs)
                EXPECT_EQ(run % 3, 0) << "a bar or space of " << run << " dots";
        }
    }
}

} // namespace
