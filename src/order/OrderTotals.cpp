#include "order/OrderTotals.h"

#include "shared/Module1.h"

#include <QRegularExpression>

namespace order {

namespace {

// A decimal number as mantissa / 10^scale, read like the leading number of
// a text (sign, digits with grouping commas, a fraction).
struct Decimal {
    __int128 mantissa = 0;
    int scale = 0;
};

Decimal parseDecimal(const QString& text)
{
    static const QRegularExpression re(R"(^[ \t]*([+-]?)[ \t]*([0-9][0-9,]*)?(?:\.([0-9]*))?)");
    Decimal d;
    const auto m = re.match(text);
    if (!m.hasMatch())
        return d;
    QString whole = m.captured(2);
    whole.remove(',');
    QString frac = m.captured(3);
    // Beyond 18 significant digits the value is out of any sensible range
    // for yen or a percentage; the extra fraction digits are dropped.
    whole = whole.right(18);
    frac = frac.left(6);
    for (QChar c : whole)
        d.mantissa = d.mantissa * 10 + (c.unicode() - '0');
    for (QChar c : frac) {
        d.mantissa = d.mantissa * 10 + (c.unicode() - '0');
        ++d.scale;
    }
    if (m.captured(1) == "-")
        d.mantissa = -d.mantissa;
    return d;
}

__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

__int128 floorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 wholeNumber(const QString& cell)
{
    return qint64(Module1::RoundHalfEven(Module1::Val(cell)));
}

} // namespace

Totals computeTotals(const QStringList& amounts, const QStringList& quantities)
{
    Totals t;
    for (const QString& a : amounts)
        t.amount += wholeNumber(a);
    for (const QString& q : quantities)
        t.count += wholeNumber(q);
    return t;
}

qint64 includedTax(const QString& totalText, const QString& rateText)
{
    const Decimal total = parseDecimal(totalText);
    const Decimal rate = parseDecimal(rateText);
    // total < 1
    if (total.mantissa < pow10(total.scale))
        return 0;
    // total * rate / (100 + rate)
    //   = tm * rm / (10^ts * (100 * 10^rs + rm))
    const __int128 denominator = pow10(total.scale) * (100 * pow10(rate.scale) + rate.mantissa);
    if (denominator <= 0)
        return 0;
    return qint64(floorDiv(total.mantissa * rate.mantissa, denominator));
}

QString formatAmount(qint64 value)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, ',');
    return negative ? "-" + digits : digits;
}

QString lineDisplayName(const QString& itemName, const QString& dishName, const QString& noodleKind,
                        const QString& modifiers, const QString& toppings)
{
    if (!itemName.isEmpty())
        return itemName;
    QString name = dishName;
    if (!noodleKind.isEmpty())
        name += ">" + noodleKind;
    if (!modifiers.isEmpty())
        name += "/" + modifiers;
    if (!toppings.isEmpty())
        name += toppings.startsWith('*') ? toppings : "*" + toppings;
    return name;
}

int newLineRowHeight(const QString& lineName)
{
    const int n = int(lineName.size());
    if (n >= 81)
        return 1000;
    if (n >= 54)
        return 750;
    if (n >= 27)
        return 500;
    return 400;
}

QString toggleTopping(const QString& toppings, const QString& name, qint64 price, qint64& toppingPrice)
{
    if (toppings.isEmpty()) {
        toppingPrice = price;
        return name;
    }
    if (!toppings.contains('*')) {
        if (Module1::Trim(toppings) == name) {
            toppingPrice = 0;
            return QString();
        }
        toppingPrice += price;
        return toppings + "*" + name;
    }
    const QStringList parts = toppings.split('*');
    if (parts.contains(name)) {
        QString rebuilt;
        for (const QString& p : parts)
            if (!p.isEmpty() && p != name)
                rebuilt += "*" + p;
        toppingPrice -= price;
        return rebuilt;
    }
    toppingPrice += price;
    return toppings + "*" + name;
}

QString toggleModifier(const QString& modifiers, const QString& caption)
{
    if (modifiers.isEmpty())
        return caption;
    if (!modifiers.contains(',')) {
        if (Module1::Trim(caption) == modifiers)
            return QString();
        return modifiers + "," + caption;
    }
    const QStringList parts = modifiers.split(',');
    if (parts.contains(caption)) {
        QStringList kept;
        for (const QString& p : parts)
            if (!p.isEmpty() && p != caption)
                kept << p;
        return kept.join(',');
    }
    return modifiers + "," + caption;
}

} // namespace order
