/*
 * Turns the caller-ID port's characters into calls and notices: received() feeds pieces to the
 * assembler, whose checks use the current model, and each line it delivers comes back to
 * readLine(), which holds the call, hands it on, or emits failure messages. Held calls go on at
 * mainMenuUp() or are kept on disk by startStopped(). open(), awaitFailedPort(), portLost() and
 * portBack() share the port state used to tell staff how the device comes and goes.
 */
#include "startup/CallerLine.h"

#include "order/CallFlow.h"
#include "order/KeptCalls.h"
#include "platform/clock.h"
#include "platform/log.h"

#include <QUuid>
#include <climits>
#include <stdexcept>
#include <utility>

namespace startup {

QString PortName(const QString& portNo, const QString& device)
{
    return "COM" + portNo + "（" + device + "）";
}

// The lambdas read m_model each time they run, so a model set later by open() or setModel()
// applies to lines still to come.
CallerLine::CallerLine(Port& port, QObject* parent)
    : QObject(parent), m_port(port), m_assembler(new CallerIdLineAssembler(this))
{
    // Noise before a call is told from the call by where the port's model
    // begins a line and what it reads in it.
    m_assembler->setLineCheck([this](const QString& line) { return callerid::readingScore(m_model, line); });
    m_assembler->setLineStarts([this](const QString& text) { return callerid::lineStarts(m_model, text); });
    // A pause in the middle of a call does not cut it.
    m_assembler->setLineWhole([this](const QString& line) { return callerid::readsWhole(m_model, line); });
    connect(m_assembler, &CallerIdLineAssembler::lineReady, this, &CallerLine::readLine);
}

// m_failedCom holds the port's number across a throwing open() and is cleared only on success;
// m_model and m_portNo then name the failing port.
CallerLine::Opened CallerLine::open(const QVector<settingsrow::Port>& ports)
{
    m_model.clear();
    m_failedCom = 0;
    for (const settingsrow::Port& port : ports) {
        m_model = port.model;
        m_portNo = QString::number(port.number);
        try {
            // An out-of-range number throws before m_failedCom is set, so nothing is awaited for
            // it.
            if (port.number < INT_MIN || port.number > INT_MAX)
                throw std::invalid_argument("bad port number");
            m_failedCom = int(port.number);
            m_port.open(m_failedCom);
            m_failedCom = 0;
        } catch (const std::exception& e) {
            logging::failure(e);
            return {m_portNo, std::current_exception()};
        }
    }
    return {};
}

void CallerLine::awaitFailedPort()
{
    if (m_failedCom == 0 || m_awaiting)
        return;
    try {
        m_port.await(m_failedCom);
        m_awaiting = true;
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void CallerLine::close()
{
    m_awaiting = false;
    m_port.close();
}

void CallerLine::received(const QString& piece, const QDateTime& arrived)
{
    // Only a piece that starts a line sets its ring time; m_pieceArrived lets lines completed
    // inside addPiece() pass this piece's time on: piece "A\r\nB" at 10:00:00 gives A and the
    // still pending B both 10:00:00.
    if (m_assembler->pending().isEmpty())
        m_lineArrived = arrived;
    m_pieceArrived = arrived;
    m_assembler->addPiece(piece);
    m_pieceArrived = {};
}

QDateTime CallerLine::takeRingTime()
{
    // With no valid time, the clock at reading time stands in.
    const QDateTime rang = m_lineArrived.isValid() ? m_lineArrived : clock_::now();
    m_lineArrived = m_pieceArrived;
    return rang;
}

void CallerLine::readLine(const QString& line)
{
    m_lastLine.clear();
    m_lastNumber.clear();
    const QDateTime rang = takeRingTime();
    QVector<callerid::Message> failure;
    try {
        const callerid::LineResult r = callerid::readReceived(m_model, line);
        if (r.writesLine)
            m_lastLine = r.line;
        // A run of bad lines is told once.
        failure = m_failures.messagesFor(r, line);
        if (r.ok()) {
            m_lastNumber = r.number;
            // Until mainMenuUp(), calls queue with the time they rang, not the time they are
            // shown.
            if (m_holding)
                m_held << HeldCall{r.number, r.displayText, rang};
            else
                emit callCameIn(r.number, r.displayText, rang);
            return;
        }
    } catch (const std::exception& e) {
        logging::failure(e);
        failure = callerid::failureMessages(m_model);
    }
    for (const callerid::Message& m : failure)
        emit lineFailed(m);
}

void CallerLine::portLost(const QString& device, const QString& why)
{
    logging::failure("the caller-ID device " + PortName(m_portNo, device) + " went: " + why);
    m_lostAt = clock_::now();
    // A pending line that reads whole is delivered before deviceLost; a partial one is dropped, so
    // text after the reconnect cannot complete it.
    m_assembler->endOfInput();
    emit deviceLost({"着信表示装置 " + PortName(m_portNo, device)
                         + "との接続が切れました。機器の接続を確かめて下さい。\n"
                           "接続が戻ると自動的に再接続します。それまで着信は表示されません。",
                     QString::fromUtf8(msgbox::kAppTitle), msgbox::Style::Exclamation});
}

void CallerLine::portBack(const QString& device)
{
    // A device awaited since the start is told as connected, with no gap, and only once.
    if (std::exchange(m_awaiting, false)) {
        qCInfo(lcCallerId).noquote() << "The caller-ID device" << PortName(m_portNo, device) << "is open";
        emit deviceBack({"着信表示装置 " + PortName(m_portNo, device) + "に接続しました。これからの着信は表示されます。",
                         QString::fromUtf8(msgbox::kAppTitle), msgbox::Style::Information});
        return;
    }
    const QDateTime now = clock_::now();
    const QDateTime lost = m_lostAt.isValid() ? m_lostAt : now;
    qCInfo(lcCallerId).noquote() << "The caller-ID device" << PortName(m_portNo, device) << "is open again";
    emit deviceBack({"着信表示装置 " + PortName(m_portNo, device) + "に再接続しました。これからの着信は表示されます。\n"
                         + lost.toString("H:mm:ss") + "から" + now.toString("H:mm:ss")
                         + "までの間の着信は表示されていません。",
                     QString::fromUtf8(msgbox::kAppTitle), msgbox::Style::Information});
}

void CallerLine::mainMenuUp()
{
    // Holding stops and m_held is emptied before any emit, so a line read meanwhile goes straight
    // out and nothing is emitted twice.
    m_holding = false;
    const QVector<HeldCall> held = std::exchange(m_held, {});
    for (const HeldCall& call : held)
        emit callCameIn(call.number, call.shown, call.rang);
    if (!held.isEmpty())
        emit heldCallsShown();
}

void CallerLine::startStopped(const QString& customerFile)
{
    // No screen will show them: each is kept as a call logged without a
    // window, with the caller its row would have named, and the next start
    // writes its row.
    customerpanel::CallerLookup lookup;
    for (const HeldCall& call : std::exchange(m_held, {})) {
        const customerpanel::Caller caller = customerFile.isEmpty()
                                                 ? customerpanel::Caller{}
                                                 : customerpanel::LookUpCaller(lookup, customerFile, call.shown, call.number);
        // Without a customer file or a found customer the row names a default Customer; each kept
        // call gets a fresh identifier.
        const keptcalls::Call kept{
            order::CallFlow::CallRow(call.number, caller.customer.value_or(customerpanel::Customer{}), call.rang),
            QUuid::createUuid().toString(QUuid::WithoutBraces), QString()}; // the next start's folder
        // A non-empty note means the call was not kept; only its name is logged.
        if (const QString note = keptcalls::KeepOrTell(kept); !note.isEmpty())
            logging::failure("a call held at the start is lost: " + kept.named());
    }
}

} // namespace startup
