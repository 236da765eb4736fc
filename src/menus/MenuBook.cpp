/*
 * Reads the menu categories, item slots and modifiers of the system file and writes edits to them
 * back. Readers come in pairs: one opens its own read-only connection by path, the other takes an
 * open connection so a caller can read several tables inside one read transaction. Each batch save
 * runs in one write transaction; a save of menu slots, once committed, is announced through one
 * notice object shared by the whole program.
 */
#include "menus/MenuBook.h"

#include "menus/StoredRows.h"

namespace menus {

namespace {

// Rewrites the one row a save names, in a write of its own.
void updateRow(const QString& systemFile, const QString& sql, const db::Params& params, const QString& what)
{
    // Its own shared connection without a transaction, since only one row is written.
    db::Database d(systemFile, db::Mode::Shared);
    ExecOne(d, sql, params, what);
}

QVector<Category> readCategories(db::Database& system, const QString& sql)
{
    QVector<Category> out;
    for (const QStringList& r : ReadFieldTexts(system, sql, {"MEGID", "MEGNAM", "MEGCH"}))
        out.append({r[0], r[1], r[2]});
    return out;
}

// Both queries skip keys below 1; one orders by key, the other by MEGORD, the order of the
// buttons.
const QString kCategoriesByKey = "SELECT * FROM MENUGROUP WHERE MEGID >= 1 ORDER BY MEGID";
const QString kCategoriesInButtonOrder = "SELECT * FROM MENUGROUP WHERE MEGID >= 1 ORDER BY MEGORD";
const QStringList kSlotFields = {"MENID", "MENNAM", "MENCOL", "MENMON"};

// Takes four consecutive fields from position from; ReadEveryMenuSlot puts MENGN first, so it
// passes 1.
MenuSlot slotOf(const QStringList& r, qsizetype from)
{
    return {r[from], r[from + 1], r[from + 2], r[from + 3]};
}

} // namespace

MenuNotice& MenuChanges()
{
    // A function-local static: made on the first call, then the same object for every caller.
    static MenuNotice notice;
    return notice;
}

QVector<Category> ReadCategories(const QString& systemFile)
{
    db::Database system(systemFile, db::Mode::ReadOnly);
    return readCategories(system, kCategoriesByKey);
}

QVector<Category> ReadCategoriesInButtonOrder(const QString& systemFile)
{
    db::Database system(systemFile, db::Mode::ReadOnly);
    return ReadCategoriesInButtonOrder(system);
}

QVector<Category> ReadCategoriesInButtonOrder(db::Database& system)
{
    return readCategories(system, kCategoriesInButtonOrder);
}

QVector<MenuSlot> ReadMenuSlots(const QString& systemFile, qint64 categoryNo, db::Wait wait)
{
    QVector<MenuSlot> out;
    for (const QStringList& r :
         ReadFieldTexts(systemFile, "SELECT * FROM MENU WHERE MENGN = ? ORDER BY MENID", kSlotFields, {categoryNo}, wait))
        out.append(slotOf(r, 0));
    return out;
}

QMap<qint64, QVector<MenuSlot>> ReadEveryMenuSlot(db::Database& system)
{
    QMap<qint64, QVector<MenuSlot>> out;
    const QVector<QStringList> rows = ReadFieldTexts(
        system, "SELECT * FROM MENU WHERE typeof(MENGN) = 'integer' ORDER BY MENGN, MENID", QStringList{"MENGN"} + kSlotFields);
    for (const QStringList& r : rows)
        out[r[0].toLongLong()].append(slotOf(r, 1));
    return out;
}

QVector<Modifier> ReadModifiers(const QString& systemFile)
{
    db::Database system(systemFile, db::Mode::ReadOnly);
    return ReadModifiers(system);
}

QVector<Modifier> ReadModifiers(db::Database& system)
{
    QVector<Modifier> out;
    for (const QStringList& r : ReadFieldTexts(system, "SELECT * FROM MESGROUP ORDER BY MESID", {"MESID", "MESNAM", "MESCOL"}))
        out.append({r[0], r[1], r[2]});
    return out;
}

void SaveCategories(const QString& systemFile, const QVector<CategoryEntry>& entries)
{
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction t(d);
    for (const CategoryEntry& e : entries)
        ExecOne(d, "UPDATE MENUGROUP SET MEGNAM = ?, MEGCH = ? WHERE MEGID = ?", {e.name, e.kind, e.id},
                "menu category " + QString::number(e.id));
    t.commit();
}

void SaveMenuSlots(const QString& systemFile, const QVector<SlotEntry>& entries)
{
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction t(d);
    for (const SlotEntry& e : entries)
        ExecOne(d, "UPDATE MENU SET MENNAM = ?, MENGRO = ?, MENMON = ?, MENORD = ?, MENCOL = ? WHERE MENID = ?",
                {e.name, e.categoryName, e.price, e.order, e.colour, e.id}, "menu " + QString::number(e.id));
    t.commit();
    // Emitted only after the commit; a failing update throws before this line, so nothing is
    // announced.
    emit MenuChanges().slotsSaved(systemFile);
}

bool SplitsOrderDetail(const QString& name)
{
    // Example: "A/B" and "A*2" give true, "AB" gives false.
    return name.contains(u'/') || name.contains(u'*');
}

void SaveModifier(const QString& systemFile, qint64 id, const QString& name, qint64 colour)
{
    // Each save also resets MESORD to 0 for the row.
    updateRow(systemFile, "UPDATE MESGROUP SET MESNAM = ?, MESCOL = ?, MESORD = 0 WHERE MESID = ?",
              {name, colour, id}, "modifier " + QString::number(id));
}

} // namespace menus
