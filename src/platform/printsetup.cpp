/*
 * Shows the system print dialog and returns the printer the operator chose, or, once scriptStart
 * has run, shows nothing and answers each call from a queue that scriptAnswer fills. Every
 * scripted call is counted for shownCount. scriptStop clears the queue but keeps the count until
 * the next scriptStart.
 */
#include "platform/printsetup.h"

#include <QPrintDialog>
#include <QPrinter>
#include <deque>

namespace printsetup {

namespace {
bool gScripted = false;
// An empty optional in the queue answers that call as cancelled.
std::deque<std::optional<QString>> gAnswers;
int gShown = 0;
} // namespace

std::optional<QString> show(QWidget* parent, const QString& current, const QString& title)
{
    if (gScripted) {
        ++gShown;
        // A call made when the queue has run out is still counted and reads as cancelled.
        if (gAnswers.empty())
            return std::nullopt;
        const std::optional<QString> answer = gAnswers.front();
        gAnswers.pop_front();
        return answer;
    }
    QPrinter chosen;
    if (!current.isEmpty())
        chosen.setPrinterName(current);
    QPrintDialog dialog(&chosen, parent);
    dialog.setWindowTitle(title);
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    // Printing to a file is no printer to choose.
    if (dialog.exec() == QDialog::Accepted && chosen.outputFormat() == QPrinter::NativeFormat
        && !chosen.printerName().isEmpty())
        return chosen.printerName();
    return std::nullopt;
}

void scriptStart()
{
    gScripted = true;
    gAnswers.clear();
    gShown = 0;
}

void scriptStop()
{
    gScripted = false;
    gAnswers.clear();
}

void scriptAnswer(const std::optional<QString>& printer)
{
    gAnswers.push_back(printer);
}

int shownCount()
{
    return gShown;
}

} // namespace printsetup
