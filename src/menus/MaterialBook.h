// The materials and recipes of SYSTEM.dat as the materials screen reads and
// writes them: the material groups (MATGROUP), the materials with their
// purchase unit, price and display unit (MENUSTOCK), the recipe lines
// (MENUMAT), and the menu categories and menus (MENUGROUP, MENU) the recipe
// tree is built from.
//
// Rows are read as the screen shows them (every field as FieldText gives
// it). Every outside value is a bound parameter; every failure throws
// db::Error (or std::exception from the engine layer), and a write that
// fails has written nothing.
#pragma once

#include <QString>
#include <QVector>

namespace menus {

struct MaterialGroup {
    QString id;   // MATID
    QString name; // MATNAM
};
struct Material {
    QString id;      // STID
    QString name;    // STNAM
    QString groupId; // STGN
    QString amount;  // STAM, purchase unit quantity
    QString price;   // STMON, purchase price
    QString unit;    // STUN, display unit
};
struct MenuCategory {
    QString id;    // MEGID
    QString name;  // MEGNAM
    QString order; // MEGORD
    QString kind;  // MEGCH
};
struct MenuItem {
    QString id;      // MENID
    QString name;    // MENNAM
    QString group;   // MENGRO
    QString price;   // MENMON
    QString groupNo; // MENGN
};
// One stored recipe line.
struct RecipeRow {
    QString id;       // MMID
    QString menu;     // MMMENU
    QString material; // MMNAM
    QString amount;   // MMAM
    QString unit;     // MMUN
};

// Groups by name (then key); materials, menu categories and menus by key.
QVector<MaterialGroup> ReadMaterialGroups(const QString& systemFile);
QVector<Material> ReadMaterials(const QString& systemFile);
QVector<MenuCategory> ReadMenuCategories(const QString& systemFile);
QVector<MenuItem> ReadMenus(const QString& systemFile);
// The recipe lines of one menu text, by material name (then key).
QVector<RecipeRow> ReadRecipe(const QString& systemFile, const QString& menu);
// The recipe lines that use one material, by menu text (then key).
QVector<RecipeRow> ReadRecipesUsing(const QString& systemFile, const QString& material);

// What the entry fields of the materials screen register. A material of a
// group (materialId and groupId both from 1) is stored over: a changed
// group name renames its group, the material is written in place. Anything
// else is new: a changed group name makes a new group (the material goes
// into it), the material is added to groupId.
struct MaterialEntry {
    qint64 groupId = 0;
    qint64 materialId = 0;
    bool writeGroup = false;    // the group name differs from the stored one
    QString groupName;
    bool writeMaterial = false; // a material field differs from the stored one
    QString materialName;
    double purchaseUnit = 0;    // STAM
    double purchasePrice = 0;   // STMON
    QString displayUnit;        // STUN
};
// Whether an entry is stored over an existing material.
bool StoresOver(const MaterialEntry& e);
// Writes the entry in one write transaction; gives the key of the group the
// entry went into. Throws (nothing written) when a row stored over is gone.
qint64 SaveMaterial(const QString& systemFile, const MaterialEntry& e);
// Removes a material; false when it was already gone.
bool DeleteMaterial(const QString& systemFile, qint64 materialId);
// Removes a group and every material of it in one write transaction; false
// when the group row was already gone (its materials are removed anyway).
bool DeleteGroup(const QString& systemFile, qint64 groupId);

// A recipe line to add to a menu.
struct NewRecipeLine {
    QString material;
    double quantity = 0;
    QString unit;
};
// A changed quantity of a stored recipe line.
struct QuantityChange {
    qint64 id = 0;
    double quantity = 0;
};
// Adds lines to the recipe of menu and sets changed quantities, all in one
// write transaction. Throws (nothing written) when a changed line is gone.
void SaveRecipe(const QString& systemFile, const QString& menu, const QVector<NewRecipeLine>& added,
                const QVector<QuantityChange>& changed);
// Whether a recipe line of that key is stored.
bool RecipeLineExists(const QString& systemFile, qint64 id);
// Removes a recipe line; false when it was already gone.
bool DeleteRecipeLine(const QString& systemFile, qint64 id);

} // namespace menus
