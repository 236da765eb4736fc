// The label report: one label per row of query pr1 of printR.dat, laid out
// as a banded report of one detail section.
#pragma once

#include "labels/product/LabelStore.h"
#include "platform/DataReport.h"

namespace labelreport {

// The design, with the seller's address and telephone number of the
// installation's label settings.
datareport::Design Design(const labelstore::Settings& settings);

// How many times the report prints for a copies box: its leading number,
// rounded half to even; 0 or less prints nothing.
int Copies(const QString& copiesBox);

} // namespace labelreport
