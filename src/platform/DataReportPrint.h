// Printing a banded report (platform/DataReport.h) on the shop's printer.
#pragma once

#include "platform/DataReport.h"

namespace datareport {

// Prints the report at once on the default printer (a PDF file in print/ of
// the program folder where none is installed), without waiting on the print
// system (printer::Job::finish); caption is what staff call it when told of
// it and what its PDF file is named after (its design's name when none),
// jobTitle its title in the print system (printer::Job::setJobTitle; the
// caption when none). Throws printer::Error.
void print(const Design& design, const QVector<Row>& rows, const QDateTime& printedAt,
           const QString& caption = QString(), const QString& jobTitle = QString());

} // namespace datareport
