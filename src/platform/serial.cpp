#include "platform/serial.h"

#include <QFile>
#include <QHash>
#include <QSerialPort>
#include <QStringList>

namespace serial {

namespace {
QHash<int, QString>& overrides()
{
    static QHash<int, QString> o;
    return o;
}
} // namespace

QString devicePath(int n)
{
    if (overrides().contains(n))
        return overrides().value(n);
    const QString usb = QString("/dev/ttyUSB%1").arg(n - 1);
    if (QFile::exists(usb))
        return usb;
    return QString("/dev/ttyS%1").arg(n - 1);
}

void setDeviceOverride(int n, const QString& path)
{
    if (path.isEmpty())
        overrides().remove(n);
    else
        overrides().insert(n, path);
}

SerialPort::SerialPort(QObject* parent) : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
}

SerialPort::~SerialPort()
{
    close();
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
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const Error::Cause cause = m_port->error() == QSerialPort::DeviceNotFoundError ? Error::Cause::NoDevice
                                   : m_port->error() == QSerialPort::PermissionError   ? Error::Cause::Refused
                                                                                       : Error::Cause::Other;
        throw Error(device + ": " + m_port->errorString(), device, cause);
    }
    const bool ok = m_port->setBaudRate(m_baud) && m_port->setDataBits(QSerialPort::Data8)
                    && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
                    && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        const QString err = device + ": " + m_port->errorString();
        m_port->close();
        throw Error(err, device);
    }
}

void SerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
    m_buffer.clear();
}

bool SerialPort::isOpen() const
{
    return m_port->isOpen();
}

int SerialPort::InBufferCount() const
{
    return int(m_buffer.size() + (m_port->isOpen() ? m_port->bytesAvailable() : 0));
}

void SerialPort::clearInput()
{
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::Input);
        m_port->readAll();
    }
    m_buffer.clear();
}

QString SerialPort::Input()
{
    if (m_port->isOpen())
        m_buffer += m_port->readAll();
    QByteArray out;
    if (m_inputLen <= 0 || m_inputLen >= m_buffer.size()) {
        out = m_buffer;
        m_buffer.clear();
    } else {
        out = m_buffer.left(m_inputLen);
        m_buffer.remove(0, m_inputLen);
    }
    return QString::fromLatin1(out);
}

void SerialPort::onReadyRead()
{
    m_buffer += m_port->readAll();
    if (m_threshold > 0 && m_buffer.size() >= m_threshold)
        emit OnComm();
}

} // namespace serial
