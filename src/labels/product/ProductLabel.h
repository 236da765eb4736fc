// The food label a product label screen prints: its lines, each placed in
// twips from the top-left corner of the printable area, and the JAN bars.
#pragma once

#include "labels/product/LabelStore.h"

#include <QDate>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class QPainter;

namespace productlabel {

// What the screen's boxes hold at the moment of printing.
struct Texts {
    QString name;
    std::array<QString, 5> materials;
    QString price;
    QDate expiryDate;
    QString expiryHour;
    QString cold;
    QString info, info1;
    QString jan;
};

struct Line {
    int x = 0, y = 0;   // twips: the top-left corner of the text
    double size = 6;    // points
    QString text;
    bool barcode = false; // the bars of the JAN code `text`
};

// The shop's own code the JAN box names (the box's text, blanks around it
// aside, is the code's thirteen digits exactly), or "" when it names none.
QString ShopCode(const QString& janBox, const QStringList& shopCodes);

// The lines of one label, in the order they are drawn.
QVector<Line> Lines(const Texts& texts, const labelstore::Settings& settings, const QDate& today);

// The texts of a label's lines that do not fit on the paper: lines that run
// past its right edge, and the name when its lines cannot hold it whole.
QStringList Cut(const QVector<Line>& lines, const Texts& texts);

// Size of the label paper, points.
QSizeF PaperPoints();

// Paints the lines; `unitsPerPoint` device units make a point.
void Paint(QPainter& painter, double unitsPerPoint, const QVector<Line>& lines);

} // namespace productlabel
