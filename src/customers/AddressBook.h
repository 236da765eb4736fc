// The address master (MAILNO of MAIL.dat) walked level by level, the address
// composed from the chosen parts, and the building list (BILLMENU of
// BILL.dat) filed under composed addresses. Shared by the address screens;
// every value reaches SQL as a bound parameter. Failures throw db::Error.
#pragma once

#include <QString>
#include <QVector>

namespace AddressBook {

// AddressLevel: which part of an address a level lists.
enum Level { NoLevel = 0, CityLevel = 1, TownLevel, ChomeLevel, BanchiLevel, GoLevel };

// The parts chosen above a level: city and town as text, chome and banchi
// as the number texts their buttons show.
struct ChosenParts {
    QString city;
    QString town;
    QString chome;
    QString banchi;
};

struct LevelValue {
    QString value; // as stored, read as text
    qint64 count;  // address rows that carry it
};

// The distinct values of a level under the chosen parts, ascending (numeric
// order for the number parts), without the values that are empty after
// trimming blanks.
QVector<LevelValue> LevelValues(Level level, const ChosenParts& chosen);

// City, town and chome written together, then "-" and the banchi once one
// is chosen, then "-" and the go: 北区本町3-12-5.
QString ComposeAddress(const QString& city, const QString& town, const QString& chome,
                       const QString& banchi = QString(), const QString& go = QString());

// The five parts of an address row as the boxes hold them: city and town
// are stored trimmed, the numbers as the value of their digits (empty is 0).
struct AddressParts {
    QString city;
    QString town;
    QString chome;
    QString banchi;
    QString go;
};

// Adds one address row; the database numbers it.
void AddAddress(const AddressParts& parts);

// Deletes the address rows whose city equals parts.city and whose other
// parts equal every part that is not empty; gives the number deleted.
int DeleteAddresses(const AddressParts& parts);

struct Building {
    qint64 id;
    QString name;
    QString memo;
};

// The buildings filed under an address or any address that begins with it
// (after trimming blanks), by name; rows without a name are left out. The
// empty address gives every building.
QVector<Building> BuildingsUnder(const QString& address);

// Files a new building under an address; the key is the highest plus one,
// taken inside the write, so two stations never make the same key.
qint64 AddBuilding(const QString& address, const QString& name, const QString& memo);

// Rewrites the name and memo of a building; false when it no longer exists.
bool UpdateBuilding(qint64 id, const QString& name, const QString& memo);

// Deletes a building; false when it no longer exists.
bool DeleteBuilding(qint64 id);

} // namespace AddressBook
