/*
 * Builds the display name of a pending order line, picks its row height from that name's length,
 * and toggles single entries in the "*"-joined topping list and the ","-joined modifier list. The
 * four functions share no state; toggleTopping also keeps the caller's running topping price in
 * step with the list it gives back.
 */
#include "order/OrderTotals.h"

#include "shared/Trim.h"
#include <QStringList>
#include "shared/Numbers.h"

namespace order {

// A plain item's name is used whole and the composition parts are ignored; otherwise, for example,
// dish "A", kind "B", modifiers "x,y" and toppings "t" give "A>B/x,y*t".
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
    // A list with a leading "*" gets no second one; toggleTopping gives lists of that shape once
    // an entry is removed from a list of several.
    if (!toppings.isEmpty())
        name += toppings.startsWith('*') ? toppings : "*" + toppings;
    return name;
}

// Bands by character count: 0 to 26 gives 400, 27 to 53 gives 500, 54 to 80 gives 750, and 81 or
// more gives 1000; a 30-character name gets 500.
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
    // With a single entry, the trimmed list is compared with the name, and removing it sets the
    // price to 0 rather than subtracting.
    if (!toppings.contains('*')) {
        if (Module1::Trim(toppings) == name) {
            toppingPrice = 0;
            return QString();
        }
        toppingPrice += price;
        return toppings + "*" + name;
    }
    // Removing from several entries skips the empty part that a leading "*" leaves and prefixes
    // every kept part with "*": "a*b*c" without b becomes "*a*c".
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
    // With a single modifier, the trimmed caption is compared with the list, the reverse of the
    // topping case.
    if (!modifiers.contains(',')) {
        if (Module1::Trim(caption) == modifiers)
            return QString();
        return modifiers + "," + caption;
    }
    // Kept parts are joined with no leading comma: "a,b,c" without b becomes "a,c".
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
