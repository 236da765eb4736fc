// The receipt and the order slip: their sheets for a real order, the change
// table, the print run through the order screen's commit to PDF (read back
// with pdftotext), and the settings screen's samples.
#include "fixtures/CounterQueue.h"
#include "fixtures/Installation.h"
#include "fixtures/PdfText.h"
#include "fixtures/XlsxReader.h"
#include "order/FrmMain.h"
#include "order/OrderScreen.h"
#include "order/PrintRun.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/printqueues.h"
#include "platform/scratchbook.h"
#include "printing/OrderDocuments.h"
#include "shared/Module1.h"
#include "shared/Numbers.h"
#include "startup/FrmSet.h"
#include "startup/FrmStart.h"

#include <QComboBox>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Module1;
using printing::OrderLine;
using printing::PrintedOrder;

namespace {

using fixture::pdfText;

// Three lines, one with two toppings; a customer with points.
PrintedOrder sampleOrder()
{
    PrintedOrder o;
    o.lines = {{"醤油ラーメン>太麺*味玉*のり", "1", "900"}, {"餃子", "2", "700"}, {"生ビール", "1", "550"}};
    o.itemCount = "4";
    o.total = "2,150";
    o.tax = "195";
    o.slipNumber = "17";
    o.staff = "高橋　健一";
    o.customerName = "佐藤　花子";
    o.pointsBalance = "136"; // after the order: printed as it is
    o.pointsEarned = "16";
    o.pointsUsed = "0";
    return o;
}

// ---------------------------------------------------------------- plain layouts

TEST(ChangeTable, TextsForTheTotal)
{
    struct Case {
        double total;
        const char* first;
        const char* second;
    } cases[] = {
        {0, "", ""},
        {1, "", "¥10,000=¥9,999  ¥5,000=¥4,999    ¥1,000=¥999"},
        {780, "", "¥10,000=¥9,220  ¥5,000=¥4,220    ¥1,000=¥220"},
        {1000, "", "¥10,000=¥9,000  ¥5,000=¥4,000    ¥1,000=¥0"},
        {1001, "¥2,000=¥999", "¥10,000=¥8,999  ¥5,000=¥3,999"},
        {1580, "¥2,000=¥420", "¥10,000=¥8,420  ¥5,000=¥3,420"},
        {2000, "¥2,000=¥0", "¥10,000=¥8,000  ¥5,000=¥3,000"},
        {3500, "¥4,000=¥500", "¥10,000=¥6,500  ¥5,000=¥1,500"},
        {4000, "¥4,000=¥0", "¥10,000=¥6,000  ¥5,000=¥1,000"},
        {4500, "", "¥10,000=¥5,500  ¥5,000=¥500"},
        {5001, "", "¥10,000=¥4,999"},
        {10000, "", "¥10,000=¥0"},
        {10001, "", ""},
        {12000, "", ""},
        {-50, "", ""},
    };
    for (const Case& c : cases) {
        const auto [first, second] = printing::changeLines(c.total);
        EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.total;
        EXPECT_EQ(second, QString::fromUtf8(c.second)) << c.total;
    }
}

TEST(ReceiptLayout, SheetOfARealOrder)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    PrintedOrder o = sampleOrder();
    o.lines.push_back({QString(12, QChar(0x3042)), "1", "100"});
    o.lines.push_back({QString(13, QChar(0x3042)), "1", "100"});
    o.lines.push_back({QString(60, QChar(0x3042)), "1", "100"});
    o.birthdayPointsIncluded = true;
    printing::ReceiptSettings s;
    s.headers = {"", "", "", "", ""};
    s.footers = {"", "", ""};
    s.pointsBlock = true;
    s.changeTable = true;
    printing::layoutReceipt(ws, o, s, QDate(2026, 12, 11), "12:00:05");

