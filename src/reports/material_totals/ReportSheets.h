// The report sheets of the material totals, each built as a workbook of its
// own for the staff to complete by hand and print:
//  - the monthly report: every day of a month by hour band with total
//    formulas, the day's use of every material, expense and input rows;
//  - the daily report: a day's staff, delivery, expense, check and cash
//    blocks to fill in, beside the hour bands, menus and materials of the
//    screen's lists;
//  - the business daily report: a blank form dated today.
//
// Block outlines are drawn in the grey line (xl::Line::Grey), the lines
// inside a block in thin continuous lines.
#pragma once

#include "platform/Workbook.h"
#include "reports/material_totals/MaterialTotals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace reportsheets {

// The shop's seven regular suppliers, in the order the sheets list them.
const QStringList& SupplierNames();

// The letter of a sheet column, "C" for 3 to "AG" for 33.
QString DayColumnLetter(int column);

// The monthly report of a month run, titled with its month text.
xl::Workbook MonthlySheet(const materialtotals::MonthTotals& month);

// "2026年12月11日(金曜日)    ": the daily sheet's title for a day.
QString DailySheetTitle(const QDate& day);
// A list as the screen shows it: row 0 the captions, then the data rows;
// each row the texts of the grid's columns 1, 2, ….
using GridRows = QVector<QStringList>;
// The daily report with the three lists from row 20: the hour bands in B
// to E (texts as they stand), the menus in G to I and the materials in K to
// M (texts without surrounding blanks).
xl::Workbook DailySheet(const QString& title, const GridRows& hours, const GridRows& menus,
                        const GridRows& materials);

// The blank business daily report dated `today`.
xl::Workbook BusinessDailySheet(const QDate& today);

} // namespace reportsheets
