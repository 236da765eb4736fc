// Module1: the program's shared variables and its shared helpers.
// Every form reads and writes these directly; they live for the whole run,
// start empty and are never saved.
#pragma once

#include "platform/db.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace Module1 {

// ---- data folder and scratch
inline QString gDataFolder;      // always ends with a separator
inline QString gSql;             // SQL text of the operation in progress
inline QString gTableName;       // table the operation in progress reads
inline int gRecordsetOpen = 0;   // 1 while an operation's recordset is open
inline QString gSplitSource;
inline QStringList gSplitParts;
inline QStringList gSplitParts2;
inline QString gAdoSql;

// ---- start-up switches and caller-ID ports
inline int gEditionMode = 0;     // always 0
inline int gReportOutput = 0;    // always 1 once started: print directly
inline QStringList gPortModels;  // indexed from 1: "port/model"
inline int gPortModelCount = 0;
inline int gMailCount = 0;

// ---- settings (the KSET row)
inline QString gSlipSlot;
inline QString gSalesMailOn;
inline QString gAdminPassword;
inline QString gAdminMailTo;
inline QString gOpenHour;
inline QString gReceiptLogoPath;
inline QString gReceiptTitle;
inline QString gReceiptHeader1, gReceiptHeader2, gReceiptHeader3, gReceiptHeader4, gReceiptHeader5;
inline QString gReceiptFooter1, gReceiptFooter2, gReceiptFooter3;
inline QString gTaxRate;
inline QString gPrintOnCommit;
inline QString gSlipCopies;
inline int gChangeTableOn = 0;
inline int gPointsOnReceipt = 0;
inline QString gPointRate;
inline int gPointRoundUp = 0;
inline int gAskCustomerOnCommit = 0;
inline int gBirthdayPointsOn = 0;
inline int gBirthdayPoints = 0;
inline int gDefaultGuests = 0;

// ---- order and call
inline int gOrderType = 0;
inline int gOrderState = 0;
inline int gCallWindowCount = 0;
inline int gCallNoticeShown = 0;
inline QString gCallerNumber;
inline QString gCallerArea;
inline int gCallerRegistered = 0;
inline QString gStaffName;
inline int gStaffEditUseId = 0;
inline int gHistoryEditUseId = 0;
inline int gHistoryCustomerNo = 0;
inline int gOrderLineNo = 0;
inline int gMenuGroup = 0;
inline int gShareCount = 0;
inline int gBirthdayPending = 0;
inline int gBirthdayGiven = 0;

// ---- hand-over (door) variables
inline QString gInputTarget;
inline int gPadMode = 0;
inline int gSearchKind = 0;
inline int gTenKeyMode = 0;
inline QString gTenKeyTarget;
inline int gTenKeyValue = 0;
inline int gCustomerFormMode = 0;
inline int gCustomerFormFollowUp = 0;
inline QString gSelectedAddress;
inline int gShareRow = 0;
inline int gLabelCount = 0;

// Returns every variable to its empty start value.
void Reset();

// A field of the current row as text: "" for Null, whole numbers in plain
// decimal, DATE columns "yyyy/MM/dd", TIME columns "H:mm:ss", YESNO columns
// "True"/"False". Throws db::Error for an unknown field or no current row.
QString FieldText(const db::Recordset& rs, const QString& field);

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

// Numbers as the legacy screens read them: the leading number of a text
// (sign, digits with grouping commas, one decimal point), 0 when none.
double Val(const QString& text);
// Strict conversion of a whole text; throws db::Error when it is empty or
// not a number.
double StrictNumber(const QString& text);
// Rounds half to even, as the legacy conversions do.
qint64 RoundHalfEven(double v);
// A number written back as text: whole values without a fraction,
// fractions without trailing zeros.
QString NumberText(double v);

} // namespace Module1