    // The amounts' column wider than the designed 5 characters, the paper's
    // width the same.
    EXPECT_NEAR(ws.columnWidth(1), 23.13, 1e-9);
    EXPECT_NEAR(ws.columnWidth(2), 2.63, 1e-9);
    EXPECT_NEAR(ws.columnWidth(3), 8, 1e-9);
    // No logo, title or headers: row 1 blank, the date line on row 2.
    EXPECT_EQ(ws.cell(1, 1), nullptr);
    EXPECT_EQ(ws.shownText(2, 1), "2026年12月11日(金曜日)    12:00:05");
    EXPECT_EQ(*ws.mergeAt(2, 3), (xl::Area{2, 1, 2, 3}));
    // Order lines from row 4, one row each, not merged.
    EXPECT_EQ(ws.shownText(4, 1), "醤油ラーメン>太麺*味玉*のり");
    EXPECT_EQ(ws.shownText(4, 2), "1");
    EXPECT_EQ(ws.shownText(4, 3), "¥900");
    EXPECT_EQ(ws.shownText(5, 3), "¥700");
    EXPECT_FALSE(ws.mergeAt(4, 1));
    EXPECT_TRUE(ws.cell(4, 1)->style.wrap);
    EXPECT_EQ(ws.cell(4, 1)->style.fontSize, 9);
    EXPECT_EQ(*ws.rowHeight(7), 21);    // 12 characters
    EXPECT_EQ(*ws.rowHeight(8), 32.25); // 13
    EXPECT_EQ(*ws.rowHeight(9), 66);    // 60: the table stops at its last height
    EXPECT_EQ(ws.shownText(10, 1), QString(35, '-'));
    EXPECT_EQ(ws.shownText(11, 1), "合計");
    EXPECT_EQ(ws.shownText(11, 2), "4");
    EXPECT_EQ(ws.shownText(11, 3), "¥2,150");
    EXPECT_EQ(ws.shownText(12, 1), "(内消費税");
    EXPECT_EQ(ws.shownText(12, 3), "¥195)");
    EXPECT_EQ(ws.cell(12, 1)->style.fontSize, 9);
    EXPECT_EQ(ws.shownText(15, 1), "伝票No：");
    EXPECT_EQ(ws.shownText(15, 3), "17");
    EXPECT_EQ(ws.cell(15, 3)->kind, xl::Cell::Kind::Number);
    EXPECT_EQ(ws.shownText(16, 1), "担当：高橋　健一");
    EXPECT_EQ(*ws.mergeAt(16, 1), (xl::Area{16, 1, 16, 3}));
    // Order type 5: an empty bold line on 18; points on 20 to 22.
    EXPECT_TRUE(ws.styleAt(18, 1).bold);
    EXPECT_EQ(ws.shownText(18, 1), "");
    EXPECT_EQ(ws.shownText(20, 1), "今回の所得ポイント");
    EXPECT_EQ(*ws.mergeAt(20, 2), (xl::Area{20, 1, 20, 2}));
    EXPECT_EQ(ws.shownText(20, 3), "16");
    EXPECT_EQ(ws.shownText(21, 3), "0");
    EXPECT_EQ(ws.shownText(22, 1), "累計ポイント");
    EXPECT_EQ(ws.shownText(22, 3), "136");
    EXPECT_EQ(ws.shownText(24, 1), "上記ポイントには誕生日ポイントが含まれております。");
    EXPECT_EQ(ws.shownText(25, 1), "¥3,000=¥850");
    EXPECT_EQ(ws.shownText(26, 1), "¥10,000=¥7,850  ¥5,000=¥2,850");
    EXPECT_EQ(*ws.mergeAt(26, 3), (xl::Area{26, 1, 26, 3}));
    EXPECT_TRUE(ws.cell(26, 1)->style.shrink);
    EXPECT_EQ(ws.usedExtent().first, 26);
}

