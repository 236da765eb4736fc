// Module1: the program's shared variables. Its helpers have headers of
// their own (FieldText.h, TableIds.h, Trim.h, DataFiles.h), so a file that
// uses a helper need not see these variables; this header still includes
// them for the files that reach them through it.
// The variables are grouped by what they belong to (the settings, the call,
// the order in progress, the hand-over between forms), so a group is reset
// with one assignment (gCall = {}). They live for the whole run, start empty
// and are never saved. Nothing here needs a widget.
#pragma once

#include "shared/DataFiles.h"
#include "shared/FieldText.h"
#include "shared/TableIds.h"
#include "shared/Trim.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace Module1 {

// ---- start-up switches and caller-ID ports
struct StartupSwitches {
    int editionMode = 0;      // always 0
    int reportOutput = 0;     // always 1 once started: print directly
    QStringList portModels;   // indexed from 1: "port/model"
    int portModelCount = 0;
    int mailCount = 0;        // notification addresses that are set

    bool operator==(const StartupSwitches&) const = default;
};
inline StartupSwitches gStartup;

// ---- settings: the KSET row, as shared/Settings.h reads it
struct Settings {
    QString slipSlot;          // KSYU
    QString salesMailOn;       // KTOT
    QString adminPassword;     // KPAS, hashed
    QString adminMailTo;       // K1;K2;K3;
    QString openHour;          // hour of KTSE
    QString receiptLogoPath;   // KR1
    QString receiptTitle;      // KR2
    QString receiptHeader1, receiptHeader2, receiptHeader3, receiptHeader4, receiptHeader5; // KR3-KR7
    QString receiptFooter1, receiptFooter2, receiptFooter3;                                 // KR8-KR10
    QString taxRate;           // KR11T
    QString printOnCommit;     // KR12T
    QString slipCopies;        // KR13T
    int changeTableOn = 0;     // KR14T
    int pointsOnReceipt = 0;   // KR16T
    QString pointRate;         // KPOINT
    int pointRoundUp = 0;      // KPOINT1
    int askCustomerOnCommit = 0; // KPO
    int birthdayPointsOn = 0;  // KBIR
    int birthdayPoints = 0;    // KBIRP
    int defaultGuests = 0;     // KRAI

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

} // namespace Module1
