// The lines of the order being composed, as plain data. The order screen's
// grid MList1 shows them; the handlers change them only through this class,
// and the order store reads them from here.
#pragma once

#include "shared/Numbers.h"

#include <QString>
#include <QVector>
#include <optional>

namespace order {

struct OrderLine {
    QString name;          // as shown: the item, or dish>kind/modifiers*toppings
    qint64 unitPrice = 0;  // yen charged for one, toppings included
    qint64 quantity = 1;
    QString dish;          // the dish of a composed line (empty for a plain item)
    QString noodleKind;
    QString modifiers;     // ","-joined
    QString toppings;      // "*"-joined
    qint64 dishPrice = 0;
    qint64 toppingPrice = 0;
    int flag = 0;
    int groupKind = 0;     // the category's kind; 1 or more marks a noodle dish
    std::optional<int> menuNumber; // none for a line that is no menu item (the point discount)

    qint64 amount() const { return unitPrice * quantity; }
};

// One row of the per-menu detail: a plain line, or one piece of a composed
// line's name.
struct DetailRow {
    std::optional<int> menuNumber; // plain lines only
    QString menu;
    qint64 quantity = 0;
    bool menhan = false;           // the first piece of a noodle dish
    qint64 price = 0;              // the line's unit price on its first row, 0 on further pieces
};

struct LineTotals {
    qint64 amount = 0;      // sum of the line amounts
    qint64 count = 0;       // sum of the quantities
    qint64 includedTax = 0; // the consumption tax included in amount (0 below 1 yen)
};

class OrderLines {
public:
    static constexpr qint64 kMaxQuantity = 10; // +1 beyond this starts again at 1
    static inline const QString kPointDiscountName = QStringLiteral("ポイント割引");

    // Rows are numbered from 1, as the grid shows them.
    int size() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    bool isRow(int row) const { return row >= 1 && row <= size(); }
    const OrderLine& at(int row) const { return m_lines.at(row - 1); }
    const QVector<OrderLine>& lines() const { return m_lines; }

    // Appends a line; gives its row.
    int add(const OrderLine& line);
    // A re-edited line takes the place of the row; quantity back to the line's.
    void replace(int row, const OrderLine& line);
    // +1 on a row: after kMaxQuantity the quantity starts again at 1.
    void increment(int row);
    // Deletes a row. A row under re-edit (editRow, 0 for none) keeps pointing
    // at the same line: 0 when it was the deleted one, one less when below it.
    void remove(int row, int& editRow);
    void clear() { m_lines.clear(); }

    // The row of the point-discount line, 0 when there is none.
    int pointDiscountRow() const;

    // The sum of the line amounts, in yen.
    qint64 amount() const;
    // Totals and the tax included at taxRate (a percentage).
    LineTotals totals(numbers::Decimal taxRate) const;

    // Every line's name, "×" and quantity, joined by "/": A×2/B×1.
    QString summaryText() const;

    // The detail of every line: a plain name is one row with its menu number;
    // a name with "/" or "*" splits at the one it holds; a name with both
    // gives the first two "/" pieces of its part before the first "*", then
    // every further "*" piece. Only the first row of a line carries its price
    // and its menhan mark.
    QVector<DetailRow> detailRows() const;

private:
    QVector<OrderLine> m_lines;
};

} // namespace order