TEST(ReceiptLayout, LogoTitleHeadersAndNoPointsWithoutACustomer)
{
    QTemporaryDir dir;
    QImage logo(600, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QString logoFile = dir.filePath("logo.png");
    ASSERT_TRUE(logo.save(logoFile));
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    PrintedOrder o = sampleOrder();
    o.customerName = "  ";
    printing::ReceiptSettings s;
    s.logoPath = logoFile;
    s.title = "領収証";
    s.headers = {"麺処あおば", "", "TEL 022"};
    s.footers = {"またどうぞ"};
    s.pointsBlock = true;
    printing::layoutReceipt(ws, o, s, QDate(2026, 12, 11), "9:05:00");

    EXPECT_EQ(*ws.rowHeight(1), 70);
    ASSERT_EQ(ws.pictures().size(), 1);
    EXPECT_LE(ws.pictures()[0].shownSize().height(), 70.001) << "the logo fits its row";
    EXPECT_EQ(ws.shownText(2, 1), "領収証");
    EXPECT_EQ(*ws.rowHeight(2), 18.75);
    EXPECT_EQ(ws.shownText(4, 1), "麺処あおば");
    EXPECT_EQ(ws.shownText(5, 1), "TEL 022") << "an empty header leaves no gap";
    EXPECT_EQ(ws.shownText(7, 1), "2026年12月11日(金曜日)    9:05:00");
    EXPECT_EQ(ws.shownText(16, 1), "またどうぞ");
    // Order type on 21, no points rows: nothing after it.
    EXPECT_EQ(ws.usedExtent().first, 21);

    // A logo that is no picture prints without one.
    xl::Workbook wb2;
    xl::Worksheet& ws2 = wb2.addWorksheet();
    s.logoPath = dir.filePath("missing.png");
    printing::layoutReceipt(ws2, o, s, QDate(2026, 12, 11), "9:05:00");
    EXPECT_TRUE(ws2.pictures().isEmpty());
    EXPECT_EQ(*ws2.rowHeight(1), 70);
}

TEST(SlipLayout, SheetOfARealOrder)
{
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    printing::layoutSlip(ws, sampleOrder(), false, true, QDate(2026, 12, 11), "14:05:09");

    EXPECT_NEAR(ws.columnWidth(1), 26.38, 1e-9);
    EXPECT_NEAR(ws.columnWidth(2), 2.6, 1e-9);
    EXPECT_NEAR(ws.columnWidth(3), 6, 1e-9); // wider than the designed 4.8 for the amounts
    EXPECT_EQ(ws.shownText(1, 1), "2026年12月11日(金曜日)");
    EXPECT_EQ(ws.cell(1, 1)->style.fontSize, 16);
    // Order type 5: row 2 empty, right-aligned, 16 points, 18.75 high, not merged.
    EXPECT_EQ(ws.shownText(2, 1), "");
    EXPECT_EQ(ws.styleAt(2, 1).hAlign, xl::HAlign::Right);
    EXPECT_EQ(ws.styleAt(2, 1).fontSize, 16);
    EXPECT_EQ(*ws.rowHeight(2), 18.75);
    EXPECT_FALSE(ws.mergeAt(2, 1));
    EXPECT_EQ(ws.shownText(3, 1), "佐藤　花子様");
    EXPECT_TRUE(ws.cell(3, 1)->style.shrink);
    EXPECT_EQ(ws.shownText(5, 1), "14 : 05");
    EXPECT_EQ(ws.cell(5, 1)->style.fontSize, 24);
    // The block from row 7: the dish on three rows, then a blank row.
    EXPECT_EQ(ws.shownText(7, 1), "醤油ラーメン>太麺");
    EXPECT_EQ(ws.shownText(7, 2), "1");
    EXPECT_EQ(ws.shownText(7, 3), "900");
    EXPECT_EQ(ws.shownText(8, 1), "味玉");
    EXPECT_EQ(ws.shownText(9, 1), "のり");
    EXPECT_EQ(ws.shownText(11, 1), "餃子");
    EXPECT_EQ(ws.shownText(11, 3), "700");
    EXPECT_EQ(ws.shownText(13, 1), "生ビール");
    EXPECT_EQ(*ws.rowHeight(7), 22);
    EXPECT_EQ(ws.cell(7, 1)->style.fontSize, 14);
    EXPECT_EQ(ws.cell(7, 2)->style.fontSize, 12);
    EXPECT_EQ(ws.cell(7, 3)->style.fontSize, 10);
    EXPECT_EQ(ws.cell(7, 1)->style.vAlign, xl::VAlign::Center);
    // 2n + 1 + e = 9: filler rows, the total on first + 15.
    const int total = 7 + 15;
    EXPECT_EQ(ws.shownText(total, 1), "合計");
    EXPECT_EQ(ws.shownText(total, 2), "4");
    EXPECT_EQ(ws.shownText(total, 3), "2,150");
    EXPECT_EQ(ws.cell(total, 1)->style.fontSize, 10) << "a total of 5 characters";
    EXPECT_EQ(ws.shownText(total + 1, 1), "内消費税");
    EXPECT_EQ(ws.shownText(total + 1, 3), "195");
    // The frame: grey outer edges, thin inside, a double line above the total.
    EXPECT_EQ(ws.cell(7, 2)->style.borders[int(xl::Edge::Top)].line, xl::Line::Grey);
    EXPECT_EQ(ws.cell(10, 1)->style.borders[int(xl::Edge::Left)].line, xl::Line::Grey);
    EXPECT_EQ(ws.cell(10, 2)->style.borders[int(xl::Edge::Left)].line, xl::Line::Thin);
    EXPECT_EQ(ws.cell(total - 1, 2)->style.borders[int(xl::Edge::Bottom)].line, xl::Line::Double);
    EXPECT_EQ(ws.cell(total + 1, 3)->style.borders[int(xl::Edge::Bottom)].line, xl::Line::Grey);
    // The empty box below, then slip number and staff.
    const int box = total + 2;
    EXPECT_EQ(ws.cell(box + 3, 2)->style.borders[int(xl::Edge::Bottom)].line, xl::Line::Grey);
    EXPECT_EQ(ws.cell(box + 2, 3)->style.borders[int(xl::Edge::Right)].line, xl::Line::Grey);
    EXPECT_EQ(ws.shownText(box + 5, 2), "伝票No：");
    EXPECT_EQ(ws.shownText(box + 5, 3), "17");
    EXPECT_EQ(ws.shownText(box + 6, 1), "担当：高橋　健一");
    EXPECT_EQ(ws.shownText(box + 8, 1), "¥3,000=¥850");
    EXPECT_EQ(ws.shownText(box + 9, 1), "¥10,000=¥7,850  ¥5,000=¥2,850");

    // The same sheet saved and opened back.
    QTemporaryDir dir;
    wb.save(dir.filePath("slip.xlsx"));
    fixture::XlsxReader x(dir.filePath("slip.xlsx"));
    ASSERT_TRUE(x.ok());
    EXPECT_NEAR(x.columnWidth(1), 26.38, 0.15);
    EXPECT_DOUBLE_EQ(x.rowHeight(2), 18.75);
    EXPECT_DOUBLE_EQ(x.rowHeight(7), 22);
    EXPECT_TRUE(x.merges().contains("A1:C1"));
    EXPECT_TRUE(x.merges().contains("A3:C3"));
    EXPECT_EQ(x.text("A3"), "佐藤　花子様");
    EXPECT_EQ(x.text("C7"), "900");
    EXPECT_EQ(x.style("B" + QString::number(total - 1)).bottom, "double");
}

TEST(SlipLayout, OrderTypesDeliveryCopyAndTheAddressLine)
{
    PrintedOrder o = sampleOrder();
    o.orderType = 2;
    o.address = "大阪市北区梅田";
    o.building = "ビル";
    o.room = "101";
    o.phone = "06-1111-2222";
    o.deliveryMemo = "  裏口へ  ";
    {
        xl::Workbook wb;
        xl::Worksheet& ws = wb.addWorksheet();
        printing::layoutSlip(ws, o, false, false, QDate(2026, 12, 11), "14:05:09");
        EXPECT_EQ(ws.shownText(2, 2), "出前");
        EXPECT_EQ(*ws.mergeAt(2, 3), (xl::Area{2, 2, 2, 3}));
        EXPECT_TRUE(ws.cell(2, 2)->style.bold);
        EXPECT_EQ(ws.cell(2, 2)->style.fill, QColor(Qt::black));
        EXPECT_EQ(ws.cell(2, 2)->style.fontColor, QColor(Qt::white));
        EXPECT_EQ(ws.shownText(4, 1), "北区梅田 ビル101");
        EXPECT_FALSE(ws.rowHeight(4)) << "12 characters keep the default height";
        EXPECT_EQ(ws.shownText(5, 1), "06-1111-2222");
        EXPECT_EQ(ws.shownText(7, 1), "14 : 05") << "no memo on a store copy";
    }
    {
        xl::Workbook wb;
        xl::Worksheet& ws = wb.addWorksheet();
        printing::layoutSlip(ws, o, true, false, QDate(2026, 12, 11), "14:05:09");
        EXPECT_EQ(ws.shownText(2, 1), "配達用");
        EXPECT_EQ(*ws.mergeAt(2, 1), (xl::Area{2, 1, 2, 3}));
        EXPECT_EQ(ws.cell(2, 1)->style.hAlign, xl::HAlign::Center);
        EXPECT_EQ(ws.cell(2, 3)->style.fill, QColor(Qt::black));
        EXPECT_EQ(ws.shownText(6, 1), "裏口へ");
        EXPECT_EQ(*ws.rowHeight(6), 28);
        EXPECT_EQ(ws.shownText(8, 1), "14 : 05");
    }
    const char* const types[] = {"店頭", "店頭持帰", "出前", "社員"};
    for (int t : {0, 1, 3}) {
        o.orderType = t;
        xl::Workbook wb;
        xl::Worksheet& ws = wb.addWorksheet();
        printing::layoutSlip(ws, o, false, false, QDate(2026, 12, 11), "14:05:09");
        EXPECT_EQ(ws.shownText(2, 1), QString::fromUtf8(types[t]));
        EXPECT_EQ(ws.shownText(4, 1) == "北区梅田 ビル101", t == 1);
    }
    // Seven single lines: no filler rows, the total on first + 14.
    o.orderType = 5;
    o.lines.clear();
    for (int i = 0; i < 7; ++i)
        o.lines.push_back({"餃子", "1", "350"});
    o.total = "12,000";
    xl::Workbook wb;
    xl::Worksheet& ws = wb.addWorksheet();
    printing::layoutSlip(ws, o, false, false, QDate(2026, 12, 11), "14:05:09");
    EXPECT_EQ(ws.shownText(7 + 14, 1), "合計");
    EXPECT_EQ(ws.cell(7 + 14, 1)->style.fontSize, 9) << "a total of 6 characters";
}

TEST(SamplePrints, TaxFromTheSavedRate)
{
    EXPECT_EQ(printing::sampleTax("5"), 142);
    EXPECT_EQ(printing::sampleTax("8"), 222);
    EXPECT_EQ(printing::sampleTax("10"), 272);
    EXPECT_EQ(printing::sampleTax(""), 0);
    EXPECT_EQ(printing::sampleTax("abc"), 0);
    EXPECT_EQ(printing::sampleTax("-100"), 0);
}

TEST(SamplePrints, RowsWithEveryBoxEmptyAndFilled)
{
    xl::Workbook wb;
    xl::Worksheet& empty = wb.addWorksheet();
    printing::layoutSampleReceipt(empty, QStringList(10, QString()), "10", QDate(2026, 12, 11), "12:00:00");
    EXPECT_EQ(empty.shownText(2, 1), "2026年12月11日(金曜日)    12:00:00");
    EXPECT_EQ(empty.shownText(4, 1), "商品名1");
    EXPECT_EQ(empty.shownText(13, 1), "商品名10");
    EXPECT_EQ(empty.shownText(15, 3), "¥3,000");
    EXPECT_EQ(empty.shownText(16, 3), "¥272)");
    EXPECT_EQ(empty.shownText(19, 3), "テスト");
    EXPECT_EQ(empty.shownText(20, 3), "000707");
    EXPECT_EQ(empty.shownText(22, 1), "¥10,000=¥7,600  ¥5,000=2,600");

    QStringList boxes = {"/nowhere/logo.png", "領収証", "h1", "h2", "h3", "h4", "h5", "f1", "f2", "f3"};
    xl::Worksheet& full = wb.addWorksheet();
    printing::layoutSampleReceipt(full, boxes, "8", QDate(2026, 12, 11), "12:00:00");
    EXPECT_EQ(*full.rowHeight(1), 55);
    EXPECT_EQ(full.shownText(2, 1), "領収証");
    EXPECT_EQ(full.shownText(8, 1), "h5");
    EXPECT_EQ(full.shownText(24, 3), "¥222)");
    EXPECT_EQ(full.shownText(28, 1), "f3");
    EXPECT_EQ(full.shownText(33, 1), "¥10,000=¥7,600  ¥5,000=2,600");

    xl::Worksheet& copy = wb.addWorksheet();
    printing::layoutSampleStoreCopy(copy, "5", QDate(2026, 12, 11), "12:00:00");
    EXPECT_EQ(copy.shownText(1, 1), "-伝票控え-");
    EXPECT_EQ(copy.shownText(2, 1), "○○様");
    EXPECT_EQ(copy.shownText(19, 3), "¥142)");
    EXPECT_EQ(copy.shownText(24, 1), "釣銭 ¥10,000=¥7,600  ¥5,000=2,600");
    EXPECT_EQ(copy.cell(17, 2)->style.borders[int(xl::Edge::Bottom)].line, xl::Line::Double);
    EXPECT_EQ(copy.cell(8, 2)->style.borders[int(xl::Edge::Top)].line, xl::Line::Grey);
}

// ---------------------------------------------------------------- the print run

class PrintRunTest : public ordertest::OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        FrmStart::instance();
        gSettings.printOnCommit = true;
        gSettings.slipCopies = 2;
        gSettings.changeTableOn = true;
        gSettings.pointsOnReceipt = true;
        f->show();
        msgbox::clearShown();
    }
    void TearDown() override
    {
        printer::setJobHook({});
        ordertest::OrderScreenTest::TearDown();
    }
    // 醤油ラーメン>太麺/ネギ抜き*味玉*のり 900, 餃子 350 × 2, 生ビール 550.
    void composeThreeLines()
    {
        category(ordertest::Ramen);
        item(0);
        modifier(0);
        modifier(3);
        category(ordertest::Toppings);
        item(0);
        item(4);
        add();
        addItem(ordertest::Sides, 0);
        ordertest::control<QPushButton>(f->orderPad(), "Command31")->click();
        addItem(ordertest::Drinks, 0);
    }
    // Customer 1 found by the phone search, with 120 points.
    void showCustomer()
    {
        ordertest::control<QLineEdit>(f, "Text22")->setText("0222111234");
        ordertest::control<QPushButton>(f, "Command19")->click();
        ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text24")->text(), "1");
    }
    void commit() { ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "高橋　健一")); }
    // An order of type 0 to 3 committed and printed. No control opens the
    // order-type dialog that gives a type, so the order is stored with 確定
    // (type 5, printing nothing) and the stored order, of the type asked
    // for, is printed by typedRun as a commit prints it. Type 5: 確定.
    void commitAsType(int type)
    {
        if (type == 5)
            return commit();
        const bool print = gSettings.printOnCommit;
        gSettings.printOnCommit = false;
        commit();
        gSettings.printOnCommit = print;
        ASSERT_TRUE(f->session().isStored());
        order::StoredOrder stored = f->desk().lastStored();
        stored.record.orderType = type;
        typedRun.print(stored, order::PrintDetailsOf(f->session()));
    }
    order::PrintRun typedRun;
    QStringList printed() const
    {
        return QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }
    qint64 orders() const { return q("USE.dat", "SELECT COUNT(*) FROM USE").toLongLong(); }
};

