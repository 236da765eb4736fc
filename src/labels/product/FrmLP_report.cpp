// The product label screen's report path: the label report printed a number
// of times, the template's expiry date and hour stored, the printer set-up.
#include "labels/product/FrmLP.h"
#include "labels/product/LabelReport.h"
#include "labels/product/LabelPrinter.h"
#include "platform/DataReportPrint.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/printsetup.h"
#include "shared/Dates.h"
#include "shared/FolderGuard.h"
#include "shared/Module1.h"

#include <QDir>
#include <QFile>

using msgbox::Style;

void FrmLP::PrintLabelReport()
{
    try {
        // The report reads the printR.dat of the program folder.
        const QString path = QDir(paths::programFolder()).filePath("printR.dat");
        RemoveLabelDbLock();
        const auto rows = labelstore::ReportRows(path, mLabelId);
        const labelstore::Settings settings = labelstore::LoadSettings(path);
        // Reports are printed at once; nothing shows them first.
        if (Module1::kReportOutput != 1)
            return;
        const datareport::Design design = labelreport::Design(settings);
        QVector<datareport::Row> reportRows;
        for (const auto& r : rows)
            reportRows << r;
        const int copies = labelreport::Copies(Text1->text());
        // Each copy's job names the product, the copy's place among the
        // copies and the day it is printed.
        const QString product = rows.isEmpty() ? QString() : rows.first().value("name");
        const QString day = dates::DateText(clock_::today());
        for (int i = 0; i < copies; ++i)
            datareport::print(design, reportRows, clock_::now(), "ラベル",
                              QString("ラベル %1 %2/%3 %4").arg(product, QString::number(i + 1), QString::number(copies), day));
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}

void FrmLP::RemoveLabelDbLock()
{
    // A lock file left beside printR.dat by an older program; the database
    // engine keeps none of its own there.
    QFile::remove(QDir(paths::programFolder()).filePath("printR.ldb"));
}

void FrmLP::SaveLabelExpiry()
{
    // The template chosen is another shop's once the folder changed.
    if (!datafolder::WriteAllowed(mFolder, this))
        return;
    try {
        labelstore::SaveExpiry(labelFile(), mLabelId, DTP->date(), Combo1->currentText());
    } catch (const std::exception& e) {
        logging::failure(e);
        msgbox::show(msgbox::kSystemError, Style::Exclamation, msgbox::kAppTitle, this);
    }
}

void FrmLP::ChoosePrinterDialog()
{
    // The printer set-up: a printer chosen here takes the next labels; a
    // cancel changes nothing. Nothing is shown afterwards either way.
    try {
        if (const auto chosen = printsetup::show(this, productlabel::CurrentPrinter(), "プリンタの設定"))
            productlabel::SetCurrentPrinter(*chosen);
    } catch (const std::exception& e) {
        logging::failure(e);
    }
}
