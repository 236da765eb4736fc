// The printer set-up dialog: the operator chooses an installed printer.
// Tests answer it from a script, as message boxes are answered.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace printsetup {

// Shows the dialog with `current` marked; gives the printer chosen,
// nothing when it was cancelled (or printing to a file was chosen).
std::optional<QString> show(QWidget* parent, const QString& current, const QString& title);

// ---- test script: no dialog is shown; each one is counted and answered
// from the queue (cancelled when the queue is empty).
void scriptStart();
void scriptStop();
void scriptAnswer(const std::optional<QString>& printer);
int shownCount();

} // namespace printsetup
