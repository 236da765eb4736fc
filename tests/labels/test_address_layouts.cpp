// The address layouts on the sheet model: what the customer load makes of
// stored fields, the addressee rule, the label stocks' sheets and label
// positions, the envelopes and the postcards.
#include "labels/AddressLayouts.h"

#include <gtest/gtest.h>

using namespace labels;

namespace {

// Each pair is a stored postal text and the cell PostalCell makes of it. Blanks at either end are
// dropped and full-width digits become half-width. Exactly seven digits get a hyphen after the
// third, so ９８０００１１ gives 980-0011, while six or eight digits stay without one.
TEST(AddressList, PostalCellsAndAddressLinesOfStoredFields)
{
    const std::pair<QString, QString> postal[] = {
        {"9800811", "980-0811"}, {"980-0811", "980-0811"}, {"９８０００１１", "980-0011"},
        {"", ""},                {" 98 ", "98"},           {"980081", "980081"},
        // Full-width hyphens, the long vowel mark and full-width blanks are
        // left out; any other character keeps the text as stored.
        {"９８０－０８１１", "980-0811"}, {"980ー0811", "980-0811"}, {"980\u30000811 ", "980-0811"},
        {"98008111", "98008111"}, {"９８０Ａ０８１", "９８０Ａ０８１"}, {" 980-081x ", "980-081x"},
    };
    for (const auto& [stored, shown] : postal)
        EXPECT_EQ(QString::fromUtf8(PostalCell(stored.toUtf8())), shown) << stored.toStdString();

    struct Case {
        QString address, building, room, line1, line2;
    };
    const Case cases[] = {
        // Kept in pieces: pieces 1 and 2, then piece 3, two spaces, building and room.
        {"宮城県/仙台市青葉区/一番町/3-1-5", "グランハイツ", "503", "仙台市青葉区一番町", "3-1-5  グランハイツ503"},
        {"a/b/c/d/e", "", "", "bc", "d  "},
        // Kept whole, as the registration screen stores it.
        {"仙台市青葉区一番町3-1-5", "グランハイツ", "503", "仙台市青葉区一番町3-1-5", "グランハイツ503"},
        {"仙台市/青葉区", "", "", "仙台市青葉区", ""},
        // No address: no lines, whatever the building.
        {"", "グランハイツ", "503", "", ""},
    };
    for (const Case& c : cases) {
        const auto [line1, line2] = AddressCells(c.address.toUtf8(), c.building.toUtf8(), c.room.toUtf8());
        EXPECT_EQ(QString::fromUtf8(line1), c.line1) << c.address.toStdString();
        EXPECT_EQ(QString::fromUtf8(line2), c.line2) << c.address.toStdString();
    }
}

// AwaitsPrinting reads the flag as a number. Text that reads as zero (such as 0.0 or a blank
// before 0), empty text and text that is no number at all leave the row waiting. Any other number,
// even a negative or fractional one, marks the row printed.
TEST(AddressList, RowsWaitUnlessTheirFlagIsAnotherNumber)
{
    for (const char* waits : {"0", "", " 0", "0.0", "x"})
        EXPECT_TRUE(AwaitsPrinting(waits)) << waits;
    for (const char* done : {"1", "2", "-1", "0.5"})
        EXPECT_FALSE(AwaitsPrinting(done)) << done;
}

// A name alone gets 様. A name with a contact becomes a 御中 line over the contact's 様 line, and a
// contact alone fills only the second line. PostalLine puts 〒 before a postal code and gives
// nothing for an empty one.
TEST(AddressList, AddresseeAndContactLines)
{
    EXPECT_EQ(AddresseeLines("佐藤", ""), std::make_pair(QString("佐藤 様"), QString()));
    EXPECT_EQ(AddresseeLines("佐藤商店", "田中"), std::make_pair(QString("佐藤商店 御中"), QString("田中 様")));
    EXPECT_EQ(AddresseeLines("", "田中"), std::make_pair(QString(), QString("田中 様")));
    EXPECT_EQ(AddresseeLines("", ""), std::make_pair(QString(), QString()));
    EXPECT_EQ(PostalLine("980-0811"), "〒980-0811");
    EXPECT_EQ(PostalLine(""), "");
}

// ---------------------------------------------------------------- label sheets

xl::Worksheet labelSheet(const QString& stockName, xl::Workbook& book)
{
    // Each call adds a fresh sheet to the book and lays out the named stock with its rounded
    // geometry and its A4 margins. An unknown name fails the test and returns the sheet as it was
    // added.
    xl::Worksheet& ws = book.addWorksheet();
    const LabelStock* stock = FindLabelStock(stockName);
    EXPECT_NE(stock, nullptr) << stockName.toStdString();
    if (stock) {
        SetupLabelSheet(ws, RoundedGeometry(stock->geometry));
        SetA4Page(ws, stock->margins);
    }
    return ws;
}

// Widths of the 28 columns and heights of the 42 rows.
QVector<double> shape(const xl::Worksheet& ws)
{
    // Collected in order: 28 widths, 42 heights with -1 for a row whose height is unset, then the
    // left and top margins. Two stocks compare equal only if all 72 values match.
    QVector<double> v;
    for (int c = 1; c <= 28; ++c)
        v << ws.columnWidth(c);
    for (int r = 1; r <= 42; ++r)
        v << ws.rowHeight(r).value_or(-1);
    v << ws.pageSetup().leftMargin << ws.pageSetup().topMargin;
    return v;
}

TEST(LabelSheets, FifteenStocksInTheirOrder)
{
    ASSERT_EQ(LabelStocks().size(), 15);
    EXPECT_EQ(LabelStocks().front().name, "A-one12面28916");
    EXPECT_EQ(LabelStocks().back().name, "ヒサゴOP861");
    // Lookup by name is exact: a trailing blank or a lower-case letter finds no stock.
    EXPECT_EQ(FindLabelStock("A-one12面28916 "), nullptr);
    EXPECT_EQ(FindLabelStock("a-one12面28916"), nullptr);
}

TEST(LabelSheets, ColumnsRowsAndFormatsOfAStock)
{
    xl::Workbook book;
    const xl::Worksheet ws = labelSheet("A-one12面28916", book);
    for (int c : {2, 6, 9, 13, 16, 20, 23, 27})
        EXPECT_EQ(ws.columnWidth(c), 32) << c; // 31.6
    for (int c : {4, 11, 18, 25})
        EXPECT_EQ(ws.columnWidth(c), 1) << c; // 1.2
    for (int c : {1, 3, 5, 7, 8, 10, 12, 14, 15, 28})
        EXPECT_EQ(ws.columnWidth(c), 5) << c;
    // Six blocks of seven rows start at rows 1, 8, 15, 22, 29 and 36. In each block, rows r+4 and
    // r+5 are bold 12 pt right-aligned in column 6, and column 9 is text format on all seven rows.
    for (int block = 0; block < 6; ++block) {
        const int r = 1 + 7 * block;
        EXPECT_EQ(ws.rowHeight(r), 10);      // 9.75
        EXPECT_EQ(ws.rowHeight(r + 1), 21);
        EXPECT_EQ(ws.rowHeight(r + 2), 21);
        EXPECT_EQ(ws.rowHeight(r + 3), 22.5);
        EXPECT_EQ(ws.rowHeight(r + 5), 22.5);
        EXPECT_EQ(ws.rowHeight(r + 6), 13);  // 12.75
        EXPECT_EQ(ws.styleAt(r + 1, 2).hAlign, xl::HAlign::General);
        EXPECT_EQ(ws.styleAt(r + 3, 2).hAlign, xl::HAlign::Right);
        EXPECT_FALSE(ws.styleAt(r + 3, 2).bold);
        for (int k : {4, 5}) {
            EXPECT_EQ(ws.styleAt(r + k, 6).hAlign, xl::HAlign::Right);
            EXPECT_TRUE(ws.styleAt(r + k, 6).bold);
            EXPECT_EQ(ws.styleAt(r + k, 6).fontSize, 12);
        }
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(ws.styleAt(r + k, 9).numberFormat, "@");
    }
    // Margins are given in centimetres and stored in points: 1.93 cm is 1.93 × 72 / 2.54 ≈ 54.7
    // pt.
    EXPECT_NEAR(ws.pageSetup().leftMargin, 1.93 * 72 / 2.54, 1e-9);
    EXPECT_NEAR(ws.pageSetup().topMargin, 2.1 * 72 / 2.54, 1e-9);
    EXPECT_FALSE(ws.pageSetup().landscape);
    EXPECT_TRUE(ws.pageSetup().paper.isEmpty()); // A4
}

TEST(LabelSheets, StocksRoundHalvesToEvenAndShareSheets)
{
    xl::Workbook book;
    // Halves go to the even neighbour and other sizes to the nearest whole number: 30.5 becomes
    // 30, 20.5 becomes 20, 1.93 becomes 2 and 13.4 becomes 13. PLUS12面LT507 has a gap column of
    // width 0.
    EXPECT_EQ(labelSheet("PLUS12面LT502", book).columnWidth(2), 30); // 30.5
    EXPECT_EQ(labelSheet("PLUS12面LT502", book).columnWidth(4), 2);  // 1.93
    EXPECT_EQ(labelSheet("A-one10面28178", book).rowHeight(1), 20);  // 20.5
    EXPECT_EQ(labelSheet("A-one10面28178", book).rowHeight(7), 20);
    EXPECT_EQ(labelSheet("PLUS12面LT507", book).columnWidth(4), 0);
    EXPECT_EQ(labelSheet("PLUS12面LT507", book).rowHeight(7), 13); // 13.4

    // These pairs of stocks must produce identical sheets, compared through shape. The check after
    // the loop makes sure shape can tell two stocks apart.
    const std::pair<const char*, const char*> same[] = {
        {"A-one12面28175", "ヒサゴGB861"},    {"A-one12面28175", "ヒサゴOP861"},
        {"A-one12面28171", "A-one12面28172"}, {"A-one12面28179", "A-one12面28180"},
        {"A-one10面28178", "A-one10面28177"},
    };
    for (const auto& [a, b] : same)
        EXPECT_EQ(shape(labelSheet(a, book)), shape(labelSheet(b, book))) << a << " " << b;
    EXPECT_NE(shape(labelSheet("A-one12面28916", book)), shape(labelSheet("A-one12面28175", book)));
}

TEST(LabelSheets, LabelPositionsFillColumnsThenPageGroups)
{
    // Collects up to count cell names from a fresh cursor and stops early once advance reports no
    // position left, so the list length is the stock's capacity.
    const auto positions = [](int kind, int count) {
        LabelCursor cursor(kind);
        QStringList cells;
        for (int n = 0; n < count; ++n) {
            cells << xl::cellName(cursor.row(), cursor.column());
            if (!cursor.advance())
                break;
        }
        return cells;
    };
    // A kind-12 cursor goes down a label column in steps of seven rows, six labels from B2 to B37,
    // before moving to F2; kind 10 moves on after five. The 13th position, I2, opens the third
    // label column.
    EXPECT_EQ(positions(12, 7), QStringList({"B2", "B9", "B16", "B23", "B30", "B37", "F2"}));
    EXPECT_EQ(positions(12, 13).last(), "I2");
    EXPECT_EQ(positions(10, 6), QStringList({"B2", "B9", "B16", "B23", "B30", "F2"}));
    // Eight label columns times six blocks gives 48 for kind 12, and times five gives 40 for kind
    // 10; both end in column AA.
    EXPECT_EQ(positions(12, 100).size(), 48);
    EXPECT_EQ(positions(12, 100).last(), "AA37");
    EXPECT_EQ(positions(10, 100).size(), 40);
    EXPECT_EQ(positions(10, 100).last(), "AA30");
}

TEST(LabelSheets, LabelLinesFollowTheAddresseeRule)
{
    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();
    // The fields are flag, name, contact, postal code and the two address lines. The first label
    // fills the five rows from its top row down.
    WriteLabel(ws, 2, 2, {"0", "佐藤商店", "田中", "980-0811", "仙台市青葉区一番町", "3-1-5  グランハイツ503"}, 1, 1200);
    WriteLabel(ws, 9, 2, {"0", "", "田中", "", "", ""}, 1, 1200);
    EXPECT_EQ(ws.shownText(2, 2), "〒980-0811");
    EXPECT_EQ(ws.shownText(3, 2), "仙台市青葉区一番町");
    EXPECT_EQ(ws.shownText(4, 2), "3-1-5  グランハイツ503");
    EXPECT_EQ(ws.shownText(5, 2), "佐藤商店 御中");
    EXPECT_EQ(ws.shownText(6, 2), "田中 様");
    // The second label has only a contact. Its postal row is empty, its name row gets no cell at
    // all, and the contact still lands four rows below the top.
    EXPECT_EQ(ws.shownText(9, 2), "");
    EXPECT_EQ(ws.cell(12, 2), nullptr); // no addressee without a name
    EXPECT_EQ(ws.shownText(13, 2), "田中 様");
}

TEST(LabelSheets, EachPageGroupWithALabelIsOnePage)
{
    xl::Workbook book;
    xl::Worksheet ws = labelSheet("PLUS10面LT500", book);
    // One label sits in column 9, the third label column, on a ten-label stock. The print area
    // reaches row 35 (five blocks of seven) and column 14, with a break after column 8, so the
    // sheet prints as two pages.
    WriteLabel(ws, 2, 9, {"0", "佐藤", "", "980-0811", "a", "b"}, 1, 1200);
    SetLabelPages(ws, 10, 9);
    EXPECT_EQ(ws.pageSetup().printArea, (xl::Area{1, 1, 35, 14}));
    EXPECT_EQ(ws.pageSetup().columnBreaks, QVector<int>({8}));
    const xl::SheetPages pages(ws);
    EXPECT_EQ(pages.count(), 2);

    // Set up to column 27, the last label column, every stock's sheet prints as four pages.
    for (const LabelStock& stock : LabelStocks()) {
        xl::Worksheet s = labelSheet(stock.name, book);
        SetLabelPages(s, stock.kind, 27);
        EXPECT_EQ(xl::SheetPages(s).count(), 4) << stock.name.toStdString();
    }
}

// ---------------------------------------------------------------- envelopes

TEST(Envelopes, GeometryOfTheTwoLayouts)
{
    xl::Workbook book;
    xl::Worksheet& a4 = book.addWorksheet();
    SetupEnvelope(a4, kA4Envelope);
    xl::Worksheet& wide = book.addWorksheet();
    SetupEnvelope(wide, kLandscapeEnvelope);

    EXPECT_EQ(a4.columnWidth(1), 15.13);
    EXPECT_EQ(a4.columnWidth(2), 51.5);
    EXPECT_EQ(a4.rowHeight(1), 74.25);
    EXPECT_EQ(a4.rowHeight(9), 22.5);
    EXPECT_EQ(a4.styleAt(3, 2).fontSize, 14);
    EXPECT_EQ(a4.styleAt(5, 2).fontSize, 16);
    EXPECT_TRUE(a4.styleAt(6, 2).bold);
    EXPECT_EQ(a4.styleAt(4, 2).hAlign, xl::HAlign::Right);
    EXPECT_EQ(a4.styleAt(3, 2).hAlign, xl::HAlign::General);
    EXPECT_EQ(a4.styleAt(9, 2).hAlign, xl::HAlign::Center);
    EXPECT_EQ(a4.styleAt(9, 2).vAlign, xl::VAlign::Bottom);

    EXPECT_EQ(wide.columnWidth(1), 9.88);
    EXPECT_EQ(wide.columnWidth(2), 43.25);
    EXPECT_EQ(wide.rowHeight(1), 28.5);
    EXPECT_EQ(wide.rowHeight(5), 14.25);
    EXPECT_EQ(wide.styleAt(2, 2).fontSize, 12);
    EXPECT_EQ(wide.styleAt(6, 2).fontSize, 13);
    EXPECT_EQ(wide.styleAt(9, 2).vAlign, xl::VAlign::Top);

    // Both layouts share a 2.5 cm top margin and a 2 cm left margin, converted to points, and text
    // format on row 7 of column 2.
    for (const xl::Worksheet* ws : {&a4, &wide}) {
        EXPECT_NEAR(ws->pageSetup().topMargin, 2.5 * 72 / 2.54, 1e-9);
        EXPECT_NEAR(ws->pageSetup().leftMargin, 2 * 72 / 2.54, 1e-9);
        EXPECT_EQ(ws->styleAt(7, 2).numberFormat, "@");
    }
}

// Each WriteEnvelope call fills the whole sheet with one address. The second call, which has only
// a contact, clears every line the first call wrote, and the sheet stays one page.
TEST(Envelopes, EachAddressOverwritesTheLines)
{
    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();
    SetupEnvelope(ws, kA4Envelope);
    WriteEnvelope(ws, {"0", "佐藤商店", "田中", "980-0811", "一番町", "3-1-5"}, 1200);
    WriteEnvelope(ws, {"0", "", "鈴木", "", "", ""}, 1200);
    EXPECT_EQ(ws.shownText(2, 2), "");
    EXPECT_EQ(ws.shownText(3, 2), "");
    EXPECT_EQ(ws.shownText(5, 2), "");
    EXPECT_EQ(ws.shownText(6, 2), "鈴木 様");
    EXPECT_EQ(ws.shownText(9, 2), "");
    EXPECT_EQ(xl::SheetPages(ws).count(), 1);
}

// ---------------------------------------------------------------- postcards

TEST(Postcards, RowsAndFontsOfTheTwoCards)
{
    xl::Workbook book;
    xl::Worksheet& greeting = book.addWorksheet();
    SetupPostcard(greeting, kGreetingPostcard);
    xl::Worksheet& official = book.addWorksheet();
    SetupPostcard(official, kOfficialPostcard);

    // Both cards share the column widths, the first two row heights, and the bold, centred 14 pt
    // row 1 that holds the postal boxes.
    for (const xl::Worksheet* ws : {&greeting, &official}) {
        EXPECT_EQ(ws->columnWidth(1), 3.88);
        EXPECT_EQ(ws->columnWidth(4), 2.88);
        EXPECT_EQ(ws->columnWidth(11), 2.5);
        EXPECT_EQ(ws->rowHeight(1), 28.5);
        EXPECT_EQ(ws->rowHeight(2), 14.25);
        EXPECT_TRUE(ws->styleAt(1, 5).bold);
        EXPECT_EQ(ws->styleAt(1, 5).fontSize, 14);
        EXPECT_EQ(ws->styleAt(1, 5).hAlign, xl::HAlign::Center);
        EXPECT_NEAR(ws->pageSetup().topMargin, 1.2 * 72 / 2.54, 1e-9);
    }
    EXPECT_EQ(greeting.rowHeight(19), 14.25);
    EXPECT_FALSE(greeting.rowHeight(20).has_value());
    EXPECT_FALSE(official.rowHeight(17).has_value());

    // Greeting: 13 bold at the standard size, 14 12 pt, 15 bold, 16 12 pt.
    EXPECT_TRUE(greeting.styleAt(13, 1).bold);
    EXPECT_EQ(greeting.styleAt(13, 1).fontSize, 0);
    EXPECT_FALSE(greeting.styleAt(14, 10).bold);
    EXPECT_EQ(greeting.styleAt(14, 10).fontSize, 12);
    EXPECT_TRUE(greeting.styleAt(15, 10).bold);
    EXPECT_EQ(greeting.styleAt(15, 10).fontSize, 0);
    EXPECT_FALSE(greeting.styleAt(16, 10).bold);
    EXPECT_EQ(greeting.styleAt(19, 1).vAlign, xl::VAlign::Top);
    // Official: 9 and 10 standard, 12 and 13 bold 12 pt.
    EXPECT_FALSE(official.styleAt(9, 1).bold);
    EXPECT_EQ(official.styleAt(9, 1).hAlign, xl::HAlign::Left);
    EXPECT_EQ(official.styleAt(10, 10).fontSize, 0);
    EXPECT_EQ(official.styleAt(10, 10).hAlign, xl::HAlign::Right);
    for (int r : {12, 13}) {
        EXPECT_TRUE(official.styleAt(r, 10).bold);
        EXPECT_EQ(official.styleAt(r, 10).fontSize, 12);
    }
    EXPECT_EQ(official.styleAt(16, 5).fontSize, 9);
}

TEST(Postcards, PostalBoxesAndAddressCells)
{
    xl::Workbook book;
    xl::Worksheet& ws = book.addWorksheet();
    SetupPostcard(ws, kGreetingPostcard);
    // Reads the seven postal boxes, columns 5 to 11 of row 1, as one string with _ for each empty
    // box.
    const auto boxes = [&ws] {
        QString s;
        for (int c = 5; c <= 11; ++c)
            s += ws.shownText(1, c).isEmpty() ? QString("_") : ws.shownText(1, c);
        return s;
    };
    WritePostcard(ws, kGreetingPostcard, {"0", "佐藤", "", "123-4567", "一番町", "3-1-5"}, 1200);
    EXPECT_EQ(boxes(), "1234567");
    EXPECT_EQ(ws.shownText(13, 1), "一番町");
    EXPECT_EQ(ws.shownText(14, 10), "3-1-5");
    EXPECT_EQ(ws.shownText(15, 10), "佐藤 様");
    EXPECT_EQ(ws.shownText(16, 10), "");
    WritePostcard(ws, kGreetingPostcard, {"0", "", "", "12345", "", ""}, 1200);
    EXPECT_EQ(boxes(), "1235___"); // no hyphen: the fourth character is lost
    EXPECT_EQ(ws.shownText(15, 10), "");
    WritePostcard(ws, kGreetingPostcard, {"0", "", "", "", "", ""}, 1200);
    EXPECT_EQ(boxes(), "_______");

    xl::Worksheet& official = book.addWorksheet();
    SetupPostcard(official, kOfficialPostcard);
    // On the official card, the address lines sit at rows 9 and 10 and the addressee lines at rows
    // 12 and 13, with 御中 and 様 split as on labels.
    WritePostcard(official, kOfficialPostcard, {"0", "佐藤商店", "田中", "980-0811", "一番町", "3-1-5"}, 1200);
    EXPECT_EQ(official.shownText(9, 1), "一番町");
    EXPECT_EQ(official.shownText(10, 10), "3-1-5");
    EXPECT_EQ(official.shownText(12, 10), "佐藤商店 御中");
    EXPECT_EQ(official.shownText(13, 10), "田中 様");
    EXPECT_EQ(official.shownText(16, 10), "");
}

} // namespace
