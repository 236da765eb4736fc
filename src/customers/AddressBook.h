// The address master MAILNO (MAIL.dat) as the address picker walks it, and
// the building list BILLMENU (BILL.dat) as the building picker reads and
// adds to it.
//
// The master holds every deliverable address in five levels: 1 city or
// ward, 2 town, 3 chome, 4 banchi, 5 go. A level lists the distinct values
// below the parts chosen above it, in ascending order; a city or town that
// is blank, and a number part whose number is 0 (empty, 0, or not starting
// with a digit), is never listed.
#pragma once

#include <QString>
#include <QVector>

namespace addressbook {

// The parts chosen so far; a level reads those above it.
struct ChosenParts {
    QString city, town, chome, banchi;
};

// One listed value of a level and the number of master rows carrying it.
struct LevelValue {
    QString value;
    QString count;
};

// The values of level 1..5 below the chosen parts. Throws db::Error.
QVector<LevelValue> ListLevel(const QString& mailFile, int level, const ChosenParts& chosen);

// The number formed by a number part's leading digits; 0 when none.
qint64 NumberPart(const QString& text);

// The address composed after a choice of v at level 1..5: city and town and
// the chome written together, then the banchi after "-" (no "-" when the
// chome ends in "目"), then "-" and the go.
QString ComposeAddress(int level, const ChosenParts& chosen, const QString& v);

// One building of the list.
struct Building {
    QString name; // BMAN, as stored
    QString memo; // BMEM, as stored
};

// The buildings filed under addresses that begin with address (trimmed of
// blanks; compared literally, character for character), by name; blank
// names are left out. An empty address lists every building. Throws
// db::Error.
QVector<Building> ListBuildings(const QString& billFile, const QString& address);

// Files a building under an address with the next key, read and used in
// one write transaction; returns the key. Throws db::Error.
qint64 AddBuilding(const QString& billFile, const QString& address, const QString& name, const QString& memo);

} // namespace addressbook
