#include "platform/printer_p.h"

#include "platform/PdfTextMap.h"
#include "platform/Workbook.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace printer {

namespace {

QPageSize pageSizeOf(const QSizeF& points)
{
    const double mm = 25.4 / 72;
    return QPageSize(QSizeF(points.width() * mm, points.height() * mm), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

} // namespace

struct Job::Impl {
    QString title;
    QSizeF firstPage;
    QString queue;               // the printer the job goes to; "" for a PDF file
    std::unique_ptr<QFile> file; // the PDF of a job without a printer
    QByteArray made;             // the PDF, made in memory
    QBuffer buffer{&made};
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    double unitsPerPoint = 1;
    bool finished = false;
    QString printed; // the text the job prints, as noted
    QString caption; // what staff call it
    QString jobTitle; // its title in the print system; "" its title
    WaitNotice waitNotice; // what staff are told while it waits
    std::function<void(const QString& file)> handing; // told as its hand-over begins
    std::function<void(const QString& job)> taken;    // told once the print system took it
    QObject* context = nullptr; // its maker's while this lives; none: always
    bool forDefault = false;      // a job for the default printer
    bool awaitingDefault = false; // made while it is not known
};

Job::Job(const QString& title, const QSizeF& firstPage, const QString& printerName, const QString& reservedFile)
    : d(std::make_unique<Impl>())
{
    d->title = title;
    d->firstPage = firstPage;
    if (gJobHook)
        gJobHook(title);
    if (gFailing)
        throw Error("the printer does not answer", "プリンタが応答しません。");
    // Which printer is the default is never asked here: a print system
    // that does not answer would hold the job's caller. A job for it made
    // meanwhile waits for it once made (an order's run is made only once
    // it is known: afterDefaultKnown).
    d->forDefault = gPdfOnly || printerName.isEmpty();
    if (d->forDefault && !defaultKnown())
        d->awaitingDefault = true;
    const QString name = d->forDefault ? defaultPrinter() : printerName;
    // A job for a printer is made as a PDF too, so that its text gets the
    // same text map as a file's before the queue takes it; its units are the
    // printer's dots where the print system gives its resolution.
    const int dpi = jobResolution(name);
    // The PDF is made in memory and written out whole once its text is
    // named; a file's name is taken first, so that a print folder that
    // takes no file is told before anything is painted.
    if (!name.isEmpty()) {
        d->queue = name;
    } else if (!d->awaitingDefault) {
        if (!reservedFile.isEmpty())
            d->file = reservedPdfFile(reservedFile);
        if (!d->file)
            d->file = newPdfFile(title);
    }
    d->buffer.open(QIODevice::WriteOnly);
    d->pdf = std::make_unique<QPdfWriter>(&d->buffer);
    d->pdf->setTitle(title);
    d->pdf->setCreator("Tarvoni");
    d->pdf->setResolution(dpi);
    d->pdf->setPageLayout(QPageLayout(pageSizeOf(firstPage), QPageLayout::Portrait, QMarginsF()));
    if (!d->painter.begin(d->pdf.get())) {
        if (d->file)
            d->file->remove();
        throw Error("cannot start the PDF of " + title, d->file ? cannotWrite(finishedName(*d->file)) : QString());
    }
    d->unitsPerPoint = d->pdf->resolution() / 72.0;
}

Job::~Job()
{
    if (d->finished)
        return;
    if (d->painter.isActive())
        d->painter.end();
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

void Job::noteText(const QString& text)
{
    d->printed += text;
    d->printed += '\n';
}

void Job::newPage(const QSizeF& pagePoints)
{
    d->pdf->setPageLayout(QPageLayout(pageSizeOf(pagePoints), QPageLayout::Portrait, QMarginsF()));
    if (!d->pdf->newPage())
        throw Error("cannot start a new page of " + d->title);
}

void Job::finish(std::function<void(const Ending&)> ended)
{
    if (!d->painter.end())
        throw Error("the document " + d->title + " could not be ended");
    d->buffer.close();
    // Its text reads back as the characters typed (see PdfTextMap.h).
    const QByteArray pdf = pdftext::withTypedText(d->made, d->printed);
    const QString jobTitle = d->jobTitle.isEmpty() ? d->title : d->jobTitle;
    // Staff are told of it by its caption or its own title, never by its
    // title in the print system.
    const QString caption = d->caption.isEmpty() ? d->title : d->caption;
    if (d->awaitingDefault) {
        addForDefault(QueueDocument{QString(), jobTitle, pdf, d->firstPage, caption, std::move(ended), false,
                                    gMemberOf, d->waitNotice, d->handing, d->context, d->context != nullptr,
                                    d->taken});
        d->finished = true;
        return;
    }
    if (!d->queue.isEmpty()) {
        // Known at once: without the print system's client nothing can
        // take it.
        lpProgram(d->queue);
        addToQueue(QueueDocument{d->queue, jobTitle, pdf, d->firstPage, caption, std::move(ended), false, gMemberOf,
                                 d->waitNotice, d->handing, d->context, d->context != nullptr, d->taken});
        d->finished = true;
        return;
    }
    if (d->handing)
        d->handing(finishedName(*d->file));
    writePdf(*d->file, pdf);
    d->finished = true;
    // The default printer went away, or is no longer the default: the
    // staff are told where its documents are (a maker told the ending
    // tells its own).
    const std::optional<QString> instead = d->forDefault ? lostDefaultPrinter() : std::nullopt;
    if (!ended && instead)
        noteFiled(d->caption.isEmpty() ? d->title : d->caption, *instead);
    if (ended)
        ended({finishedName(*d->file), QString(), instead});
}

void Job::setJobTitle(const QString& title)
{
    d->jobTitle = title;
}

QString Job::file() const
{
    return d->file ? finishedName(*d->file) : QString();
}

void Job::setCaption(const QString& caption)
{
    d->caption = caption;
}

void Job::setWaitNotice(const WaitNotice& notice)
{
    d->waitNotice = notice;
}

void Job::setHanding(std::function<void(const QString& file)> handing)
{
    d->handing = std::move(handing);
}

void Job::setTaken(std::function<void(const QString& job)> taken)
{
    d->taken = std::move(taken);
}

void Job::setContext(QObject* context)
{
    d->context = context;
}

void printSheet(const xl::Worksheet& sheet, const QString& title,
                const std::function<void(const QString& file)>& handing, const QString& reservedFile,
                const QString& jobTitle, std::function<void(const Ending&)> ended, const WaitNotice& waitNotice,
                QObject* context, const QString& caption, std::function<void(const QString& job)> taken)
{
    const xl::SheetPages pages(sheet);
    Job job(title, pages.paperSize(), QString(), reservedFile);
    job.noteText(pages.printedText());
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0)
            job.newPage(pages.paperSize());
        pages.paint(job.painter(), i, job.unitsPerPoint());
    }
    job.setJobTitle(jobTitle);
    job.setWaitNotice(waitNotice);
    job.setHanding(handing);
    job.setContext(context);
    if (!caption.isEmpty())
        job.setCaption(caption);
    job.setTaken(std::move(taken));
    job.finish(std::move(ended));
}
} // namespace printer
