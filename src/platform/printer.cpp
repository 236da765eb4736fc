#include "platform/printer.h"

#include "platform/PdfTextMap.h"
#include "platform/Workbook.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcPrinter, "tarvoni.printer")

namespace printer {

namespace {

std::atomic<bool> gPdfOnly{false};
std::atomic<bool> gFailing{false};
std::mutex gChosenMutex;
QString gChosen;
std::optional<QStringList> gInstalled; // set by tests only
QHash<QString, QString> gDescriptions; // set by tests only

QPageSize pageSizeOf(const QSizeF& points)
{
    const double mm = 25.4 / 72;
    return QPageSize(QSizeF(points.width() * mm, points.height() * mm), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

QString safeTitle(const QString& title)
{
    QString t;
    for (QChar ch : title.left(40))
        t += ch.isLetterOrNumber() || ch == '-' || ch == '_' ? ch : QChar('_');
    return t.isEmpty() ? QString("job") : t;
}

// A PDF is written under its name with this ending and renamed when whole,
// so that print/ never shows a PDF cut short by a crash.
const QString kUnfinished = ".part";

// A new unfinished file in print/, for a PDF named after the time and one
// above the highest number already given for that time.
std::unique_ptr<QFile> newPdfFile(const QString& title)
{
    const QString folder = pdfFolder();
    if (!QDir().mkpath(folder))
        throw Error("cannot create the folder " + folder);
    const QString stamp = clock_::now().toString("yyyyMMdd-HHmmss-zzz");
    int next = 1;
    static const QRegularExpression numbered("^\\d{8}-\\d{6}-\\d{3}-(\\d{4,})-");
    for (const QString& name :
         QDir(folder).entryList({stamp + "-*.pdf", stamp + "-*.pdf" + kUnfinished}, QDir::Files)) {
        const auto m = numbered.match(name);
        if (m.hasMatch())
            next = std::max(next, m.captured(1).toInt() + 1);
    }
    for (int tries = 0; tries < 1000; ++tries, ++next) {
        const QString pdf = QDir(folder).filePath(
            QString("%1-%2-%3.pdf").arg(stamp).arg(next, 4, 10, QChar('0')).arg(safeTitle(title)));
        if (QFileInfo::exists(pdf))
            continue;
        auto file = std::make_unique<QFile>(pdf + kUnfinished);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file;
        if (file->exists())
            continue;
        throw Error("cannot write " + file->fileName() + ": " + file->errorString());
    }
    throw Error("no free file name in " + folder);
}

// Rewrites the PDF so that its text reads back as the characters typed (see
// PdfTextMap.h); the file is replaced whole or left as it was.
void nameGlyphsByTypedText(const QString& fileName)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        throw Error("cannot read " + fileName + ": " + in.errorString());
    const QByteArray pdf = in.readAll();
    in.close();
    const QByteArray typed = pdftext::withTypedText(pdf);
    if (typed == pdf)
        return;
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(typed) != typed.size() || !out.commit())
        throw Error("cannot write " + fileName + ": " + out.errorString());
}

// The name the PDF of an unfinished file gets when it is whole.
QString finishedName(const QFile& file)
{
    return file.fileName().chopped(kUnfinished.size());
}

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
    const std::lock_guard<std::mutex> lock(gChosenMutex);
    gChosen = name;
}

QString chosenPrinter()
{
    const std::lock_guard<std::mutex> lock(gChosenMutex);
    return gChosen;
}

QStringList installedPrinters()
{
    return gInstalled ? *gInstalled : QPrinterInfo::availablePrinterNames();
}

QString systemDefaultPrinter()
{
    if (gInstalled)
        return gInstalled->value(0);
    return QPrinterInfo::defaultPrinterName();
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
    return QPrinterInfo::printerInfo(name).description();
}

void setPrinterDescriptions(const QHash<QString, QString>& descriptions)
{
    gDescriptions = descriptions;
}

QString pdfFolder()
{
    return paths::programFolder() + "/print";
}

void removeUnfinishedFiles()
{
    const QDir dir(pdfFolder());
    // An unfinished print, and the scratch copy its text map was being
    // rewritten in (named after it with a suffix of its own).
    const QString unfinished = ".pdf" + kUnfinished;
    for (const QString& name : paths::filesIn(dir.path(), [&](const QString& name) {
             return name.endsWith(unfinished, Qt::CaseInsensitive)
                    || name.contains(unfinished + ".", Qt::CaseInsensitive);
         }))
        if (!QFile::remove(dir.filePath(name)))
            qCWarning(lcPrinter).noquote() << "cannot remove the unfinished print" << dir.filePath(name);
}

void setPdfOnly(bool on)
{
    gPdfOnly = on;
}

void setFailing(bool on)
{
    gFailing = on;
}

struct Job::Impl {
    QString title;
    std::unique_ptr<QFile> file;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    double unitsPerPoint = 1;
    bool finished = false;
};

Job::Job(const QString& title, const QSizeF& firstPage, const QString& printerName) : d(std::make_unique<Impl>())
{
    d->title = title;
    if (gFailing)
        throw Error("the printer does not answer");
    const QString name = gPdfOnly || printerName.isEmpty() ? defaultPrinter() : printerName;
    if (name.isEmpty()) {
        d->file = newPdfFile(title);
        d->pdf = std::make_unique<QPdfWriter>(d->file.get());
        d->pdf->setTitle(title);
        d->pdf->setCreator("Tarvoni");
        d->pdf->setResolution(1200);
        d->pdf->setPageLayout(QPageLayout(pageSizeOf(firstPage), QPageLayout::Portrait, QMarginsF()));
        if (!d->painter.begin(d->pdf.get())) {
            d->file->remove();
            throw Error("cannot start the PDF " + d->file->fileName());
        }
        d->unitsPerPoint = d->pdf->resolution() / 72.0;
        return;
    }
    d->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    d->printer->setPrinterName(name);
    d->printer->setDocName(title);
    d->printer->setFullPage(true);
    d->printer->setPageLayout(QPageLayout(pageSizeOf(firstPage), QPageLayout::Portrait, QMarginsF()));
    if (!d->printer->isValid() || !d->painter.begin(d->printer.get()))
        throw Error("cannot print on " + name);
    d->unitsPerPoint = d->printer->resolution() / 72.0;
}

Job::~Job()
{
    if (d->finished)
        return;
    if (d->painter.isActive()) {
        if (d->printer)
            d->printer->abort();
        d->painter.end();
    }
    if (d->file) {
        d->file->close();
        d->file->remove();
    }
}

QPainter& Job::painter()
{
    return d->painter;
}

double Job::unitsPerPoint() const
{
    return d->unitsPerPoint;
}

void Job::newPage(const QSizeF& pagePoints)
{
    bool ok = false;
    if (d->pdf) {
        d->pdf->setPageLayout(QPageLayout(pageSizeOf(pagePoints), QPageLayout::Portrait, QMarginsF()));
        ok = d->pdf->newPage();
    } else {
        d->printer->setPageLayout(QPageLayout(pageSizeOf(pagePoints), QPageLayout::Portrait, QMarginsF()));
        ok = d->printer->newPage();
    }
    if (!ok)
        throw Error("cannot start a new page of " + d->title);
}

void Job::finish()
{
    if (!d->painter.end())
        throw Error("the document " + d->title + " could not be ended");
    if (d->printer && d->printer->printerState() == QPrinter::Error)
        throw Error("the printer refused " + d->title);
    if (d->file) {
        d->file->flush();
        const bool ok = d->file->error() == QFileDevice::NoError;
        d->file->close();
        if (!ok)
            throw Error("cannot write " + d->file->fileName());
        nameGlyphsByTypedText(d->file->fileName());
        if (!d->file->rename(finishedName(*d->file)))
            throw Error("cannot name the print " + finishedName(*d->file) + ": " + d->file->errorString());
    }
    d->finished = true;
}

QString Job::file() const
{
    return d->file ? d->file->fileName() : QString();
}

void printSheet(const xl::Worksheet& sheet, const QString& title)
{
    const xl::SheetPages pages(sheet);
    Job job(title, pages.paperSize());
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0)
            job.newPage(pages.paperSize());
        pages.paint(job.painter(), i, job.unitsPerPoint());
    }
    job.finish();
}

} // namespace printer
