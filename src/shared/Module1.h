// Module1: the program's shared variables. Its helpers have headers of
// their own (FieldText.h, TableIds.h, Trim.h, DataFiles.h), so a file that
// uses a helper need not see these variables; this header still includes
// them for the files that reach them through it.
// The variables are grouped by what they belong to (the start-up, the
// settings, the call in progress), so a group is reset
// with one assignment (gCall = {}). They live for the whole run, start empty
// and are never saved. Nothing here needs a widget.
#pragma once

#include "shared/DataFiles.h"
#include "shared/FieldText.h"
#include "shared/Numbers.h"
#include "shared/TableIds.h"
#include "shared/Trim.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace Module1 {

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
// A call logged without a window whose order-log row is not written yet:
// the row's fields, the call's identity (USEKEY) and the data folder it
// came in on, whose order log takes the row; kept until it is written.
struct UnloggedCall {
    QList<QPair<QString, QVariant>> fields;
    QString key;
    QString folder;
    bool onDisk = false; // its record is kept on the disk (keptcalls)

    bool operator==(const UnloggedCall&) const = default;
};

struct CallInProgress {
    int windowCount = 0;       // call windows on screen
    int noticeShown = 0;       // 1 while the "more calls" notice is up
    QList<UnloggedCall> unlogged; // oldest first

    bool operator==(const CallInProgress&) const = default;
};
inline CallInProgress gCall;

// Returns every variable to its empty start value.
void Reset();

} // namespace Module1
