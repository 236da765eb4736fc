// Banded reports: a design of five sections (report header, page header,
// detail, page footer, report footer) whose labels, bound fields and lines
// are placed in twips, printed over rows of field texts.
//
// The pages are for a roll printer: the paper is kPaperWidthMm wide and as
// long as the report, so the whole report is one page: report header, page
// header, one detail band per row, report footer, page footer. The report
// width is centred on the paper.
//
// Label captions print as they stand, except "%d", which prints the date
// ("yyyy/MM/dd"), and "%t", the time ("H:mm:ss") of printing. A field
// prints its row's text; a field the row lacks prints nothing. A text of
// several lines prints them one below the other.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QRect>
#include <QString>
#include <QVector>

class QPainter;

namespace datareport {

inline constexpr double kPaperWidthMm = 80;
// Blank paper above and below the report, twips.
inline constexpr int kMarginTwips = 285;

struct Control {
    enum class Kind { Label, Field, Line };
    Kind kind = Kind::Label;
    QString text;   // a label's caption, a field's name
    QRect twips;    // left, top, width, height; a line: left, top, width
    double pointSize = 9;
    bool bold = false;
    bool alignRight = false;
    bool alignCenter = false;
    bool fixedPitch = false; // the monospace cut of the font
};

struct Section {
    int height = 0; // twips
    QVector<Control> controls;
};

struct Design {
    QString name;   // also the print job's title
    int width = 0;  // twips
    Section reportHeader, pageHeader, detail, pageFooter, reportFooter;
};

using Row = QHash<QString, QString>;

// Paper of a design over this many rows, in points.
QSizeF paperPoints(const Design& design, int rows);

// Paints the whole report with the paper's top-left corner at the painter's
// origin; `unitsPerPoint` device units make a point.
void paint(QPainter& painter, double unitsPerPoint, const Design& design, const QVector<Row>& rows,
           const QDateTime& printedAt);

} // namespace datareport
