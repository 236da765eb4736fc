#include "platform/DataReportPrint.h"

#include "platform/printer.h"

namespace datareport {

void print(const Design& design, const QVector<Row>& rows, const QDateTime& printedAt, const QString& caption,
           const QString& jobTitle)
{
    // Named after what staff call it, as every document is (its PDF file
    // too: "…-レジ日報.pdf").
    printer::Job job(caption.isEmpty() ? design.name : caption, paperPoints(design, int(rows.size())));
    if (!jobTitle.isEmpty())
        job.setJobTitle(jobTitle);
    for (const Section* section :
         {&design.reportHeader, &design.pageHeader, &design.detail, &design.pageFooter, &design.reportFooter})
        for (const Control& c : section->controls)
            job.noteText(c.text);
    for (const Row& row : rows)
        for (const QString& value : row)
            job.noteText(value);
    paint(job.painter(), job.unitsPerPoint(), design, rows, printedAt);
    job.finish();
}

} // namespace datareport
