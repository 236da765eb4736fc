// The settings row: row 1 of KSET in SYSTEM.dat. The start-up and the
// settings screen's save read it into Module1::gSettings through the same
// function, so the program runs on the same settings whichever loaded them.
#pragma once

#include "platform/db.h"
#include "shared/Module1.h"

namespace Module1 {

// The settings row of an open SYSTEM.dat, updatable; EOF when there is none.
db::Recordset OpenSettingsRow(db::Database& system);

// Reads the current row into settings, field by field. The switches KR14T,
// KR16T and KPO must hold numbers: an empty or other value throws db::Error,
// with the fields read before it already set. The point rate is kept as the
// number it reads ("0.050" is "0.05"); the opening hour is KTSE's hour, "9"
// when KTSE is empty.
void ReadSettingsRow(const db::Recordset& row, Settings& settings);

} // namespace Module1
