#include "platform/cashdrawer.h"

#include "platform/log.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace cashdrawer {

namespace {
std::function<void(QByteArray)>& recorder()
{
    static std::function<void(QByteArray)> r;
    return r;
}
} // namespace

QByteArray pulse()
{
    return QByteArray("\x1B\x70\x00\x19\xFA", 5);
}

void setRecorder(std::function<void(QByteArray)> r)
{
    recorder() = std::move(r);
}

bool sendRaw(const QString& printer, const QByteArray& data)
{
    if (printer.isEmpty())
        return false;
    const QString lp = QStandardPaths::findExecutable("lp");
    if (lp.isEmpty())
        return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(lp, {"-d", printer, "-o", "raw"});
    if (!p.waitForStarted(3000))
        return false;
    p.write(data);
    p.closeWriteChannel();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void open()
{
    if (recorder()) {
        recorder()(pulse());
        return;
    }
    const QString printer = QPrinterInfo::defaultPrinterName();
    if (!sendRaw(printer, pulse()))
        logging::failure("cashdrawer.open", printer.isEmpty() ? QString("no default printer: the drawer pulse was not sent")
                                                              : "the drawer pulse was not taken by printer " + printer);
}

} // namespace cashdrawer
