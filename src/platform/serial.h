// The caller-ID serial port: opened 9600 8N1, delivers what it receives.
// "COM" n is /dev/ttyUSB(n-1) when that device exists, else /dev/ttyS(n-1).
// The device is read on a thread of its own, each piece stamped (clock_)
// as it arrives: a call that rings while the screens' thread waits (on a
// data file another counter holds, say) is handed over when that thread is
// free, with the time it came.
// An open device is watched: when it fails (an error, a hang-up, the device
// gone) it is closed at once and told (lost), and the same device path is
// tried again every kRetryMs on the reading thread until it opens. It is told
// back (reopened) once it has stayed open for kSettleMs or given something:
// a device that opens and fails at once, again and again, is one outage,
// told once. The screens' thread never waits for it.
// A device that open could not open may be awaited the same way: its path is
// found again at every try (an adapter plugged in later is a USB device), and
// once it has opened it is told (reopened) and watched as any open device.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <stdexcept>

namespace serial {

class Error : public std::runtime_error {
public:
    // Why a device could not be opened.
    enum class Cause {
        Other,
        NoDevice, // there is no such device
        Refused,  // in use by another program, or not ours to open
    };
    explicit Error(const QString& what, const QString& device = QString(), Cause cause = Cause::Other)
        : std::runtime_error(what.toStdString()), m_device(device), m_cause(cause)
    {
    }
    // The device the port tried, empty where it tried none.
    const QString& device() const { return m_device; }
    Cause cause() const { return m_cause; }

private:
    QString m_device;
    Cause m_cause;
};

// Device path of COM n.
QString devicePath(int comNumber);
// Tests map COM n to a pseudo-terminal; an empty path removes the mapping.
void setDeviceOverride(int comNumber, const QString& path);

class SerialPort : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 2000;
    static constexpr int kSettleMs = 3000;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    void setCommPort(int n) { m_com = n; }
    int CommPort() const { return m_com; }
    // "9600,N,8,1"
    void setSettings(const QString& s);
    void setInputLen(int n) { m_inputLen = n; }
    void setRThreshold(int n) { m_threshold = n; }
    int RThreshold() const { return m_threshold; }

    void open();  // throws serial::Error, naming the device it tried
    // After an open that failed: COM CommPort()'s device is tried every
    // kRetryMs until it opens, then told (reopened) as a device back is.
    // Throws serial::Error for a port number that names no device.
    void awaitDevice();
    void close();
    // Open from open() (or awaitDevice()) to close(), lost or not.
    bool isOpen() const;
    // The characters received and not taken yet; from any thread.
    int InBufferCount() const;
    void clearInput();
    // Everything waiting (InputLen 0), or at most InputLen characters.
    QString Input();
    // When the first character the last Input gave arrived (invalid when
    // it gave none).
    const QDateTime& InputArrived() const { return m_inputArrived; }

signals:
    // Raised when at least RThreshold characters are waiting.
    void OnComm();
    // The open device failed and was closed; why, as the system says it.
    // Raised after every piece received before it.
    void lost(const QString& device, const QString& why);
    // The device lost (or awaited) was opened and has stayed open (or given
    // something); what it receives comes as before.
    void reopened(const QString& device);

private:
    class Reader;
    void onArrived();
    void onLost(const QString& device, const QString& why);
    void onReopened(const QString& device);
    QThread m_thread;
    Reader* m_reader;
    bool m_open = false;
    int m_com = 1;
    int m_inputLen = 0;
    int m_threshold = 0;
    qint32 m_baud = 9600;
    QDateTime m_inputArrived;
};

} // namespace serial
