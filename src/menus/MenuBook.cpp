#include "menus/MenuBook.h"

#include "platform/db.h"
#include "shared/Module1.h"

using Module1::FieldText;

namespace menus {

namespace {

// Rewrites the one row a save names, in a write of its own.
void updateRow(const QString& systemFile, const QString& sql, const db::Params& params, const QString& what)
{
    db::Database d(systemFile, db::Mode::Shared);
    if (d.exec(sql, params) != 1)
        throw db::Error(what + " is no longer stored");
}

} // namespace

QVector<Category> ReadCategories(const QString& systemFile)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM MENUGROUP WHERE MEGID >= 1 ORDER BY MEGID");
    QVector<Category> out;
    for (; !rs.EOF_(); rs.MoveNext())
        out.append({FieldText(rs, "MEGID"), FieldText(rs, "MEGNAM"), FieldText(rs, "MEGCH")});
    return out;
}

QVector<MenuSlot> ReadMenuSlots(const QString& systemFile, qint64 categoryNo)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM MENU WHERE MENGN = ? ORDER BY MENID", {categoryNo});
    QVector<MenuSlot> out;
    for (; !rs.EOF_(); rs.MoveNext())
        out.append({FieldText(rs, "MENID"), FieldText(rs, "MENNAM"), FieldText(rs, "MENCOL"), FieldText(rs, "MENMON")});
    return out;
}

QVector<Modifier> ReadModifiers(const QString& systemFile)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    db::Recordset rs(d, "SELECT * FROM MESGROUP ORDER BY MESID");
    QVector<Modifier> out;
    for (; !rs.EOF_(); rs.MoveNext())
        out.append({FieldText(rs, "MESID"), FieldText(rs, "MESNAM"), FieldText(rs, "MESCOL")});
    return out;
}

void SaveCategory(const QString& systemFile, qint64 id, const QString& name, int kind)
{
    updateRow(systemFile, "UPDATE MENUGROUP SET MEGNAM = ?, MEGCH = ? WHERE MEGID = ?", {name, kind, id},
              "menu category " + QString::number(id));
}

void SaveMenuSlot(const QString& systemFile, const SlotEntry& e)
{
    updateRow(systemFile, "UPDATE MENU SET MENNAM = ?, MENGRO = ?, MENMON = ?, MENORD = ?, MENCOL = ? WHERE MENID = ?",
              {e.name, e.categoryName, e.price, e.order, e.colour, e.id}, "menu " + QString::number(e.id));
}

void SaveModifier(const QString& systemFile, qint64 id, const QString& name, qint64 colour)
{
    updateRow(systemFile, "UPDATE MESGROUP SET MESNAM = ?, MESCOL = ?, MESORD = 0 WHERE MESID = ?",
              {name, colour, id}, "modifier " + QString::number(id));
}

} // namespace menus
