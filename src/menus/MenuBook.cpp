#include "menus/MenuBook.h"

#include "menus/StoredRows.h"

namespace menus {

namespace {

// Rewrites the one row a save names, in a write of its own.
void updateRow(const QString& systemFile, const QString& sql, const db::Params& params, const QString& what)
{
    db::Database d(systemFile, db::Mode::Shared);
    ExecOne(d, sql, params, what);
}

QVector<Category> readCategories(const QString& systemFile, const QString& sql)
{
    QVector<Category> out;
    for (const QStringList& r : ReadFieldTexts(systemFile, sql, {"MEGID", "MEGNAM", "MEGCH"}))
        out.append({r[0], r[1], r[2]});
    return out;
}

} // namespace

MenuNotice& MenuChanges()
{
    static MenuNotice notice;
    return notice;
}

QVector<Category> ReadCategories(const QString& systemFile)
{
    return readCategories(systemFile, "SELECT * FROM MENUGROUP WHERE MEGID >= 1 ORDER BY MEGID");
}

QVector<Category> ReadCategoriesInButtonOrder(const QString& systemFile)
{
    return readCategories(systemFile, "SELECT * FROM MENUGROUP WHERE MEGID >= 1 ORDER BY MEGORD");
}

QVector<MenuSlot> ReadMenuSlots(const QString& systemFile, qint64 categoryNo, db::Wait wait)
{
    QVector<MenuSlot> out;
    for (const QStringList& r : ReadFieldTexts(systemFile, "SELECT * FROM MENU WHERE MENGN = ? ORDER BY MENID",
                                               {"MENID", "MENNAM", "MENCOL", "MENMON"}, {categoryNo}, wait))
        out.append({r[0], r[1], r[2], r[3]});
    return out;
}

QVector<Modifier> ReadModifiers(const QString& systemFile)
{
    QVector<Modifier> out;
    for (const QStringList& r : ReadFieldTexts(systemFile, "SELECT * FROM MESGROUP ORDER BY MESID", {"MESID", "MESNAM", "MESCOL"}))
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
    emit MenuChanges().slotsSaved(systemFile);
}

bool SplitsOrderDetail(const QString& name)
{
    return name.contains(u'/') || name.contains(u'*');
}

void SaveModifier(const QString& systemFile, qint64 id, const QString& name, qint64 colour)
{
    updateRow(systemFile, "UPDATE MESGROUP SET MESNAM = ?, MESCOL = ?, MESORD = 0 WHERE MESID = ?",
              {name, colour, id}, "modifier " + QString::number(id));
}

} // namespace menus