TEST_F(PrintRunTest, CommitPrintsTwoSlipsThenTheReceipt)
{
    // Customer 1 has a birthday bonus due; a new order takes the shop's rules.
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSBIRF = 1 WHERE CUSID = 1");
    gSettings.birthdayPointsOn = true;
    gSettings.birthdayPoints = 100;
    ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
    composeThreeLines();
    ASSERT_NO_FATAL_FAILURE(ordertest::showCustomer(f, 1)); // the touch pad gives the bonus due
    ASSERT_TRUE(f->session().points().birthdayGiven);
    msgbox::clearShown();
    // 2,150 yen at 0.05, and the bonus; the balance the receipt adds them to
    // is the one the commit reads (110), not the one shown before it.
    ASSERT_EQ(ordertest::control<QLabel>(f->pointsBox(), "Label2", 1)->text(), "208");
    commit();

    const QStringList files = printed();
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files[0].endsWith("-伝票.pdf"));
    EXPECT_TRUE(files[1].endsWith("-伝票.pdf"));
    EXPECT_TRUE(files[2].endsWith("-レシート.pdf"));
    EXPECT_EQ(f->printRun().time(), "12:00:00");
    EXPECT_TRUE(msgbox::shown().isEmpty());

    const QString receipt = pdfText(QDir(printer::pdfFolder()).filePath(files[2]));
    const QStringList expectedInOrder = {"領収証", "麺処あおば 一番町店", "仙台市青葉区一番町２丁目４－１０",
                                         "2026年12月11日(金曜日)", "12:00:00",
                                         "醤油ラーメン>太麺/ネギ抜き*味玉", "¥900", "餃子", "¥700",
                                         "生ビール", "¥550", "合計", "¥2,150", "(内消費税", "¥195)",
                                         "またのご来店をお待ちしております", "伝票No：", "1", "担当：", "高橋",
                                         "今回の所得ポイント", "208", "今回の使用ポイント", "累計ポイント", "318",
                                         "上記ポイントには誕生日ポイントが含まれ", "ております。", "¥3,000=¥850",
                                         "¥10,000=¥7,850", "¥5,000=¥2,850"};
    qsizetype at = 0;
    for (const QString& piece : expectedInOrder) {
        const qsizetype found = receipt.indexOf(piece, at);
        ASSERT_GE(found, 0) << piece.toStdString() << "\n" << receipt.toStdString();
        at = found + piece.size();
    }

    const QString slip = pdfText(QDir(printer::pdfFolder()).filePath(files[0]));
    const QStringList slipInOrder = {"2026年12月11日(金曜日)", "花子様", "12 : 00", "醤油ラーメン>太麺/ネギ",
                                     "900", "味玉", "のり", "餃子", "700", "生ビール", "550", "合計", "2,150",
                                     "内消費税", "195", "伝票No：", "1", "担当：", "高橋", "¥3,000=¥850"};
    at = 0;
    for (const QString& piece : slipInOrder) {
        const qsizetype found = slip.indexOf(piece, at);
        ASSERT_GE(found, 0) << piece.toStdString() << "\n" << slip.toStdString();
        at = found + piece.size();
    }

    // The scratch workbook holds the receipt, written while the counter
    // goes on.
    scratchbook::wait();
    fixture::XlsxReader x(scratchbook::path());
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text("A13"), "合計");
}

