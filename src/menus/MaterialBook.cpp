/*
 * Reads the material groups, materials, menu categories, menus and recipe lines of the system file
 * as rows of field texts, and writes materials, groups and recipe lines back. Each function opens
 * its own connection for its one call. A save that touches several rows runs in one write
 * transaction committed only after its last statement, so a failing statement leaves nothing
 * written. Updates of a named row go through ExecOne, which throws when that row is gone, and that
 * throw aborts the whole save.
 */
#include "menus/MaterialBook.h"

#include "menus/StoredRows.h"

namespace menus {

namespace {

// The column names in where and order are spliced into the SQL text and only key is bound, so
// callers pass fixed column names; the five fields land in RecipeRow in the order listed.
QVector<RecipeRow> readRecipeRows(const QString& systemFile, const QString& where, const QString& order,
                                  const QString& key)
{
    QVector<RecipeRow> out;
    for (const QStringList& r : ReadFieldTexts(systemFile, "SELECT * FROM MENUMAT WHERE " + where + " = ? ORDER BY " + order,
                                               {"MMID", "MMMENU", "MMNAM", "MMAM", "MMUN"}, {key}))
        out.append({r[0], r[1], r[2], r[3], r[4]});
    return out;
}

} // namespace

QVector<MaterialGroup> ReadMaterialGroups(const QString& systemFile)
{
    QVector<MaterialGroup> out;
    // Ordering by name, then by key, keeps two groups of the same name in a stable order.
    for (const QStringList& r : ReadFieldTexts(systemFile, "SELECT * FROM MATGROUP ORDER BY MATNAM, MATID", {"MATID", "MATNAM"}))
        out.append({r[0], r[1]});
    return out;
}

QVector<Material> ReadMaterials(const QString& systemFile)
{
    QVector<Material> out;
    for (const QStringList& r : ReadFieldTexts(systemFile, "SELECT * FROM MENUSTOCK ORDER BY STID",
                                               {"STID", "STNAM", "STGN", "STAM", "STMON", "STUN"}))
        out.append({r[0], r[1], r[2], r[3], r[4], r[5]});
    return out;
}

QVector<MenuCategory> ReadMenuCategories(const QString& systemFile)
{
    QVector<MenuCategory> out;
    for (const QStringList& r : ReadFieldTexts(systemFile, "SELECT * FROM MENUGROUP ORDER BY MEGID",
                                               {"MEGID", "MEGNAM", "MEGORD", "MEGCH"}))
        out.append({r[0], r[1], r[2], r[3]});
    return out;
}

QVector<MenuItem> ReadMenus(const QString& systemFile)
{
    QVector<MenuItem> out;
    for (const QStringList& r : ReadFieldTexts(systemFile, "SELECT * FROM MENU ORDER BY MENID",
                                               {"MENID", "MENNAM", "MENGRO", "MENMON", "MENGN"}))
        out.append({r[0], r[1], r[2], r[3], r[4]});
    return out;
}

QVector<RecipeRow> ReadRecipe(const QString& systemFile, const QString& menu)
{
    return readRecipeRows(systemFile, "MMMENU", "MMNAM, MMID", menu);
}

QVector<RecipeRow> ReadRecipesUsing(const QString& systemFile, const QString& material)
{
    return readRecipeRows(systemFile, "MMNAM", "MMMENU, MMID", material);
}

bool StoresOver(const MaterialEntry& e)
{
    // Example: groupId 2 with materialId 0 is not stored over, so the material is added to group 2
    // as a new row.
    return e.groupId >= 1 && e.materialId >= 1;
}

qint64 SaveMaterial(const QString& systemFile, const MaterialEntry& e)
{
    const bool over = StoresOver(e);
    // Starts as the entry's group and is replaced by the key of a newly inserted group, so the
    // material insert below files the material under the group just made.
    qint64 groupId = e.groupId;
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction t(d);
    if (e.writeGroup) {
        if (over) {
            ExecOne(d, "UPDATE MATGROUP SET MATNAM = ? WHERE MATID = ?", {e.groupName, groupId},
                    "material group " + QString::number(groupId));
        } else {
            // The key is the engine's, given inside this transaction.
            d.exec("INSERT INTO MATGROUP (MATNAM) VALUES (?)", {e.groupName});
            // When writeGroup is false this line is skipped and groupId stays e.groupId; the
            // material then goes into that group.
            groupId = d.scalar("SELECT last_insert_rowid()").toLongLong();
        }
    }
    if (e.writeMaterial) {
        const db::Params values = {e.materialName, groupId, e.purchaseUnit, e.purchasePrice, e.displayUnit};
        // Stored over, materialId is appended after the five values so it binds to WHERE STID.
        if (over)
            ExecOne(d, "UPDATE MENUSTOCK SET STNAM = ?, STGN = ?, STAM = ?, STMON = ?, STUN = ? WHERE STID = ?",
                    values + db::Params{e.materialId}, "material " + QString::number(e.materialId));
        else
            d.exec("INSERT INTO MENUSTOCK (STNAM, STGN, STAM, STMON, STUN) VALUES (?, ?, ?, ?, ?)", values);
    }
    // Reached only when every statement above succeeded; the returned key tells the caller which
    // group to select again.
    t.commit();
    return groupId;
}

bool DeleteMaterial(const QString& systemFile, qint64 materialId)
{
    db::Database d(systemFile, db::Mode::Shared);
    // A single statement needs no transaction; a count of zero means the material was already
    // gone.
    return d.exec("DELETE FROM MENUSTOCK WHERE STID = ?", {materialId}) > 0;
}

bool DeleteGroup(const QString& systemFile, qint64 groupId)
{
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction t(d);
    // The result is taken from the group delete alone; the next line removes the group's materials
    // even when the group row was missing.
    const bool found = d.exec("DELETE FROM MATGROUP WHERE MATID = ?", {groupId}) > 0;
    d.exec("DELETE FROM MENUSTOCK WHERE STGN = ?", {groupId});
    t.commit();
    return found;
}

void SaveRecipe(const QString& systemFile, const QString& menu, const QVector<NewRecipeLine>& added,
                const QVector<QuantityChange>& changed)
{
    db::Database d(systemFile, db::Mode::Shared);
    db::Transaction t(d);
    // The unit is bound first to match the column list, which starts with MMUN.
    for (const NewRecipeLine& l : added)
        d.exec("INSERT INTO MENUMAT (MMUN, MMMENU, MMNAM, MMAM) VALUES (?, ?, ?, ?)",
               {l.unit, menu, l.material, l.quantity});
    // Changes run after the additions, so a missing line throws after lines were inserted, and the
    // uncommitted transaction keeps those inserts from being stored.
    for (const QuantityChange& c : changed)
        ExecOne(d, "UPDATE MENUMAT SET MMAM = ? WHERE MMID = ?", {c.quantity, c.id},
                "recipe line " + QString::number(c.id));
    t.commit();
}

bool RecipeLineExists(const QString& systemFile, qint64 id)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return d.scalar("SELECT MMID FROM MENUMAT WHERE MMID = ?", {id}).isValid();
}

bool DeleteRecipeLine(const QString& systemFile, qint64 id)
{
    db::Database d(systemFile, db::Mode::Shared);
    return d.exec("DELETE FROM MENUMAT WHERE MMID = ?", {id}) > 0;
}

} // namespace menus
