// Module1: the program's shared variables and its shared helpers.
// The variables are grouped by what they belong to (the settings, the call,
// the order in progress, the hand-over between forms), so a group is reset
// with one assignment (gCall = {}). They live for the whole run, start empty
// and are never saved. Nothing here needs a widget.
#pragma once

#include "platform/db.h"
#include "shared/Numbers.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace Module1 {

// ---- data folder
inline QString gDataFolder;      // always ends with a separator

// ---- start-up switches and caller-ID ports
// The edition the program runs as: always the first (0), which opens the
// daily report and asks for the staff at a commit.
inline constexpr int kEditionMode = 0;
// Where reports go: always 1, printed directly.
inline constexpr int kReportOutput = 1;

struct StartupSwitches {
    QStringList portModels;   // indexed from 1: "port/model"
    int portModelCount = 0;
    int mailCount = 0;        // notification addresses that are set

    bool operator==(const StartupSwitches&) const = default;
};
inline StartupSwitches gStartup;

// ---- settings: the KSET row, as shared/SettingsRow.h reads it. Empty (and
// the hours none) until a row has been read.
struct Settings {
    int slipSlot = 0;                   // KSYU; the cash screen also marks its slip slot here
    std::optional<bool> salesMailOn;    // KTOT; none when it is neither 0 nor 1
    QString adminPassword;              // KPAS, hashed
    std::array<QString, 3> adminMail;   // K1, K2, K3
    std::optional<int> openHour;        // hour of KTSE, 9 when KTSE is empty; none when it is no hour
    std::optional<int> closeHour;       // hour of KTSE1; none when it is empty or no hour
    QString receiptLogoPath;            // KR1
    QString receiptTitle;               // KR2
    QString receiptHeader1, receiptHeader2, receiptHeader3, receiptHeader4, receiptHeader5; // KR3-KR7
    QString receiptFooter1, receiptFooter2, receiptFooter3;                                 // KR8-KR10
    numbers::Decimal taxRate;           // KR11T, percent
    bool printOnCommit = false;         // KR12T
    int slipCopies = 0;                 // KR13T, store copies of the slip
    bool changeTableOn = false;         // KR14T
    bool pointsOnReceipt = false;       // KR16T
    numbers::Decimal pointRate;         // KPOINT, points per yen
    std::optional<bool> pointRoundUp;   // KPOINT1; none when it is neither 0 nor 1
    std::optional<bool> askCustomerOnCommit; // KPO; none when it is neither 0 nor 1
    std::optional<bool> birthdayPointsOn;    // KBIR; none when it is neither 0 nor 1
    int birthdayPoints = 0;             // KBIRP
    int defaultGuests = 0;              // KRAI

    bool operator==(const Settings&) const = default;
};
inline Settings gSettings;

// ---- the call in progress and the call windows
struct CallInProgress {
    int windowCount = 0;       // call windows on screen
    int noticeShown = 0;       // 1 while the "more calls" notice is up
    QString callerNumber;
    QString callerArea;
    int callerRegistered = 0;  // 1 when the caller is a known customer

    bool operator==(const CallInProgress&) const = default;
};
inline CallInProgress gCall;

// ---- hand-over (door) variables between forms
struct DoorVariables {
    QString inputTarget;
    int padMode = 0;
    int searchKind = 0;
    int tenKeyMode = 0;
    QString tenKeyTarget;
    int tenKeyValue = 0;
    int customerFormMode = 0;
    int customerFormFollowUp = 0;
    QString selectedAddress;
    int shareRow = 0;
    int labelCount = 0;

    bool operator==(const DoorVariables&) const = default;
};
inline DoorVariables gDoors;

// Returns every variable to its empty start value.
void Reset();

// Whether FieldText shows a field of this declared type as it is stored:
// a text as it is, a whole number in plain decimal (no DATE, TIME, YESNO).
bool IsPlainType(const QString& declaredType);
// A field of the current row as text: "" for Null, whole numbers in plain
// decimal, DATE columns "yyyy/MM/dd", TIME columns "H:mm:ss", YESNO columns
// "True"/"False". Throws db::Error for an unknown field or no current row.
QString FieldText(const db::Recordset& rs, const QString& field);
// The same for the field at a position (db::Recordset::column), for lists
// that read many rows: the field is looked up once per query.
QString FieldText(const db::Recordset& rs, int column);
// The same for a value read from a column declared declaredType, for code
// that reads a statement of its own.
QString FieldText(const QVariant& value, const QString& declaredType);
// Val(FieldText(rs, column)), taking a whole number stored as one as it is.
double FieldNumber(const db::Recordset& rs, int column);
// The same for the current row of a Reader.
QString FieldText(const db::Reader& rs, int column);
double FieldNumber(const db::Reader& rs, int column);
// FieldText and FieldNumber of a field of the reader's current row, from one
// look at the value, for lists that show a figure and also count with it.
struct FieldValue {
    QString text;
    bool whole = false; // a whole number stored as one, in a plain field
    qint64 integer = 0;
    // FieldNumber of the field.
    double number() const;
};
FieldValue ReadField(const db::Reader& rs, int column);
// The same where the caller has looked up IsPlainType of the field's
// declared type once per query.
FieldValue ReadField(const db::Reader& rs, int column, bool plainType);
// FieldText of a field of the reader's current row, as UTF-8: the stored
// bytes themselves where they are the text already (valid until the next
// step), else the text made in spare.
QByteArrayView FieldUtf8(const db::Reader& rs, int column, QByteArray& spare);

// The next key of a table: the highest key plus one, 1 on an empty table.
// Runs only inside the write transaction that inserts the row (db::Error
// outside one), so that no other program can take the same key. Throws
// db::Error on failure.
qint64 NextTableId(db::Database& database, const QString& table, const QString& keyField);

// Removes leading and trailing blanks (U+0020) only, as every screen's
// trimming does; other white space stays.
QString Trim(const QString& text);

// Opens a file of the data folder.
QString DataFile(const QString& fileName);
// SETPORT.dat of the program folder: the stored data folder (PATH) and the
// caller-ID port (PORTC) belong to this counter, wherever its data folder is,
// so counters sharing a data folder keep a port each.
QString CounterSettingsFile();

} // namespace Module1