TEST_F(PrintRunTest, SettingsDecideWhatIsPrinted)
{
    struct Case {
        bool print;
        int copies;
        int orderType;
        QStringList titles;
    } cases[] = {
        {false, 2, 5, {}},
        {true, 0, 5, {"レシート"}},
        {true, 1, 5, {"伝票", "レシート"}},
        {true, 2, 2, {"伝票", "伝票", "伝票", "レシート"}},
        {true, 3, 2, {"伝票", "伝票", "伝票", "伝票", "レシート"}},
        {true, 0, 2, {"レシート"}},
    };
    for (const Case& c : cases) {
        QDir(printer::pdfFolder()).removeRecursively();
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        addItem(ordertest::Sides, 0);
        gSettings.printOnCommit = c.print;
        gSettings.slipCopies = c.copies;
        const qint64 before = orders();
        commitAsType(c.orderType);
        EXPECT_EQ(orders(), before + 1);
        QStringList titles;
        for (const QString& file : printed())
            titles << file.section('-', 4).chopped(4);
        EXPECT_EQ(titles, c.titles) << c.print << " " << c.copies << " " << c.orderType;
    }
    EXPECT_TRUE(msgbox::shown().isEmpty());
}

TEST_F(PrintRunTest, DeliveryCopyFollowsTwoStoreCopies)
{
    composeThreeLines();
    ordertest::control<controls::MemoBox>(f->customerPanel(), "Text27")->setText("裏口へ");
    commitAsType(2);
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 4);
    EXPECT_TRUE(typedRun.deliveryCopy());
    const QString delivery = pdfText(QDir(printer::pdfFolder()).filePath(files[2]));
    EXPECT_TRUE(delivery.contains("配達用"));
    EXPECT_TRUE(delivery.contains("裏口へ"));
    EXPECT_FALSE(pdfText(QDir(printer::pdfFolder()).filePath(files[0])).contains("裏口へ"));
}

