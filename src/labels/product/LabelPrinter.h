// Printing food labels: the printer they go to and one print job a label.
#pragma once

#include "labels/product/ProductLabel.h"

#include <QString>
#include <QVector>

namespace productlabel {

// The label printer that takes every label when it is installed.
inline const QString kLabelPrinter = QStringLiteral("CITIZEN CBM1000II");

// Prints one label on a printer (its name), one print job. Throws
// printer::Error.
void print(const QVector<Line>& lines, const QString& printerName);

// The printer labels go to: the one last used, at first the system's
// default; "" gives back the system's default.
QString currentPrinter();
void setCurrentPrinter(const QString& name);

} // namespace productlabel
