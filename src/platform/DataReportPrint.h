// Printing a banded report (platform/DataReport.h) on the shop's printer.
#pragma once

#include "platform/DataReport.h"

namespace datareport {

// Prints the report at once on the default printer (a PDF file in print/ of
// the program folder where none is installed). Throws printer::Error.
void print(const Design& design, const QVector<Row>& rows, const QDateTime& printedAt);

} // namespace datareport
