// The order lines as plain data, without widgets.
#include "order/OrderLines.h"

#include <gtest/gtest.h>

using order::OrderLine;
using order::OrderLines;

namespace {

// Builds a line with only name, unit price, group kind and menu number set; every other field,
// quantity included, keeps OrderLine's default.
OrderLine line(const QString& name, qint64 price, int groupKind = 0, int menuNumber = 0)
{
    OrderLine l;
    l.name = name;
    l.unitPrice = price;
    l.groupKind = groupKind;
    l.menuNumber = menuNumber;
    return l;
}

// Collects the row names in row order, so a whole table can be compared with one expected list.
QStringList names(const OrderLines& lines)
{
    QStringList n;
    for (const OrderLine& l : lines.lines())
        n << l.name;
    return n;
}

} // namespace

// Rows are numbered from 1. A line starts at quantity 1, so eleven presses give 2 through 10, wrap
// to 1, then reach 2.
TEST(OrderLines, PlusOneRunsToTenAndWrapsToOne)
{
    OrderLines lines;
    lines.add(line("餃子", 350));
    QList<qint64> seen;
    for (int press = 0; press < 11; ++press) {
        lines.increment(1);
        seen << lines.at(1).quantity;
    }
    EXPECT_EQ(seen, (QList<qint64>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}));
    // The amount is unit price times quantity: 350 × 2 = 700.
    EXPECT_EQ(lines.at(1).amount(), 700);
    lines.increment(2); // no such row
    EXPECT_EQ(lines.size(), 1);
}

// remove takes the row to delete and, by reference, the row under re-edit, where 0 means none. It
// moves that row up, clears it or leaves it, as the table's comments show.
TEST(OrderLines, DeleteShiftsTheRowUnderReEdit)
{
    struct Case {
        int deleted;
        int editBefore;
        int editAfter;
        QStringList left;
    } cases[] = {
        {1, 3, 2, {"B", "C"}}, // below the deleted row: one up
        {3, 3, 0, {"A", "B"}}, // the edited row itself: no row under re-edit
        {3, 1, 1, {"A", "B"}}, // above: unchanged
        {2, 0, 0, {"A", "C"}}, // none under re-edit
        {4, 2, 2, {"A", "B", "C"}}, // no such row: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        OrderLines lines;
        for (const char* n : {"A", "B", "C"})
            lines.add(line(n, 100));
        int edit = c.editBefore;
        lines.remove(c.deleted, edit);
        EXPECT_EQ(edit, c.editAfter);
        EXPECT_EQ(names(lines), c.left);
    }
}

TEST(OrderLines, ReplaceTakesTheReEditedLine)
{
    OrderLines lines;
    lines.add(line("A", 100));
    lines.increment(1);
    // The replacement brings its own quantity of 1 rather than keeping the old 2, so the total is
    // 120 × 1.
    lines.replace(1, line("A2", 120));
    EXPECT_EQ(lines.at(1).name, "A2");
    EXPECT_EQ(lines.at(1).quantity, 1);
    EXPECT_EQ(lines.totals(numbers::Decimal::fromText("10")).amount, 120);
}

// Amount 750 + 350 × 2 − 100 = 1350. The tax included at rate r is cut down to whole yen: 1350 ×
// 10 / 110 = 122.7 gives 122, and 1350 × 5 / 105 = 64.3 gives 64. An empty rate gives 0.
TEST(OrderLines, TotalsAndIncludedTaxForEachRate)
{
    struct Case {
        const char* rate;
        qint64 tax;
    } cases[] = {{"5", 64}, {"8", 100}, {"10", 122}, {"", 0}};
    OrderLines lines;
    lines.add(line("醤油ラーメン", 750));
    lines.add(line("餃子", 350));
    lines.increment(2);
    OrderLine discount = line(OrderLines::kPointDiscountName, -100);
    // menuNumber is optional; the discount line carries none.
    discount.menuNumber.reset();
    lines.add(discount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const order::LineTotals t = lines.totals(numbers::Decimal::fromText(c.rate));
        EXPECT_EQ(t.amount, 1350);
        // The count sums the quantities, the discount line's 1 included: 1 + 2 + 1 = 4.
        EXPECT_EQ(t.count, 4);
        EXPECT_EQ(t.includedTax, c.tax);
    }
    // The discount row is found by its name, at row 3 here.
    EXPECT_EQ(lines.pointDiscountRow(), 3);
    EXPECT_EQ(OrderLines().totals(numbers::Decimal::fromText("10")).includedTax, 0);
    OrderLines negative;
    negative.add(line(OrderLines::kPointDiscountName, -100));
    // A total below zero yields no included tax, and an empty order yields none either.
    EXPECT_EQ(negative.totals(numbers::Decimal::fromText("10")).includedTax, 0);
}

TEST(OrderLines, TotalsSumAmountsAndQuantities)
{
    OrderLines lines;
    lines.add(line("A", 900));
    lines.add(line("B", 600));
    lines.increment(2);
    lines.add(line(OrderLines::kPointDiscountName, -100));
    const order::LineTotals t = lines.totals(numbers::Decimal::fromText("10"));
    EXPECT_EQ(t.amount, 2000);
    EXPECT_EQ(t.count, 4);
}

TEST(OrderLines, SummaryJoinsNameAndQuantity)
{
    OrderLines lines;
    // An empty order summarises to an empty string. Each line gives name×quantity, joined with
    // "/", and a "*" inside a name stays as it is.
    EXPECT_EQ(lines.summaryText(), "");
    lines.add(line("A", 100));
    lines.increment(1);
    lines.add(line("B*のり", 150));
    EXPECT_EQ(lines.summaryText(), "A×2/B*のり×1");
}

TEST(OrderLines, DetailSplitsEveryKindOfName)
{
    struct Case {
        const char* name;
        int groupKind;
        QStringList pieces;
        QList<bool> menhan;
    } cases[] = {
        {"P/Q*R*S", 1, {"P", "Q", "R", "S"}, {true, false, false, false}},
        {"P/Q/R", 0, {"P", "Q", "R"}, {false, false, false}},
        {"P/Q/R*S", 2, {"P", "Q", "S"}, {true, false, false}},
        {"P*Q", 0, {"P", "Q"}, {false, false}},
        // "*" before any "/": the first piece has no "/" to split at.
        {"P*Q/R", 1, {"P", "Q/R"}, {true, false}},
        {"P*Q/R*S", 0, {"P", "Q/R", "S"}, {false, false, false}},
        {"餃子", 0, {"餃子"}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderLines lines;
        // Price 900, menu number 7, and one press gives quantity 2, which every detail row
        // repeats.
        lines.add(line(c.name, 900, c.groupKind, 7));
        lines.increment(1);
        const QVector<order::DetailRow> rows = lines.detailRows();
        ASSERT_EQ(rows.size(), c.pieces.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].menu, c.pieces[i]);
            EXPECT_EQ(rows[i].quantity, 2);
            EXPECT_EQ(rows[i].menhan, c.menhan[i]);
            // The line's price, toppings included, on its first row only.
            EXPECT_EQ(rows[i].price, i == 0 ? 900 : 0);
            // Only a plain line names its menu item.
            EXPECT_EQ(rows[i].menuNumber.has_value(), c.pieces.size() == 1);
        }
    }
}
