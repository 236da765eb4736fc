/*
 * Finds the label printer among the installed print queues, prints one label as one print job, and
 * keeps the printer that labels go to. Print builds a printer::Job sized to the label paper, gives
 * it a title of the trimmed product name and the day, and paints the lines with Paint.
 * CurrentPrinter and SetCurrentPrinter share gCurrent and gCurrentSet.
 */
#include "labels/product/LabelPrinter.h"

#include "platform/printer.h"
#include "shared/Dates.h"
#include "shared/Trim.h"

namespace productlabel {

namespace {

QString printerOfProgram()
{
    return printer::systemDefaultPrinter();
}

// Set only by SetCurrentPrinter; read only while gCurrentSet is true.
QString gCurrent;
bool gCurrentSet = false;

} // namespace

bool IsLabelPrinter(const QString& queueName, const QString& description)
{
    // Turns the blanks of the printer's name into underscores, so "CITIZEN CBM1000II" also matches
    // the queue "CITIZEN_CBM1000II".
    const QString queued = QString(kLabelPrinter).replace(' ', '_');
    return queueName.compare(kLabelPrinter, Qt::CaseInsensitive) == 0
        || queueName.compare(queued, Qt::CaseInsensitive) == 0 || description.trimmed() == kLabelPrinter;
}

QString InstalledLabelPrinter()
{
    for (const QString& name : printer::installedPrinters())
        if (IsLabelPrinter(name, printer::printerDescription(name)))
            return name;
    return QString();
}

void Print(const QVector<Line>& lines, const QString& product, const QDate& day, const QString& printerName)
{
    printer::Job job("商品ラベル", PaperPoints(), printerName);
    job.setJobTitle(QString("商品ラベル %1 %2").arg(Module1::Trim(product), dates::DateText(day)));
    for (const Line& line : lines)
        job.noteText(line.text);
    Paint(job.painter(), job.unitsPerPoint(), lines);
    job.finish();
}

QString CurrentPrinter()
{
    // Until a non-empty name has been set, the system's default is asked again on each call.
    return gCurrentSet ? gCurrent : printerOfProgram();
}

void SetCurrentPrinter(const QString& name)
{
    gCurrent = name;
    // An empty name clears the choice, so the next CurrentPrinter call falls back to the system's
    // default.
    gCurrentSet = !name.isEmpty();
}

} // namespace productlabel
