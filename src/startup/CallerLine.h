// The caller-ID line of this counter, from the start of the program to its
// end: it opens the ports of the counter's port table, reads each line the
// adapter gives and hands its call on (callCameIn). While the start-up is
// not done the calls wait, oldest first, and go on once the main menu is up
// (mainMenuUp); a start that stops keeps them on the disk as calls logged
// without a window, with their callers where they can be looked up, for the
// next start to log (startStopped). When its device goes and comes back
// (portLost, portBack), staff are told each at once; a device that could not
// be opened at the start is awaited once the start has told it
// (awaitFailedPort), and told when it is there.
#pragma once

#include "startup/CallerIdLine.h"

#include "shared/SettingsRow.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>
#include <exception>

namespace startup {

// A caller-ID port as staff are told of it: the port as set and the device
// it stands for, "COM1（/dev/ttyUSB0）".
QString PortName(const QString& portNo, const QString& device);

class CallerLine : public QObject {
    Q_OBJECT
public:
    // The device the line is read from. What it receives comes in through
    // received().
    class Port {
    public:
        virtual ~Port() = default;
        // Opens COM com at 9600 8N1, every piece reported as it comes;
        // throws when it cannot.
        virtual void open(int com) = 0;
        // After open(com) failed: COM com's device is tried again until it
        // opens, then told back (portBack); throws when the port names no
        // device.
        virtual void await(int com) = 0;
        virtual void close() = 0;
    };

    explicit CallerLine(Port& port, QObject* parent = nullptr);

    // What open could not do.
    struct Opened {
        QString failedPort;              // the port as set, empty when all opened
        std::exception_ptr portFailure;  // why failedPort could not be opened
        bool ok() const { return failedPort.isEmpty(); }
    };
    // Opens every port of the table in turn, the last one read being the
    // line's model; stops at the first that cannot be opened.
    Opened open(const QVector<settingsrow::Port>& ports);
    // The start has told the port that open could not open: its device is
    // awaited from now on, and once it opens staff are told (deviceBack) and
    // its calls are shown. Nothing when every port opened.
    void awaitFailedPort();
    // Closes the line for the program's end.
    void close();
    // The adapter model of the open port; set by hand where a line is fed
    // without a port table.
    const QString& model() const { return m_model; }
    void setModel(const QString& model) { m_model = model; }

    // Characters the port received, and when they came (invalid: now). A
    // call rang when the first piece of its line came.
    void received(const QString& piece, const QDateTime& arrived = {});
    // One whole line of the adapter: its call is handed on (held while the
    // start-up is not done) or staff are told it could not be read.
    void readLine(const QString& line);

    // The start is over and the main menu is up: the calls held meanwhile
    // go on, oldest first, and every call after them at once.
    void mainMenuUp();
    // The start stopped: no screen will show the held calls; each is kept
    // for the next start to log, as the row of a call logged without a
    // window: its number, and its caller looked up in customerFile (the
    // data folder's customers) where that can be read; none is looked up
    // when customerFile is empty (the data folder is not known).
    void startStopped(const QString& customerFile = {});
    // The calls held while the start-up is not done.
    int heldCalls() const { return int(m_held.size()); }

    // The open device went (why: as the system says it) and is tried again:
    // a line it had begun is a call only when it reads whole, and staff are
    // told (deviceLost).
    void portLost(const QString& device, const QString& why);
    // The device is open again: staff are told (deviceBack), with the time
    // no call could come; its calls come as before. A device awaited since
    // the start is told as connected.
    void portBack(const QString& device);

    // The last line read and its number (empty when it gave no call).
    const QString& lastLine() const { return m_lastLine; }
    const QString& lastNumber() const { return m_lastNumber; }

signals:
    // A call to show: its number (or the one-letter code), as the number box
    // shows it, and when it rang.
    void callCameIn(const QString& number, const QString& shown, const QDateTime& rang);
    // The calls held while the start-up ran have been handed on.
    void heldCallsShown();
    // A line that could not be read: what staff are told, posted so that the
    // line is read on at once.
    void lineFailed(const callerid::Message& message);
    // What staff are told when the device goes, and when it is back.
    void deviceLost(const callerid::Message& message);
    void deviceBack(const callerid::Message& message);

private:
    struct HeldCall {
        QString number;
        QString shown;
        QDateTime rang;
    };
    Port& m_port;
    CallerIdLineAssembler* m_assembler;
    callerid::FailureRun m_failures;
    QString m_model;
    // The port as set that the line opened last (or could not open), and
    // when its device went.
    QString m_portNo;
    QDateTime m_lostAt;
    // The COM port open could not open (0: none), and whether its device is
    // awaited and has not been opened yet.
    int m_failedCom = 0;
    bool m_awaiting = false;
    // When the line being assembled began to come, and when the piece being
    // read came (what follows a line in it begins the next).
    QDateTime m_lineArrived;
    QDateTime m_pieceArrived;
    // When the line read now rang; the rest of the piece begins the next.
    QDateTime takeRingTime();
    bool m_holding = true;
    QVector<HeldCall> m_held;
    QString m_lastLine;
    QString m_lastNumber;
};

} // namespace startup