// The receipt's text reads back as typed: digits after Latin letters too.
TEST_F(PrintRunTest, TheReceiptReadsBackAsTyped)
{
    gSettings.receiptHeader3 = "TEL 022-212-3456";
    composeThreeLines();
    commit();
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 3);
    const QString receipt = pdfText(QDir(printer::pdfFolder()).filePath(files[2]));
    EXPECT_TRUE(receipt.contains(QRegularExpression("^\\s*TEL 022-212-3456\\s*$", QRegularExpression::MultilineOption)))
        << receipt.toStdString();
}

// A print that fails leaves the order stored and is told in one notice that
// names each document and why, and that does not hold the counter.
TEST_F(PrintRunTest, DocumentsThatWereNotPrintedAreToldWithoutHoldingTheCounter)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString reason;
    } cases[] = {
        // print/ cannot be made: a plain file stands where it goes.
        {"print/ cannot be written",
         [] {
             QDir(printer::pdfFolder()).removeRecursively();
             QFile blocker(printer::pdfFolder());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         "印刷フォルダ " + printer::pdfFolder() + " を作れません（同じ名前のファイルがあります）。"},
        {"the printer does not answer", [] { printer::setFailing(true); }, "プリンタが応答しません。"},
    };
    for (const Case& c : cases) {
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        composeThreeLines();
        c.fail();
        const qint64 before = orders();
        msgbox::clearShown();
        msgbox::scriptHoldNotices(true);
        commit();
        // The commit is back while the notice is still open.
        EXPECT_EQ(orders(), before + 1) << c.name;
        EXPECT_TRUE(FrmMain::instance()->session().isStored()) << c.name;
        EXPECT_EQ(msgbox::pendingNotices(), 1) << c.name;
        ASSERT_EQ(msgbox::shownTexts().size(), 1) << c.name;
        EXPECT_EQ(msgbox::shownTexts()[0], "注文は登録されましたが、次の書類は印刷されていません。\n・伝票（2枚）："
                                               + c.reason + "\n・レシート：" + c.reason)
            << c.name;
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        // The next order is typed meanwhile.
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        addItem(ordertest::Sides, 0);
        EXPECT_FALSE(FrmMain::instance()->session().isStored()) << c.name;
        msgbox::scriptCloseNotice();
        msgbox::scriptHoldNotices(false);
        printer::setFailing(false);
        QFile::remove(printer::pdfFolder());
        // The scratch workbook is still kept.
        scratchbook::wait();
        EXPECT_TRUE(QFile::exists(scratchbook::path()));
    }
}

