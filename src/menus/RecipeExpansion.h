// Recipes turned into material use. Every screen that asks how much of each
// material a set of orders consumed (the stock book, the material totals)
// goes through Expand(): ordered menus are matched to the recipe lines of
// the same menu text, and the use is summed per material.
//
// Matching is by exact text: an order line "醤油ラーメン>うどん" takes the
// lines stored for "醤油ラーメン>うどん" only, never those of the plain
// "醤油ラーメン"; a topping ordered as a line of its own takes its own
// recipe; a menu without recipe lines uses nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Database;
}

namespace recipes {

// The noodle variants of a dish of a noodle-choice category, in the order the
// materials screen lists them. Recipes and the material totals both use
// this one list.
const QStringList& NoodleVariants();

// The menu text under which the recipe lines of a menu, or of one noodle
// variant of it, are stored, listed and deleted: the menu name and the
// variant, each without leading and trailing blanks, joined by ">" when the
// variant is not blank. It is the text an order line of that dish carries.
QString MenuText(const QString& menu, const QString& variant = QString());

// One ordered menu: its menu text and the number of servings.
struct OrderedMenu {
    QString menu;
    double quantity = 0;
};

// One recipe line: the amount of a material one serving of a menu uses.
struct RecipeLine {
    QString menu;
    QString material;
    double amount = 0;
    QString unit;
};

// One ordered menu matched to one of its recipe lines.
struct MaterialUse {
    QString menu;
    QString material;
    double quantity = 0; // servings ordered
    double used = 0;     // quantity x amount, to 15 significant digits
    QString unit;        // the recipe line's unit
};

// A material's whole use.
struct MaterialTotal {
    QString material;
    qint64 used = 0;
    QString unit; // the unit of the first use met
};

struct Expansion {
    // In order-line order, and within one order line in recipe-line order.
    QVector<MaterialUse> uses;
    // One per material name, in the order of its first use.
    QVector<MaterialTotal> totals;

    // The total of a material (exact name), 0 when nothing used it.
    qint64 usedOf(const QString& material) const;
};

// Expands orders into material use. Each material's total is the sum of
// its uses, added as decimal figures (to 15 significant digits, so no
// binary noise builds up), and rounded once to a whole number at the end,
// half to the even neighbour: 0.5 + 0.5 gives 1, ten uses of 0.5 give 5,
// 1.5 + 2.5 gives 4, a single 2.5 gives 2. Materials are told apart by name
// alone.
Expansion Expand(const QVector<OrderedMenu>& orders, const QVector<RecipeLine>& recipe);

// Every recipe line of SYSTEM.dat (MENUMAT), in key order. An empty amount
// counts 0; an amount that is no number throws db::Error.
QVector<RecipeLine> ReadRecipeLines(db::Database& system);

} // namespace recipes
