// The address printing screen's list of customers, read from the customer
// table of SYSTEM.dat: every registered customer (key 1 and on), by reading
// descending, each row in the list's columns (AddressColumn) as the load
// writes them: flag "0", the name, no contact, the 〒 cell (PostalCell), the
// two address cells (AddressCells) and no barcode code.
#pragma once

#include "platform/FlexRows.h"

#include <QString>

namespace labels {

// Appends the rows to `rows` as they are read. Throws db::Error; `begun`
// tells whether the query had started, so that a failure before it leaves
// `rows` untouched and one partway leaves the rows read before it.
void ReadAddressList(const QString& systemFile, FlexRows& rows, bool& begun);

} // namespace labels
