#include "labels/product/LabelPrinter.h"

#include "platform/printer.h"

namespace productlabel {

namespace {

QString printerOfProgram()
{
    return printer::systemDefaultPrinter();
}

QString gCurrent;
bool gCurrentSet = false;

} // namespace

void print(const QVector<Line>& lines, const QString& printerName)
{
    printer::Job job("商品ラベル", paperPoints(), printerName);
    paint(job.painter(), job.unitsPerPoint(), lines);
    job.finish();
}

QString currentPrinter()
{
    return gCurrentSet ? gCurrent : printerOfProgram();
}

void setCurrentPrinter(const QString& name)
{
    gCurrent = name;
    gCurrentSet = !name.isEmpty();
}

} // namespace productlabel