// A print queue that refuses the job is named; its refusal holds nothing up.
TEST_F(PrintRunTest, AQueueThatRefusesTheJobIsNamed)
{
    const fixture::CounterQueue lp("cat > /dev/null\necho 'lp: The printer or class does not exist.'\nexit 1\n");
    ASSERT_TRUE(lp.ready());
    composeThreeLines();
    const qint64 before = orders();
    commit();
    // The documents are handed over without waiting for lp: told once it
    // answered.
    const QDeadlineTimer told(60000);
    while (msgbox::shownTexts().isEmpty() && !told.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(orders(), before + 1);
    const QString refused = "プリンタ Counter が印刷を受け付けませんでした。";
    EXPECT_EQ(msgbox::shownTexts(), QStringList{"注文は登録されましたが、次の書類は印刷されていません。\n・伝票（2枚）："
                                                + refused + "\n・レシート：" + refused});
}

// No printed text is smaller than 8 points: the staff name takes the width
// of the paper. (pdftotext gives each word's box:
// Noto CJK's is 1.444 ems high.)
TEST_F(PrintRunTest, NoPrintedTextIsSmallerThanEightPoints)
{
    composeThreeLines();
    ordertest::registerStaff(1, "長谷川　健一郎");
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "長谷川　健一郎"));
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 3);
    static const QRegularExpression word(
        "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (const QString& file : {files[0], files[2]}) {
        QProcess p;
        p.start("pdftotext", {"-bbox", QDir(printer::pdfFolder()).filePath(file), "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
        QString staff;
        int words = 0;
        for (const auto& m : word.globalMatch(boxes)) {
            ++words;
            const double points = (m.captured(2).toDouble() - m.captured(1).toDouble()) / 1.444;
            EXPECT_GE(points, 7.95) << file.toStdString() << ": " << m.captured(3).toStdString();
            // The name follows its caption on one line.
            const QString name = QString(m.captured(3)).remove("担当：");
            if (name.contains(QRegularExpression("^[長谷川健一郎]+$")))
                staff += name;
        }
        EXPECT_GT(words, 10) << file.toStdString();
        // The whole name is printed.
        EXPECT_EQ(staff, "長谷川健一郎") << file.toStdString();
    }
}

// A name with a character beyond the Basic Multilingual Plane (𠮷 U+20BB7,
// which Noto Sans CJK JP draws) is printed and reads back whole: the
// customer on the slip, the staff on the slip and the receipt. The picture
// (pdftoppm at the receipt printer's 203 dpi) shows the glyph where the text
// layer (pdftotext -bbox) has it.
TEST_F(PrintRunTest, ANameBeyondTheBasicPlanePrintsAndReadsBackWhole)
{
    exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSNAM = '𠮷田' WHERE CUSID = 1");
    composeThreeLines();
    showCustomer();
    ASSERT_EQ(ordertest::control<QLineEdit>(f->customerPanel(), "Text17")->text(), "𠮷田");
    ordertest::registerStaff(1, "𠮷田");
    ASSERT_NO_FATAL_FAILURE(ordertest::commitWithStaff(f, "𠮷田"));
    EXPECT_TRUE(msgbox::shown().isEmpty()) << msgbox::shownTexts().join('\n').toStdString();

    const QStringList files = printed();
    ASSERT_EQ(files.size(), 3);
    constexpr int kDpi = 203;
    const struct {
        QString file;
        QString word; // as pdftotext -bbox gives it, every character one em wide
    } cases[] = {{files[0], "𠮷田様"}, {files[0], "担当：𠮷田"}, {files[2], "担当：𠮷田"}};
    for (const auto& c : cases) {
        const QString pdf = QDir(printer::pdfFolder()).filePath(c.file);
        const QVector<fixture::PdfWord> words = fixture::pdfWords(pdf);
        QStringList read;
        const fixture::PdfWord* word = nullptr;
        for (const fixture::PdfWord& w : words) {
            read << w.text;
            if (w.text == c.word)
                word = &w;
        }
        ASSERT_NE(word, nullptr) << c.file.toStdString() << ": " << c.word.toStdString() << " not read back; read:\n"
                                 << read.join('\n').toStdString();
        // Ink fills the em of 𠮷 on the picture.
        const double em = word->box.height() / 1.444;
        const double at = word->box.left() + em * double(c.word.toUcs4().indexOf(U'\U00020BB7'));
        const QImage picture = fixture::pdfPicture(pdf, 1, kDpi);
        ASSERT_FALSE(picture.isNull());
        const QRectF ink = fixture::inkIn(picture, kDpi, QRectF(at, word->box.top(), em, word->box.height()));
        EXPECT_GT(ink.width(), em * 0.6) << c.file.toStdString() << ": " << c.word.toStdString();
        EXPECT_GT(ink.height(), em * 0.6) << c.file.toStdString() << ": " << c.word.toStdString();
        const QStringList faults = fixture::wordFaults(words, picture, kDpi);
        EXPECT_TRUE(faults.isEmpty()) << c.file.toStdString() << ":\n" << faults.join('\n').toStdString();
    }
}

// A character that no installed font has is named to the staff before the
// document that prints it goes to the printer: the text, the character's
// place in it (counted in characters) and its code. U+F0000 is a private-use
// character of plane 15; U+E000 one of the Basic Multilingual Plane.
TEST_F(PrintRunTest, ACharacterNoFontHasIsNamedBeforePrinting)
{
    struct Case {
        QString name;
        QString slipText;
        QString named;
    } cases[] = {
        {"𠮷\U000F0000田", "𠮷\U000F0000田様", "・「𠮷\U000F0000田様」の2文字目「\U000F0000」（U+F0000）"},
        {"\uE000田", "\uE000田様", "・「\uE000田様」の1文字目「\uE000」（U+E000）"},
    };
    for (const char* charset : {"f0000", "e000"}) {
        QProcess fcList;
        fcList.start("fc-list", {QString(":charset=") + charset, "family"});
        ASSERT_TRUE(fcList.waitForFinished(20000));
        ASSERT_TRUE(fcList.readAllStandardOutput().trimmed().isEmpty()) << "an installed font has U+" << charset;
    }
    // How many notices were shown as each document started.
    QStringList shownAtJob;
    printer::setJobHook([&](const QString& title) { shownAtJob << title + ":" + QString::number(msgbox::shown().size()); });
    for (const Case& c : cases) {
        QDir(printer::pdfFolder()).removeRecursively();
        ordertest::control<QPushButton>(f->orderPad(), "Command4")->click();
        exec("SYSTEM.dat", "UPDATE CUSTOMER SET CUSNAM = '" + c.name + "' WHERE CUSID = 1");
        composeThreeLines();
        showCustomer();
        msgbox::clearShown();
        shownAtJob.clear();
        commit();
        const QString notice = "伝票に印刷できない文字があり、その文字は正しく印刷されません。\n" + c.named
                               + "\n文字を別の文字に直してから印刷し直して下さい。";
        // Each slip names it as it starts; the receipt does not print the
        // customer's name.
        EXPECT_EQ(msgbox::shownTexts(), QStringList({notice, notice})) << c.name.toStdString();
        ASSERT_EQ(msgbox::shown().size(), 2);
        EXPECT_EQ(msgbox::shown()[0].style, msgbox::Style::Exclamation);
        EXPECT_EQ(shownAtJob, QStringList({"伝票:1", "伝票:2", "レシート:2"}));
        // Printed all the same.
        EXPECT_EQ(printed().size(), 3);
    }
}

// ---------------------------------------------------------------- test print

class TestPrintTest : public fixture::SampleShopTest {};

TEST_F(TestPrintTest, SampleReceiptAndStoreCopiesFromTheBoxes)
{
    FrmStart::instance();
    gSettings.taxRate = numbers::Decimal::fromText("8");
    FrmSet* s = FrmSet::instance();
    s->show();
    EXPECT_FALSE(s->Command3->isVisible()) << "the test print stays hidden";
    s->Text1[1]->setText("試し刷り");
    s->Text1[2]->setText("");
    s->Text1[3]->setText("見出し二");
    s->Combo3->setCurrentIndex(2);
    s->Command3->click();

    const QStringList files = QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    const QString receipt = pdfText(QDir(printer::pdfFolder()).filePath(files[0]));
    EXPECT_TRUE(receipt.contains("試し刷り"));
    EXPECT_TRUE(receipt.contains("見出し二"));
    EXPECT_TRUE(receipt.contains("商品名10"));
    EXPECT_TRUE(receipt.contains("¥222)"));
    EXPECT_TRUE(receipt.contains("2026年12月11日(金曜日)"));
    const QString copy = pdfText(QDir(printer::pdfFolder()).filePath(files[1]));
    EXPECT_TRUE(copy.contains("-伝票控え-"));
    EXPECT_FALSE(copy.contains("試し刷り"));
    EXPECT_EQ(copy, pdfText(QDir(printer::pdfFolder()).filePath(files[2])));
    EXPECT_TRUE(msgbox::shown().isEmpty());
    EXPECT_FALSE(QFile::exists(scratchbook::path())) << "samples are not kept";
}

} // namespace

