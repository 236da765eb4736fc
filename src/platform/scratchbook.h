// The scratch workbook: a copy of the last document printed or exported,
// kept in a file of its own that nothing reads back. A copy kept after a
// print is written on a thread of its own, so that the counter never waits
// for it; a copy written at once waits for those first, so that the file
// holds the last document asked for.
#pragma once

#include "platform/Workbook.h"

#include <QString>
#include <functional>
#include <memory>

namespace scratchbook {

// Where the scratch workbook is.
QString path();
// Writes book there now, replacing the file. Throws xl::Error.
void save(const xl::Workbook& book);
// Writes book there in the background, after any copy asked for before. A
// failure is logged; done, when given, is then called on the writing thread
// with its text ("" when the copy was written).
void saveLater(std::shared_ptr<const xl::Workbook> book,
               std::function<void(const QString& failure)> done = {});
// Waits until every copy asked for is written.
void wait();

} // namespace scratchbook
