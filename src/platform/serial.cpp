#include "platform/serial.h"

#include "platform/clock.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMetaEnum>
#include <QMutex>
#include <QMutexLocker>
#include <QScopedValueRollback>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>

namespace serial {

namespace {
QHash<int, QString>& overrides()
{
    static QHash<int, QString> o;
    return o;
}

// The system's device of COM n, from any thread.
QString systemDevicePath(int n)
{
    const QString usb = QString("/dev/ttyUSB%1").arg(n - 1);
    if (QFile::exists(usb))
        return usb;
    return QString("/dev/ttyS%1").arg(n - 1);
}
} // namespace

QString devicePath(int n)
{
    if (overrides().contains(n))
        return overrides().value(n);
    return systemDevicePath(n);
}

void setDeviceOverride(int n, const QString& path)
{
    if (path.isEmpty())
        overrides().remove(n);
    else
        overrides().insert(n, path);
}

// The device on the reading thread: what it reads waits here, piece by
// piece with the time it came, until the screens' thread takes it. The
// device is watched while it is open: a failure closes it, and the same
// path is tried again until it opens.
class SerialPort::Reader : public QObject {
public:
    struct Piece {
        QByteArray bytes;
        QDateTime arrived;
    };

    explicit Reader(SerialPort* owner) : m_owner(owner) {}

    // Runs f on the reading thread and waits for it; what it throws is
    // thrown here.
    void run(const std::function<void()>& f)
    {
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            this,
            [&] {
                try {
                    f();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    }

    // Opens device at baud, 8N1, and watches it; throws Error when it cannot.
    void open(const QString& device, qint32 baud)
    {
        openPort(device, baud);
        m_device = device;
        m_baud = baud;
        m_state = State::Open;
    }

    // Waits for COM com's device, which could not be opened: tried as a lost
    // one is, at path when given, else at the system's path of the moment.
    void await(int com, const QString& path, qint32 baud)
    {
        port();
        m_awaitedCom = com;
        m_awaitedPath = path;
        m_baud = baud;
        m_state = State::Lost;
        m_retry->start();
    }

    void close()
    {
        const QScopedValueRollback busy(m_busy, true);
        m_awaitedCom = 0;
        m_state = State::Closed;
        if (m_retry)
            m_retry->stop();
        if (m_settle)
            m_settle->stop();
        if (m_port)
            m_port->close();
    }

    // Drops what the open device holds unread.
    void clear()
    {
        if (m_state != State::Open && m_state != State::Trying)
            return;
        const QScopedValueRollback busy(m_busy, true);
        m_port->clear(QSerialPort::Input);
        m_port->readAll();
    }

    int waiting() const
    {
        QMutexLocker lock(&m_mutex);
        int n = 0;
        for (const Piece& p : m_pieces)
            n += int(p.bytes.size());
        return n;
    }

    // At most len bytes (all when len is 0 or less), and when the first came.
    Piece take(int len)
    {
        QMutexLocker lock(&m_mutex);
        Piece out;
        while (!m_pieces.isEmpty() && (len <= 0 || out.bytes.size() < len)) {
            Piece& first = m_pieces.first();
            if (!out.arrived.isValid())
                out.arrived = first.arrived;
            const qsizetype room = len <= 0 ? first.bytes.size() : len - out.bytes.size();
            if (first.bytes.size() <= room) {
                out.bytes += first.bytes;
                m_pieces.removeFirst();
            } else {
                out.bytes += first.bytes.left(room);
                first.bytes.remove(0, room);
            }
        }
        return out;
    }

    void drop()
    {
        QMutexLocker lock(&m_mutex);
        m_pieces.clear();
    }

private:
    // Trying: a device lost and opened again that has not yet stayed open
    // for kSettleMs nor given anything; it is not told back until it has.
    enum class State { Closed, Open, Lost, Trying };

    // Made on the reading thread, which owns it from then on.
    QSerialPort& port()
    {
        if (!m_port) {
            m_port = new QSerialPort(this);
            connect(m_port, &QSerialPort::readyRead, this, &Reader::read);
            connect(m_port, &QSerialPort::errorOccurred, this, &Reader::failed);
            m_retry = new QTimer(this);
            m_retry->setInterval(kRetryMs);
            connect(m_retry, &QTimer::timeout, this, &Reader::retry);
            m_settle = new QTimer(this);
            m_settle->setSingleShot(true);
            m_settle->setInterval(kSettleMs);
            connect(m_settle, &QTimer::timeout, this, [this] {
                if (m_state == State::Trying)
                    settled();
            });
        }
        return *m_port;
    }

    // Throws Error, naming the device, when it cannot be opened as asked.
    void openPort(const QString& device, qint32 baud)
    {
        const QScopedValueRollback busy(m_busy, true);
        QSerialPort& port = this->port();
        port.setPortName(device);
        if (!port.open(QIODevice::ReadWrite)) {
            const Error::Cause cause = port.error() == QSerialPort::DeviceNotFoundError ? Error::Cause::NoDevice
                                       : port.error() == QSerialPort::PermissionError   ? Error::Cause::Refused
                                                                                        : Error::Cause::Other;
            throw Error(device + ": " + port.errorString(), device, cause);
        }
        const bool ok = port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8)
                        && port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop)
                        && port.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok) {
            const QString err = device + ": " + port.errorString();
            port.close();
            throw Error(err, device);
        }
    }

    void read()
    {
        const QByteArray bytes = m_port->readAll();
        if (bytes.isEmpty())
            return;
        // A device that gives something works: it is back before what it gave.
        if (m_state == State::Trying)
            settled();
        {
            QMutexLocker lock(&m_mutex);
            m_pieces.append({bytes, clock_::now()});
        }
        QMetaObject::invokeMethod(m_owner, &SerialPort::onArrived, Qt::QueuedConnection);
    }

