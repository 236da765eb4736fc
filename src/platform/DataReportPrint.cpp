#include "platform/DataReportPrint.h"

#include "platform/printer.h"

namespace datareport {

void print(const Design& design, const QVector<Row>& rows, const QDateTime& printedAt)
{
    printer::Job job(design.name, paperPoints(design, int(rows.size())));
    paint(job.painter(), job.unitsPerPoint(), design, rows, printedAt);
    job.finish();
}

} // namespace datareport
