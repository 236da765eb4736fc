// The address printing screen's rules that need no widget: the list's
// columns and what the customer load writes into them, the label stocks,
// and the sheets of the label, envelope and postcard layouts (formatted
// once per print job, then one address written at a time).
#pragma once

#include "platform/Workbook.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>
#include <utility>

namespace labels {

// Columns of the address list; row 0 holds the headings.
enum AddressColumn {
    colFlag = 0,  // "0" loaded, "1" printed
    colName,      // 顧客名
    colContact,   // 担当者
    colPostal,    // 〒
    colAddress1,  // 住所1
    colAddress2,  // 住所2
    colBarcode,   // カスタマーバーコード処理コード
    addressColumns
};

// One address as a layout reads it from the list.
struct AddressRow {
    QString flag, name, contact, postal, address1, address2;
};

// ---- the customer load

// The 〒 cell of a stored postal code: seven digits (full-width ones, blanks
// and hyphens as the registration screen may have kept them are allowed)
// as "123-4567"; any other text as stored, without surrounding blanks.
// Texts in and out are UTF-8.
QByteArray PostalCell(QByteArrayView stored);

// The 住所1 and 住所2 cells of a stored address with its building and room.
// An address kept in pieces separated by "/" gives pieces 1 and 2 as line 1
// and piece 3, two spaces, building and room as line 2 (piece 0 and pieces
// after 3 are not shown). An address kept whole, as the registration screen
// writes it, is line 1 as it stands, and building and room make line 2.
// Texts in and out are UTF-8.
std::pair<QByteArray, QByteArray> AddressCells(QByteArrayView address, QByteArrayView building,
                                               QByteArrayView room);

// ---- what every layout shares

// Whether a row still waits for printing: its flag does not read as a
// number other than 0 ("0", "" and texts that are no number wait).
bool AwaitsPrinting(const QString& flag);

// "〒" followed by the 〒 text; "" when it is empty.
QString PostalLine(const QString& postal);

// The addressee line and the contact line: name + " 様" without a contact,
// name + " 御中" and contact + " 様" with one; "" for what is missing.
std::pair<QString, QString> AddresseeLines(const QString& name, const QString& contact);

// Centimetres in points.
double CentimetersToPoints(double cm);

struct Margins {
    double left, right, top, bottom, header, footer; // centimetres
};
// A4 portrait with these margins.
void SetA4Page(xl::Worksheet& ws, const Margins& m);

// ---- label sheets: four A4 pages side by side, 28 columns by 42 rows

struct LabelGeometry {
    double labelWidth;   // B, F, I, M, P, T, W, AA (characters)
    double gapWidth;     // D, K, R, Y (characters)
    double topSpacer;    // first row of each block of seven (points)
    double bottomSpacer; // last row of each block (points)
};

struct LabelStock {
    QString name;
    int kind; // 12 or 10 labels to a page
    LabelGeometry geometry; // as the maker gives it, before rounding
    Margins margins;
};

// The fifteen label stocks, in the order of the paper list.
const QVector<LabelStock>& LabelStocks();
// The stock of a paper name (exact), nullptr for none.
const LabelStock* FindLabelStock(const QString& name);
// The stock's geometry in whole numbers, halves to the even neighbour.
LabelGeometry RoundedGeometry(const LabelGeometry& g);

// Column widths, and for each of the 42 rows its height, text format and,
// by its place in the block, alignment and font.
void SetupLabelSheet(xl::Worksheet& ws, const LabelGeometry& g);

// Label positions: the top row of a label (2, 9, … 37) and its column
// (B, F, I, M, P, T, W, AA); a kind-10 sheet uses five blocks a column.
class LabelCursor {
public:
    explicit LabelCursor(int kind) : m_kind(kind) {}
    int row() const { return m_top; }
    int column() const;
    // To the next position; false when the sheet is full.
    bool advance();

private:
    int m_kind;
    int m_top = 2;
    int m_columnIndex = 0;
};

// The five lines of one label, from its top row down its column, each kept
// inside the label (the label column and the narrow columns beside it): a
// line too long for it is printed smaller, down to 7 points on the paper,
// or wrapped within the label. Lines are measured as the sheet prints: at
// `scale` (LabelPageScale) on a printer of dpi (printer::jobResolution),
// whose fonts are whole dots. Gives false when a line could not be fitted
// whole and is cut off.
bool WriteLabel(xl::Worksheet& ws, int top, int column, const AddressRow& row, double scale, int dpi);

// The scale a label sheet of a kind is printed at (SetLabelPages): whole
// percents, below 1 where a page group of the sheet as set up would not fit
// on the page. Its rows and columns only count, not what they hold.
double LabelPageScale(const xl::Worksheet& ws, int kind);

// Pages of a label sheet: one A4 page for each page group of seven
// columns that holds a label (up to lastColumn), the blocks of a kind only,
// scaled down by LabelPageScale.
void SetLabelPages(xl::Worksheet& ws, int kind, int lastColumn);

// ---- envelopes: one address a page, in column B

struct EnvelopeGeometry {
    double widthA, widthB;         // characters
    double firstRowHeight, rowHeight; // points
    double addressSize, nameSize;  // points
    bool barcodeRowTop;            // the barcode row aligned to the top
};
extern const EnvelopeGeometry kA4Envelope;
extern const EnvelopeGeometry kLandscapeEnvelope;

void SetupEnvelope(xl::Worksheet& ws, const EnvelopeGeometry& g);
// The address on an envelope set up by SetupEnvelope, each line kept on the
// envelope as a label's line is kept on its label, printed on a printer of
// dpi: a left-aligned line in column B, a right-aligned one in columns A
// and B. Gives false when a line could not be fitted whole and is cut off.
bool WriteEnvelope(xl::Worksheet& ws, const AddressRow& row, int dpi);

// ---- postcards: one address a page; the rows of each card

struct PostcardRows {
    int last;       // last laid-out row
    int address1;   // column A
    int address2;   // column J
    int addressee;  // column J
    int contact;    // column J
    int barcode;    // kept for the postal barcode, written by nothing
    bool official;  // the official card's fonts
};
extern const PostcardRows kGreetingPostcard;
extern const PostcardRows kOfficialPostcard;

void SetupPostcard(xl::Worksheet& ws, const PostcardRows& rows);
// The address on a card set up by SetupPostcard, each line kept on the card
// as a label's line is kept on its label, printed on a printer of dpi: the
// first address line in columns A to K, the others in columns A to J. Gives
// false when a line could not be fitted whole and is cut off.
bool WritePostcard(xl::Worksheet& ws, const PostcardRows& rows, const AddressRow& row, int dpi);

} // namespace labels
