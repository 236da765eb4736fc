// Printing food labels: the printer they go to and one print job a label.
#pragma once

#include "labels/product/ProductLabel.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace productlabel {

// The label printer that takes every label when it is installed.
inline const QString kLabelPrinter = QStringLiteral("CITIZEN CBM1000II");

// Whether a print queue is the label printer. A CUPS queue name holds no
// blank: the queue is named "CITIZEN_CBM1000II" (any case, as CUPS compares
// names), or its description is the printer's name.
bool IsLabelPrinter(const QString& queueName, const QString& description);
// The installed queue of the label printer, the first the system lists;
// "" when none is installed.
QString InstalledLabelPrinter();

// Prints one label of a product (its name) on a printer (its name), one
// print job, titled in the print system with the product and the day it is
// printed. Throws printer::Error.
void Print(const QVector<Line>& lines, const QString& product, const QDate& day, const QString& printerName);

// The printer labels go to: the one last used, at first the system's
// default; "" gives back the system's default.
QString CurrentPrinter();
void SetCurrentPrinter(const QString& name);

} // namespace productlabel
