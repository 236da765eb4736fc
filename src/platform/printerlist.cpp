#include "platform/printer_p.h"

#include "platform/printqueues.h"

#include <QTimer>
#include <mutex>

Q_LOGGING_CATEGORY(lcPrinter, "tarvoni.printer")

namespace printer {

std::atomic<bool> gPdfOnly{false};
std::atomic<bool> gFailing{false};
std::function<void(const QString&)> gJobHook; // set by tests only
std::function<void(const QString&)> gSyncHook; // set by tests only
std::optional<QStringList> gInstalled; // set by tests only

namespace {

std::mutex gChosenMutex;
QString gChosen;
QHash<QString, QString> gDescriptions; // set by tests only

} // namespace

QString defaultPrinter()
{
    if (gPdfOnly)
        return QString();
    const QString chosen = chosenPrinter();
    return chosen.isEmpty() ? systemDefaultPrinter() : chosen;
}

void setChosenPrinter(const QString& name)
{
    {
        const std::lock_guard<std::mutex> lock(gChosenMutex);
        gChosen = name;
    }
    readQueues();
}

QString chosenPrinter()
{
    const std::lock_guard<std::mutex> lock(gChosenMutex);
    return gChosen;
}

QStringList installedPrinters()
{
    // As last read in the background: the print system may not answer.
    return gInstalled ? *gInstalled : printqueues::queues();
}

QString systemDefaultPrinter()
{
    if (gInstalled)
        return gInstalled->value(0);
    // As last read in the background: the print system may not answer.
    return printqueues::defaultQueue().value_or(QString());
}

bool defaultKnown()
{
    if (gPdfOnly || gInstalled || !chosenPrinter().isEmpty())
        return true;
    return printqueues::defaultQueue().has_value();
}

std::optional<QString> lostDefaultPrinter()
{
    if (gPdfOnly || gInstalled || !chosenPrinter().isEmpty())
        return std::nullopt;
    return printqueues::lostDefaultQueue();
}

void setInstalledPrinters(const std::optional<QStringList>& names)
{
    gInstalled = names;
    if (!names)
        gDescriptions.clear();
}

QString printerDescription(const QString& name)
{
    if (gInstalled)
        return gDescriptions.value(name);
    return printqueues::description(name);
}

void setPrinterDescriptions(const QHash<QString, QString>& descriptions)
{
    gDescriptions = descriptions;
}

void setPdfOnly(bool on)
{
    gPdfOnly = on;
}

void setFailing(bool on)
{
    gFailing = on;
}

void setJobHook(std::function<void(const QString& title)> hook)
{
    gJobHook = std::move(hook);
}

void setSyncHook(std::function<void(const QString& path)> hook)
{
    gSyncHook = std::move(hook);
}

int resolutionOf(const QString& name)
{
    // (Qt gives every CUPS queue the same resolution; the queue's own
    // options tell what its printer prints at.)
    return printqueues::resolution(name);
}

void readQueues()
{
    if (gPdfOnly || gInstalled)
        return;
    printqueues::refresh();
}

int jobResolution(const QString& printerName)
{
    if (!printerName.isEmpty())
        if (const int dpi = resolutionOf(printerName))
            return dpi;
    return 1200;
}


void whenDefaultKnown(QObject* context, std::function<void()> then)
{
    if (defaultKnown())
        QTimer::singleShot(0, context, std::move(then));
    else
        printqueues::whenDefaultKnown(context, std::move(then));
}
} // namespace printer
