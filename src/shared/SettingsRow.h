// The settings store: the settings row (row 1 of KSET in SYSTEM.dat) and the
// counter's own table of SETPORT.dat (the data folder PATH and the caller-ID
// ports PORTC). The start-up and the settings screens read the row into
// Module1::Settings through the same function, so the program runs on the
// same settings whichever loaded them. Every function throws db::Error on a
// database failure; a write is one statement or one transaction, all or
// nothing.
#pragma once

#include "platform/db.h"
#include "shared/Module1.h"

#include <QVector>
#include <array>
#include <optional>

namespace settingsrow {

// ---- the settings row

// The settings row of an open SYSTEM.dat, updatable; EOF when there is none.
db::Recordset OpenSettingsRow(db::Database& system);

// Reads the current row into settings. The texts and numbers are read first
// (numbers leniently: their leading number, 0 when there is none), then the
// switches KR14T, KR16T, KR12T, KSYU, KTOT and KPO, which must hold numbers:
// an empty or other value throws db::Error, with every field before it
// already set. The opening hour is KTSE's hour, 9 when KTSE is empty; an
// hour that is no whole number from 0 to 23 is none. With openTimeStored,
// also whether KTSE holds a time at all (set together with the opening
// hour): the settings screen shows no hour where nobody chose one.
void ReadSettingsRow(const db::Recordset& row, Module1::Settings& settings, bool* openTimeStored = nullptr);
// Reads the settings row of an open SYSTEM.dat into settings as above;
// false, with settings untouched, when there is no row.
bool ReadSettings(db::Database& system, Module1::Settings& settings, bool* openTimeStored = nullptr);
// The same on the SYSTEM.dat file, opened read-only.
bool ReadSettings(const QString& systemFile, Module1::Settings& settings, bool* openTimeStored = nullptr);

// What the settings screen stores in the row. Numbers are stored as whole
// numbers when they are whole, else as they are.
struct SettingsEdit {
    double pointRate = 0;              // KPOINT
    int slipSlot = 0;                  // KSYU: 0 or 1
    int salesMail = 0;                 // KTOT: 0 or 1
    std::array<QString, 3> adminMail;  // K1-K3
    QString openTime, closeTime;       // KTSE, KTSE1: "H:00:00"
    std::array<QString, 10> receipt;   // KR1-KR10: logo, title, five header and three footer lines
    double taxRate = 0;                // KR11T
    QString slipCopies;                // KR13T, as chosen ("" when none is)
    double defaultGuests = 0;          // KRAI
    bool printOnCommit = false;        // KR12T
    bool changeTable = false;          // KR14T
    bool pointsOnReceipt = false;      // KR16T
    // Pairs of the screen: none when neither of the pair is chosen, which
    // leaves the stored field as it is.
    std::optional<bool> pointRoundUp;       // KPOINT1
    std::optional<bool> askCustomer;        // KPO
    std::optional<bool> birthdayPointsOn;   // KBIR, with KBIRP
    double birthdayPoints = 0;              // KBIRP
};
// Writes the edit over the settings row of the SYSTEM.dat file in one
// statement. Throws db::Error when there is no row.
void WriteSettings(const QString& systemFile, const SettingsEdit& edit);
// Writes KPAS, the administrator password as adminpassword::Stored makes it.
// Throws db::Error when there is no row.
void WriteAdminPassword(const QString& systemFile, const QString& stored);

// ---- the counter's data folder and caller-ID ports (SETPORT.dat)

// The stored data folder (PATH of row 1); "" when it is empty or there is no row.
QString ReadDataPath(db::Database& counter);
QString ReadDataPath(const QString& counterFile);
// Stores the data folder in row 1. Throws db::Error when there is no row.
void WriteDataPath(const QString& counterFile, const QString& folder);

// A caller-ID port in use: its number (ID) and the model of the device on it.
struct Port {
    qint64 number = 0;
    QString model;
    bool operator==(const Port&) const = default;
};
// The ports in use (CH = 1) in the table's order. An ID that is no whole
// number throws db::Error.
QVector<Port> ReadPorts(db::Database& counter);
QVector<Port> ReadPorts(const QString& counterFile);
// The sixteen ports: models[i] is the model on port i + 1, "" for a port not
// in use. Written in one transaction. Throws db::Error when a port's row is
// missing.
constexpr int kPortCount = 16;
void WritePorts(const QString& counterFile, const std::array<QString, kPortCount>& models);

} // namespace settingsrow
