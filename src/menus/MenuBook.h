// The menu and modifier registration of SYSTEM.dat as their screens read and
// write it: the five menu categories (MENUGROUP), the 25 item slots of each
// category (MENU), and the ten order-line modifiers (MESGROUP). The screens
// rewrite fields of rows the installation made; nothing here adds or removes
// a row.
//
// Rows are read as the screens show them (every field as FieldText gives
// it). Every outside value is a bound parameter; every failure throws
// db::Error (or std::exception from the engine layer), and a write that
// fails has written nothing.
#pragma once

#include "platform/db.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

namespace menus {

// Tells the saves of the item slots this program made, once stored
// (slotsSaved with the file saved to), so that a board on screen follows
// them. A save on another counter sharing the data folder is not told.
class MenuNotice : public QObject {
    Q_OBJECT
signals:
    void slotsSaved(const QString& systemFile);
};
MenuNotice& MenuChanges();

struct Category {
    QString id;   // MEGID
    QString name; // MEGNAM
    QString kind; // MEGCH: 1 noodles, 2 topping, else 0
};
struct MenuSlot {
    QString id;     // MENID
    QString name;   // MENNAM
    QString colour; // MENCOL, the button's colour number; empty when none
    QString price;  // MENMON
};
struct Modifier {
    QString id;     // MESID
    QString name;   // MESNAM
    QString colour; // MESCOL, the button's colour number; empty when none
};

// Each read opens the file for itself, or reads on a connection the caller
// has open on it (inside a read transaction of its own, say).

// The categories of key 1 and up, by key.
QVector<Category> ReadCategories(const QString& systemFile);
// The same categories in the order of the order screen's buttons (MEGORD).
QVector<Category> ReadCategoriesInButtonOrder(const QString& systemFile);
QVector<Category> ReadCategoriesInButtonOrder(db::Database& system);
// The item slots of one category number, by key: slot k is the k-th row.
// With db::Wait::No a file another program holds is not waited for: the
// read throws at once (db::isBusy).
QVector<MenuSlot> ReadMenuSlots(const QString& systemFile, qint64 categoryNo, db::Wait wait = db::Wait::Yes);
// The item slots of every category number, each as ReadMenuSlots gives
// them, in one read; a category number with no slot has no entry.
QMap<qint64, QVector<MenuSlot>> ReadEveryMenuSlot(db::Database& system);
// Every modifier, by key.
QVector<Modifier> ReadModifiers(const QString& systemFile);
QVector<Modifier> ReadModifiers(db::Database& system);

// What one category is saved with.
struct CategoryEntry {
    qint64 id = 0; // MEGID
    QString name;  // MEGNAM
    int kind = 0;  // MEGCH
};
// Rewrites the categories given (name and kind), all in one transaction:
// either every one is stored or none is.
void SaveCategories(const QString& systemFile, const QVector<CategoryEntry>& entries);

// What one item slot is saved with.
struct SlotEntry {
    qint64 id = 0;        // MENID
    QString name;         // MENNAM
    QString categoryName; // MENGRO, the category's caption at the save
    qint64 price = 0;     // MENMON, whole yen
    int order = 0;        // MENORD, the slot 0-24
    qint64 colour = 0;    // MENCOL
};
// Rewrites the item slots given, all in one transaction: either every one
// is stored or none is. Once stored, MenuChanges() tells it.
void SaveMenuSlots(const QString& systemFile, const QVector<SlotEntry>& entries);

// Whether a name holds "/" or "*", the characters that separate the lines of
// an order's detail: an item or modifier so named would come back as
// several lines, and is not saved.
bool SplitsOrderDetail(const QString& name);

// Rewrites a modifier's name and colour; its order is written as 0.
void SaveModifier(const QString& systemFile, qint64 id, const QString& name, qint64 colour);

// Each save throws (nothing written) when one of its rows is no longer
// stored.

} // namespace menus