namespace {

// An order's documents printed while the print system has not named its
// default printer (it takes the connection and never answers) are not
// printed, each told as a printer that does not answer: none is left
// waiting in memory, where the end of the program would lose it after its
// record was ended.
class DefaultNotNamedTest : public fixture::InstallationTest {};

TEST_F(DefaultNotNamedTest, AnOrdersDocumentsNeverWaitInMemoryForTheDefaultPrinter)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QString("127.0.0.1:%1").arg(silent.serverPort()).toUtf8());
    const auto restore = qScopeGuard([&] {
        silent.close();
        EXPECT_TRUE(printqueues::waitForReads(60000));
        qputenv("CUPS_SERVER", oldServer);
        printer::setPdfOnly(true);
    });
    printer::setPdfOnly(false);
    printer::setInstalledPrinters(std::nullopt);
    ASSERT_FALSE(printer::defaultKnown());
    PrintedOrder order;
    order.slipNumber = "3";
    order.lines = {{"餃子", "1", "350"}};
    const printing::OrderRun run =
        printing::PrintDocuments(order, gSettings, QDate(2026, 12, 11), "12:00:00",
                                 {printing::Document::StoreSlip, printing::Document::Receipt}, {0, 1}, {});
    EXPECT_EQ(run.failures.notice().toStdString(),
              "注文は登録されましたが、次の書類は印刷されていません。\n・伝票：プリンタが応答しません。\n"
              "・レシート：プリンタが応答しません。");
    EXPECT_TRUE(printer::handedOver());
    EXPECT_TRUE(QDir(printer::pdfFolder()).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

} // namespace
