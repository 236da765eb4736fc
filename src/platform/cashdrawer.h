// The cash drawer, kicked by the receipt printer it hangs on: the ESC/POS
// drawer pulse (ESC p 0 25 250) is sent as a raw job to the system default
// printer. The job goes out without holding the caller; when the printer
// cannot be reached the drawer stays shut, the failure is logged and the
// caller is told.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace cashdrawer {

// How long the print system may take to accept the pulse before the printer
// counts as not reached.
inline constexpr int kAnswerMs = 10000;

// The bytes of the drawer pulse: pin 2, 50 ms on, 500 ms off.
QByteArray pulse();

// What staff are told when the drawer stays shut.
inline const QString kNotOpened =
    QStringLiteral("レシートプリンターに接続出来ない為、ドロアーを開く事が出来ませんでした。");

// Opens the drawer and returns at once. When the pulse is not taken (no
// default printer, no print system, the printer refuses it or does not
// answer within kAnswerMs) the failure is logged and `failed` runs later on
// the caller's thread, with the reason; without `failed`, kNotOpened is
// posted to staff.
void open(std::function<void(const QString& reason)> failed = {});

// Sends data as a raw print job to the named printer (lp -d <printer> -o raw,
// the data on its standard input) and returns at once; `done` runs later on
// the caller's thread: with "" when the job was taken, else with the reason.
void sendRaw(const QString& printer, const QByteArray& data, std::function<void(const QString& failure)> done);

// Test seam: while a recorder is set, open() hands it the bytes instead of
// printing them. An empty function returns to the printer.
void setRecorder(std::function<void(QByteArray)> recorder);
// Test seam: the time the print system is given instead of kAnswerMs; 0
// returns to kAnswerMs.
void setAnswerTime(int ms);

} // namespace cashdrawer