    // The open device failed. What open, close and clear meet is theirs to
    // report. The device is closed once the port's own handling is over
    // (it may be reporting from its reading of the device).
    void failed(QSerialPort::SerialPortError error)
    {
        if (m_busy || (m_state != State::Open && m_state != State::Trying) || error == QSerialPort::NoError
            || error == QSerialPort::TimeoutError)
            return;
        // A device that failed again before it was told back is the same
        // outage: staff were told of it and are not told again.
        const bool told = m_state == State::Trying;
        m_state = State::Lost;
        m_settle->stop();
        const QString why = QString::fromLatin1(QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(error))
                            + " (" + m_port->errorString() + ")";
        QMetaObject::invokeMethod(this, [this, why, told] { closeLost(why, told); }, Qt::QueuedConnection);
    }

    void closeLost(const QString& why, bool told)
    {
        if (m_state != State::Lost)
            return;
        // What it gave before it failed goes first; a device that gave
        // something was back, and its failure is a new outage.
        if (told && m_port->bytesAvailable() > 0) {
            tellBack();
            told = false;
        }
        read();
        {
            const QScopedValueRollback busy(m_busy, true);
            m_port->close();
        }
        if (!told)
            QMetaObject::invokeMethod(
                m_owner, [owner = m_owner, device = m_device, why] { owner->onLost(device, why); },
                Qt::QueuedConnection);
        m_retry->start();
    }

    void retry()
    {
        if (m_state != State::Lost) {
            m_retry->stop();
            return;
        }
        if (m_awaitedCom > 0)
            m_device = m_awaitedPath.isEmpty() ? systemDevicePath(m_awaitedCom) : m_awaitedPath;
        try {
            openPort(m_device, m_baud);
        } catch (const Error&) {
            return; // still gone: tried again at the next tick
        }
        m_retry->stop();
        // Back once it stays open or gives something (settled); one that
        // fails at once is still the outage told.
        m_state = State::Trying;
        m_settle->start();
    }

    // The device opened again has stayed open, or gave something.
    void settled()
    {
        m_settle->stop();
        // Found: from now on it is this path that is tried when it goes.
        m_awaitedCom = 0;
        m_state = State::Open;
        tellBack();
    }

    void tellBack()
    {
        QMetaObject::invokeMethod(m_owner, [owner = m_owner, device = m_device] { owner->onReopened(device); },
                                  Qt::QueuedConnection);
    }

    SerialPort* m_owner;
    QSerialPort* m_port = nullptr;
    QTimer* m_retry = nullptr;
    QTimer* m_settle = nullptr;
    State m_state = State::Closed;
    // While the port is opened, closed or cleared: its errors are not the device's failure.
    bool m_busy = false;
    QString m_device;
    qint32 m_baud = 9600;
    // The COM port awaited (0: none) and its path when fixed.
    int m_awaitedCom = 0;
    QString m_awaitedPath;
    mutable QMutex m_mutex;
    QList<Piece> m_pieces;
};

SerialPort::SerialPort(QObject* parent) : QObject(parent), m_reader(new Reader(this))
{
    m_thread.setObjectName("serial");
    m_reader->moveToThread(&m_thread);
    // The reader and its device go on the thread that used them.
    connect(&m_thread, &QThread::finished, m_reader, &QObject::deleteLater);
    m_thread.start();
}

SerialPort::~SerialPort()
{
    close();
    m_thread.quit();
    m_thread.wait();
}

void SerialPort::setSettings(const QString& s)
{
    const QStringList p = s.split(',');
    bool ok = false;
    const int baud = p.value(0).toInt(&ok);
    if (!ok || p.size() != 4 || p[1].toUpper() != "N" || p[2] != "8" || p[3] != "1")
        throw Error("Invalid port settings: " + s);
    m_baud = baud;
}

void SerialPort::open()
{
    if (m_com < 1 || m_com > 16)
        throw Error("Invalid port number");
    const QString device = devicePath(m_com);
    const qint32 baud = m_baud;
    m_reader->run([this, device, baud] { m_reader->open(device, baud); });
    m_open = true;
}

void SerialPort::awaitDevice()
{
    if (m_com < 1 || m_com > 16)
        throw Error("Invalid port number");
    // A path set for the port is read here: the reading thread reads no
    // table of this thread.
    const QString path = overrides().value(m_com);
    const int com = m_com;
    const qint32 baud = m_baud;
    m_reader->run([this, com, path, baud] { m_reader->await(com, path, baud); });
    m_open = true;
}

void SerialPort::close()
{
    if (m_open)
        m_reader->run([this] { m_reader->close(); });
    m_open = false;
    m_reader->drop();
}

bool SerialPort::isOpen() const
{
    return m_open;
}

int SerialPort::InBufferCount() const
{
    return m_reader->waiting();
}

void SerialPort::clearInput()
{
    if (m_open)
        m_reader->run([this] { m_reader->clear(); });
    m_reader->drop();
}

QString SerialPort::Input()
{
    const Reader::Piece taken = m_reader->take(m_inputLen);
    m_inputArrived = taken.arrived;
    return QString::fromLatin1(taken.bytes);
}

void SerialPort::onArrived()
{
    if (m_threshold > 0 && m_reader->waiting() >= m_threshold)
        emit OnComm();
}

void SerialPort::onLost(const QString& device, const QString& why)
{
    // (Reported by a device the program has since closed: nothing.)
    if (m_open)
        emit lost(device, why);
}

void SerialPort::onReopened(const QString& device)
{
    if (m_open)
        emit reopened(device);
}

} // namespace serial
