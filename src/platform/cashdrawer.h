// The cash drawer, kicked by the receipt printer it hangs on: the ESC/POS
// drawer pulse (ESC p 0 25 250) is a document of its own, handed to the
// printer the receipts go to through the print service as every document
// is (printer::sendRaw): ahead of that printer's earlier documents, without
// holding the caller, a print system that cannot be reached waited for; its
// job then watched through the print system's own answers
// (platform/printjobs).
// When it is not printed in time the drawer stays shut, the failure is
// logged and the caller is told.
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

// What staff are told when the drawer stays shut because the print system
// did not take the pulse in time (it does not answer, or cannot be
// reached).
inline const QString kNotOpened =
    QStringLiteral("レシートプリンターに接続出来ない為、ドロアーを開く事が出来ませんでした。");
// ... because no printer is installed.
inline const QString kNoPrinter =
    QStringLiteral("レシートプリンターが無い為、ドロアーを開く事が出来ませんでした。");

// Opens the drawer and returns at once: the pulse goes to the printer ahead
// of the documents that wait for it. When the pulse is not printed (no
// default printer, no print system, the printer refuses it, or the print
// system has not taken it, or not printed it, within kAnswerMs: it is
// then withdrawn or cancelled) the failure is logged and `failed` runs
// later on the caller's thread, with what staff are told, which gives the
// true reason (kNotOpened when the print system did not take it in time);
// without `failed`, that is posted to staff. A pulse that printed after
// all (too late to be cancelled) is no failure.
void open(std::function<void(const QString& reason)> failed = {});

// Sends data as a raw print job to the named printer, as open() sends the
// pulse, and returns at once; `done` runs later on the caller's thread:
// with "" once the job has printed, else with the reason.
void sendRaw(const QString& printer, const QByteArray& data, std::function<void(const QString& failure)> done);

// Test seam: while a recorder is set, open() hands it the bytes instead of
// printing them. An empty function returns to the printer.
void setRecorder(std::function<void(QByteArray)> recorder);
// Test seam: the time the print system is given instead of kAnswerMs; 0
// returns to kAnswerMs.
void setAnswerTime(int ms);

} // namespace cashdrawer
