// The arithmetic of the order screen, kept apart from its widgets: the line
// name built from a composition, and the toggling of toppings and modifiers.
#pragma once

#include <QString>
#include <QStringList>

namespace order {

// Name of a pending line: the plain item's name, or the dish followed by
// ">" kind, "/" modifiers and the toppings (joined with "*"), each part only
// when present.
QString lineDisplayName(const QString& itemName, const QString& dishName, const QString& noodleKind,
                        const QString& modifiers, const QString& toppings);

// Row height (twips) of a newly appended line by the length of its name.
int newLineRowHeight(const QString& lineName);

// A topping pressed: added to the "*"-joined list, or taken off when it is
// already there; toppingPrice (the sum of the topping prices) follows.
QString toggleTopping(const QString& toppings, const QString& name, qint64 price, qint64& toppingPrice);

// A modifier pressed: added to the ","-joined list, or taken off when it is
// already there.
QString toggleModifier(const QString& modifiers, const QString& caption);

} // namespace order
