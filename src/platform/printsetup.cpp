#include "platform/printsetup.h"

#include "platform/printer.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <deque>

namespace printsetup {

namespace {
bool gScripted = false;
std::deque<std::optional<QString>> gAnswers;
int gShown = 0;
} // namespace

std::optional<QString> show(QWidget* parent)
{
    std::optional<QString> chosen;
    if (gScripted) {
        ++gShown;
        if (!gAnswers.empty()) {
            chosen = gAnswers.front();
            gAnswers.pop_front();
        }
    } else {
        QPrinter current;
        const QString name = printer::defaultPrinter();
        if (!name.isEmpty())
            current.setPrinterName(name);
        QPrintDialog dialog(&current, parent);
        dialog.setWindowTitle("プリンタ設定");
        dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
        // Printing to a file is no printer to choose.
        if (dialog.exec() == QDialog::Accepted && current.outputFormat() == QPrinter::NativeFormat
            && !current.printerName().isEmpty())
            chosen = current.printerName();
    }
    if (chosen)
        printer::setChosenPrinter(*chosen);
    return chosen;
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
