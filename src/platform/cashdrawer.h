// The cash drawer, kicked by the receipt printer it hangs on: the ESC/POS
// drawer pulse (ESC p 0 25 250) is sent as a raw job to the system default
// printer. Without a default printer, or when the job cannot be sent,
// the drawer stays shut and the failure is logged.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace cashdrawer {

// The bytes of the drawer pulse: pin 2, 50 ms on, 500 ms off.
QByteArray pulse();

// Opens the drawer.
void open();

// Sends data as a raw print job to the named printer (lp -d <printer> -o raw,
// the data on its standard input). Gives false when the job was not taken.
bool sendRaw(const QString& printer, const QByteArray& data);

// Test seam: while a recorder is set, open() hands it the bytes instead of
// printing them. An empty function returns to the printer.
void setRecorder(std::function<void(QByteArray)> recorder);

} // namespace cashdrawer
