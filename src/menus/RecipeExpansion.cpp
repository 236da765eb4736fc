/*
 * Turns ordered menus into material use. Expand indexes the recipe lines by menu text, walks each
 * order's matching lines, records every use and adds it to a running sum per material, then rounds
 * each sum once at the end. ReadRecipeLines supplies those lines from MENUMAT. MenuText builds the
 * text that orders and recipe lines are matched on.
 */
#include "menus/RecipeExpansion.h"

#include "platform/db.h"
#include "shared/FieldText.h"
#include "shared/Trim.h"
#include <QStringList>
#include "shared/Numbers.h"

#include <QHash>

namespace recipes {

namespace {

// A figure carried through text keeps at most 15 significant digits, which
// drops the binary noise of a product such as 0.35 x 10.
double significant15(double v)
{
    // Printing with 'g' and 15 digits and parsing back drops the trailing binary digits. A product
    // lying a hair off 3.5 prints as "3.5" and reads back as the double nearest 3.5.
    return QString::number(v, 'g', 15).toDouble();
}

} // namespace

const QStringList& NoodleVariants()
{
    static const QStringList variants = {"そば", "うどん", "麺無し", "ピリ辛麺"};
    return variants;
}

QString MenuText(const QString& menu, const QString& variant)
{
    const QString name = Module1::Trim(menu);
    const QString kind = Module1::Trim(variant);
    // A blank variant gives the bare trimmed name: (" 醤油ラーメン ", " ") gives "醤油ラーメン", and
    // ("醤油ラーメン", "うどん") gives "醤油ラーメン>うどん".
    return kind.isEmpty() ? name : name + ">" + kind;
}

qint64 Expansion::usedOf(const QString& material) const
{
    // A linear search by exact name; totals holds one entry per material, so the first match is
    // the only one.
    for (const MaterialTotal& t : totals)
        if (t.material == material)
            return t.used;
    return 0;
}

Expansion Expand(const QVector<OrderedMenu>& orders, const QVector<RecipeLine>& recipe)
{
    // Indices of each menu text's recipe lines, in recipe order, so each order finds its lines
    // without scanning the whole recipe.
    QHash<QString, QVector<int>> linesOfMenu;
    for (int j = 0; j < recipe.size(); ++j)
        linesOfMenu[recipe[j].menu].append(j);

    Expansion e;
    // totalOf maps a material to its index k, and e.totals and sums grow together, so k indexes
    // both.
    QHash<QString, int> totalOf;
    // Each material's exact sum, rounded once when every use is in.
    QVector<double> sums;
    for (const OrderedMenu& o : orders) {
        const auto it = linesOfMenu.constFind(o.menu);
        // An order whose menu text has no recipe line adds no use.
        if (it == linesOfMenu.cend())
            continue;
        for (int j : *it) {
            const RecipeLine& r = recipe[j];
            const double used = significant15(o.quantity * r.amount);
            e.uses.append({o.menu, r.material, o.quantity, used, r.unit});
            auto t = totalOf.constFind(r.material);
            int k;
            if (t == totalOf.cend()) {
                k = int(e.totals.size());
                totalOf.insert(r.material, k);
                // The first use met fixes the total's unit; units of later uses are not compared.
                e.totals.append({r.material, 0, r.unit});
                sums.append(0);
            } else {
                k = *t;
            }
            // Each partial sum is cut to 15 digits again, so noise does not build up over many
            // additions.
            sums[k] = significant15(sums[k] + used);
        }
    }
    for (int k = 0; k < e.totals.size(); ++k)
        e.totals[k].used = numbers::RoundHalfEven(sums[k]);
    return e;
}

QVector<RecipeLine> ReadRecipeLines(db::Database& system)
{
    QVector<RecipeLine> lines;
    db::Recordset rs(system, "SELECT * FROM MENUMAT ORDER BY MMID");
    for (; !rs.EOF_(); rs.MoveNext()) {
        // An empty MMAM counts 0; any other text goes through StrictNumber.
        const QString amount = Module1::FieldText(rs, "MMAM");
        lines.append({Module1::FieldText(rs, "MMMENU"), Module1::FieldText(rs, "MMNAM"),
                      amount.isEmpty() ? 0.0 : numbers::StrictNumber(amount), Module1::FieldText(rs, "MMUN")});
    }
    return lines;
}

} // namespace recipes
