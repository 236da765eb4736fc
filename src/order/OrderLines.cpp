/*
 * Keeps the order's lines in one vector and addresses them by rows numbered from 1, as the grid
 * shows them. The changing methods ignore rows outside 1 to size(). The reading methods all work
 * from the same list: the yen sum, the count and included tax, a one-line summary, and the
 * per-menu detail rows. remove() also moves the caller's re-edit row so that it keeps pointing at
 * the same line.
 */
#include "order/OrderLines.h"

#include "order/OrderTotals.h"
#include "shared/Amounts.h"

#include <QStringList>

namespace order {

int OrderLines::add(const OrderLine& line)
{
    m_lines.append(line);
    // The new line is appended last, so its row is the new size: the first line added to an empty
    // order is row 1.
    return size();
}

void OrderLines::replace(int row, const OrderLine& line)
{
    if (isRow(row))
        m_lines[row - 1] = line;
}

void OrderLines::increment(int row)
{
    if (!isRow(row))
        return;
    qint64& q = m_lines[row - 1].quantity;
    // The count runs 1 to kMaxQuantity and wraps: 9 becomes 10, and 10 becomes 1.
    q = q >= kMaxQuantity ? 1 : q + 1;
}

void OrderLines::remove(int row, int& editRow)
{
    if (!isRow(row))
        return;
    m_lines.removeAt(row - 1);
    // Example: deleting row 2 while row 4 is being re-edited leaves editRow at 3, the same line
    // one place up.
    if (editRow == row)
        editRow = 0;
    else if (editRow > row)
        --editRow;
}

int OrderLines::pointDiscountRow() const
{
    // Only the first line with the discount name is found; removers elsewhere call this again
    // after each removal.
    for (int r = 1; r <= size(); ++r)
        if (at(r).name == kPointDiscountName)
            return r;
    return 0;
}

qint64 OrderLines::amount() const
{
    qint64 sum = 0;
    for (const OrderLine& l : m_lines)
        sum += l.amount();
    return sum;
}

LineTotals OrderLines::totals(numbers::Decimal taxRate) const
{
    LineTotals t;
    t.amount = amount();
    for (const OrderLine& l : m_lines)
        t.count += l.quantity;
    // A total of 0 or less (a discount can take it there) gives 0 without calling IncludedTax,
    // which takes the amount as text.
    t.includedTax = t.amount < 1 ? 0 : amounts::IncludedTax(QString::number(t.amount), taxRate.text());
    return t;
}

QString OrderLines::summaryText() const
{
    QStringList pieces;
    for (const OrderLine& l : m_lines)
        pieces << l.name + "×" + QString::number(l.quantity);
    return pieces.join('/');
}

QVector<DetailRow> OrderLines::detailRows() const
{
    QVector<DetailRow> rows;
    for (const OrderLine& l : m_lines) {
        QStringList pieces;
        const bool slash = l.name.contains('/');
        const bool star = l.name.contains('*');
        // A name without separators is one piece; with only "/" or only "*" it splits at that
        // character.
        if (!slash && !star) {
            pieces << l.name;
        } else if (!star || !slash) {
            pieces = l.name.split(slash ? '/' : '*');
        } else {
            // Both separators: "A/B/C*D*E" splits at "*" into "A/B/C", "D" and "E"; the first part
            // keeps its first two "/" pieces, giving A, B, D, E.
            const QStringList toppings = l.name.split('*');
            pieces = toppings[0].split('/').mid(0, 2);
            pieces += toppings.mid(1);
        }
        for (int p = 0; p < pieces.size(); ++p) {
            DetailRow d;
            d.menu = pieces[p];
            d.quantity = l.quantity;
            if (p == 0) {
                // A groupKind of 1 or more marks a noodle dish, as set from the board's kind when
                // the line was added.
                d.menhan = l.groupKind >= 1;
                d.price = l.unitPrice;
                // Only a line that stays one piece keeps its menu number, so a split line's rows
                // carry none.
                if (pieces.size() == 1)
                    d.menuNumber = l.menuNumber;
            }
            rows << d;
        }
    }
    return rows;
}

} // namespace order
