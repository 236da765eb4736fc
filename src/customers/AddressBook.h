// The address master MAILNO (MAIL.dat) walked level by level, the address
// composed from the chosen parts, and the building list BILLMENU (BILL.dat)
// filed under composed addresses: what the address picker, the building
// picker and the address and building registration share; and the
// prefecture list KEN and the city list SIKU (MAIL.dat) the area settings
// keep. Every value reaches SQL as a bound parameter; failures throw
// db::Error, and a write that fails has written nothing.
//
// The master holds every deliverable address in five levels: 1 city or
// ward, 2 town, 3 chome, 4 banchi, 5 go. A level lists the distinct values
// below the parts chosen above it, in ascending order; a city or town that
// is blank is never listed, and a number part whose number is 0 (empty, 0,
// or not starting with a digit) is listed only where the caller asks.
#pragma once

#include <QString>
#include <QVector>

namespace addressbook {

// AddressLevel: which part of an address a level lists.
enum AddressLevel { NoLevel = 0, CityLevel = 1, TownLevel, ChomeLevel, BanchiLevel, GoLevel };

// The parts chosen so far; a level reads those above it.
struct ChosenParts {
    QString city, town, chome, banchi;
};

// One listed value of a level and the number of master rows carrying it.
struct LevelValue {
    QString value;
    QString count;
};

// The values of level 1..5 below the chosen parts. listZeroNumbers also
// lists the number parts whose number is 0. Throws db::Error.
QVector<LevelValue> ListLevel(const QString& mailFile, int level, const ChosenParts& chosen,
                              bool listZeroNumbers = false);

// The number formed by a number part's leading digits; 0 when none.
qint64 NumberPart(const QString& text);

// The address composed after a choice of v at level 1..5: city and town and
// the chome written together, then the banchi after "-" (no "-" when the
// chome ends in "目"), then "-" and the go.
QString ComposeAddress(int level, const ChosenParts& chosen, const QString& v);

// The five parts of an address row as typed: city and town are stored
// trimmed of blanks, the number parts as the number of their leading digits
// (empty is 0).
struct AddressParts {
    QString city, town, chome, banchi, go;
};

// Adds one address row; the database numbers it.
void AddAddress(const QString& mailFile, const AddressParts& parts);

// Deletes the address rows whose city equals parts.city and whose other
// parts equal each part that is not empty, in one transaction; gives the
// number deleted.
int DeleteAddresses(const QString& mailFile, const AddressParts& parts);

// One building of the list.
struct Building {
    QString name; // BMAN, as stored
    QString memo; // BMEM, as stored
    qint64 id = 0; // BID
};

// The buildings filed under addresses that begin with address (trimmed of
// blanks; compared literally, character for character), by name; blank
// names are left out. An empty address lists every building. Throws
// db::Error.
QVector<Building> ListBuildings(const QString& billFile, const QString& address);

// Files a building under an address with the next key, read and used in
// one write transaction; returns the key. Throws db::Error.
qint64 AddBuilding(const QString& billFile, const QString& address, const QString& name, const QString& memo);

// Rewrites the name and memo of a building; false when it no longer exists.
bool UpdateBuilding(const QString& billFile, qint64 id, const QString& name, const QString& memo);

// Deletes a building; false when it no longer exists.
bool DeleteBuilding(const QString& billFile, qint64 id);

// One row of the prefecture list or of a prefecture's city list, every
// field as FieldText gives it.
struct AreaRow {
    QString id;    // KENID / ID
    QString name;  // KENNAM / YUUSIKU
    QString order; // KENORD / YORD, the display order
};

// The prefectures from key 1 on, by display order, then key.
QVector<AreaRow> ListPrefectures(const QString& mailFile);

// The cities filed under a prefecture name (compared exactly), by display
// order, then key.
QVector<AreaRow> ListCities(const QString& mailFile, const QString& prefecture);

// Adds a prefecture with the name as given; the database numbers it.
void AddPrefecture(const QString& mailFile, const QString& name, qint64 order);

// Rewrites the name and order of a prefecture (its cities keep the name
// they are filed under); false when it no longer exists.
bool UpdatePrefecture(const QString& mailFile, qint64 id, const QString& name, qint64 order);

// Whether a prefecture of that key is stored.
bool PrefectureExists(const QString& mailFile, qint64 id);

// Deletes a prefecture (its cities stay); false when it no longer exists.
bool DeletePrefecture(const QString& mailFile, qint64 id);

// Sets the display order of a city; false when it no longer exists.
bool SetCityOrder(const QString& mailFile, qint64 id, qint64 order);

} // namespace addressbook
