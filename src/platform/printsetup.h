// The printer set-up dialog: the operator chooses the printer that every
// print job of the program goes to from then on (printer::setChosenPrinter).
// Tests answer it from a script, as message boxes are answered.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace printsetup {

// Shows the dialog; gives the printer chosen, nothing when it was
// cancelled. A choice becomes the printer of every later job.
std::optional<QString> show(QWidget* parent = nullptr);

// ---- test script: no dialog is shown; each one is counted and answered
// from the queue (cancelled when the queue is empty).
void scriptStart();
void scriptStop();
void scriptAnswer(const std::optional<QString>& printer);
int shownCount();

} // namespace printsetup
