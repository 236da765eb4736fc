// The material stock book and the material cost of a period, without
// widgets.
//
// The stock book keeps a stock figure per material (MENUSTOCK.STST). A data
// load takes the stock stored at the last update, the material use of the
// orders placed since then (recipes::Expand over the menus ordered), and
// gives the remaining stock; a confirmation stores remaining stock plus the
// replenishment typed for each material and moves the last update (the one
// MDAY row of SYSTEM.dat) on to the moment of the load, so every order
// line is counted in exactly one stock period.
//
// Every function that reads opens its file read-only for its one query;
// every write runs in one transaction. Failures are thrown as db::Error.
#pragma once

#include "menus/RecipeExpansion.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace db {
class Database;
}

namespace stockbook {

// The last confirmed stock update (MDAY row 1): the day, and the time of the
// data load the confirmation was based on. An empty day: no update yet. An
// empty time (a row from before times were kept): the whole day belongs to
// the next period.
struct LastUpdate {
    QString day;  // "yyyy/MM/dd" or ""
    QString time; // "HH:mm:ss" or ""
};
// Reads MDAY row 1; nothing when the row is missing.
std::optional<LastUpdate> ReadLastUpdate(const QString& systemFile);

// The stock period of a data load: the order lines after the last update up
// to and including the moment of the load. Without a last update day there
// is no period and MenuTotalsSince throws.
struct StockPeriod {
    LastUpdate since;
    QDateTime until;
};

// One menu text ordered in a period: the quantity of its lines and their
// amount, each line's quantity times its unit price (ORDNU x ORDMON).
struct MenuCount {
    QString menu;
    double quantity = 0;
    double amount = 0;
};
// Menus ordered on the days from..to, both included, by menu text.
QVector<MenuCount> MenuTotals(const QString& useFile, const QDate& from, const QDate& to);
// Menus ordered in the stock period.
QVector<MenuCount> MenuTotalsSince(const QString& useFile, const StockPeriod& period);

// The ordered menus as the recipe expansion takes them: the quantity as a
// whole number (half to even).
QVector<recipes::OrderedMenu> OrderedMenus(const QVector<MenuCount>& counts);

// One material of MENUSTOCK, every field as text except the stock.
struct Material {
    QString id;    // STID
    QString group; // STGR
    QString name;  // STNAM
    double stock = 0; // STST, 0 when empty
    QString unit;  // STUN
    QString purchaseQuantity; // STAM
    QString purchasePrice;    // STMON
};
// The material use of a set of ordered menus, read against the recipe lines
// of SYSTEM.dat (an amount that is no number throws), and every material in
// key order, both read as SYSTEM.dat was at one moment.
struct MaterialUsage {
    recipes::Expansion use;
    QVector<Material> materials;
};
MaterialUsage ReadMaterialUsage(const QString& systemFile, const QVector<MenuCount>& counts);

// Remaining stock: stock minus use; may be negative or fractional.
double Remaining(double stock, qint64 used);

// The cost of a use at the purchase price of a purchase unit quantity:
// used x (price / quantity), to 15 significant digits, rounded half to
// even. Nothing when the price or the quantity is no number or the
// quantity is 0.
std::optional<qint64> Cost(qint64 used, const QString& purchasePrice, const QString& purchaseQuantity);

// A replenishment as staff type it: the number it begins with, a negative
// one lowering the stock ("10", "1,200", "１０", "2.5", "-3", "－３"; "10玉"
// is 10); nothing for a text that begins with no number ("", "abc", "玉10")
// or with one beyond any stock.
std::optional<double> Replenishment(const QString& typed);
// A stock figure to store: the leading number of the remaining stock and
// the replenishment as typed, added; nothing when the replenishment is no
// replenishment.
std::optional<double> NewStockFigure(const QString& remainingText, const QString& replenishmentText);

// Stores the new stock of each material (by STID; a material deleted
// meanwhile is skipped) and moves the last update on to the load moment, in
// one transaction: either everything is written or nothing. since is the
// last update the load counted from: when another list was confirmed after
// it (another counter, the other stock screen), nothing is written and the
// result is false, for the list's figures are no longer the stock's. Throws
// when the MDAY row is missing.
struct NewStock {
    qint64 id = 0;
    double stock = 0;
};
bool ConfirmReplenishment(const QString& systemFile, const QVector<NewStock>& stocks, const LastUpdate& since,
                          const QDateTime& loadMoment);

// Writes a material's purchase unit quantity, price and unit in one
// transaction. The quantity and price must be numbers (grouping commas
// allowed; throws db::Error otherwise, nothing written). Gives false when
// the material no longer exists.
bool CorrectPurchaseInfo(const QString& systemFile, qint64 id, const QString& quantity, const QString& price,
                         const QString& unit);

// Adds the MDAY table with its one row to a SYSTEM.dat made before it
// existed, and its time column MTIME to one made before that was kept;
// does nothing when both are there.
void EnsureStockDateTable(db::Database& system);

} // namespace stockbook
