// What became of documents handed to the print system (CUPS), asked of it
// by the names their jobs were given (lp -t): among the jobs this user
// handed it that it still keeps, printed, waiting or printing, cancelled.
// A job still waiting for its document (job-incoming) was cut off from its
// sender when this copy ended: it is cancelled, so that no sender left
// running finishes it, and counts as not printed; one that cannot be
// cancelled is not told.
// Asked through the CUPS library on a thread of its own, so that no screen
// waits on a print system that does not answer.
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace printjobs {

// What the print system tells of the jobs of one name.
enum class Fate {
    Taken,   // it holds one: printed, printing, or waiting to print
    Dropped, // every one was cancelled or aborted, or was still waiting
             // for its document from a sender cut off: none prints
};

// The fates of the jobs the print system keeps for this user, by name; a
// name it keeps no job of is absent.
using Fates = QHash<QString, Fate>;

// Asks the print system the program's jobs go to (CUPS_SERVER, else the
// system's) on a thread of its own and returns at once; then is called on
// the screen's thread (from its event loop) with the fates of its jobs, or
// with nothing when it could not be asked (no print system, no answer
// within a few seconds: kAskSeconds at most). Nothing is called once
// context is gone; context lives on the screen's thread.
inline constexpr int kAskSeconds = 4;
void ask(QObject* context, std::function<void(const std::optional<Fates>& fates)> then);

} // namespace printjobs
