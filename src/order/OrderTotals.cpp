#include "order/OrderTotals.h"

#include "shared/Module1.h"
#include "shared/Numbers.h"

namespace order {

namespace {

__int128 floorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

qint64 includedTax(const QString& totalText, const QString& rateText)
{
    // Both in exact units of 10^-9: total = T / 10^9, rate = R / 10^9.
    const __int128 total = numbers::DecimalUnits(totalText);
    const __int128 rate = numbers::DecimalUnits(rateText);
    if (total < numbers::kDecimalScale) // total < 1
        return 0;
    // total * rate / (100 + rate) = T * R / (10^9 * (100 * 10^9 + R))
    const __int128 denominator = __int128(numbers::kDecimalScale) * (100 * __int128(numbers::kDecimalScale) + rate);
    if (denominator <= 0)
        return 0;
    return qint64(floorDiv(total * rate, denominator));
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
