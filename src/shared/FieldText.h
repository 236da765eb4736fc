// Fields of a stored row as the screens show them: every field as text in
// the program's fixed formats (short date "yyyy/MM/dd", time "H:mm:ss",
// yes/no "True"/"False"), whatever the machine's locale, read through the
// column's declared type.
#pragma once

#include "platform/db.h"

#include <QByteArrayView>
#include <QString>

namespace Module1 {

// Whether FieldText shows a field of this declared type as it is stored:
// a text as it is, a whole number in plain decimal (no DATE, TIME, YESNO).
bool IsPlainType(const QString& declaredType);
// A field of the current row as text: "" for Null, whole numbers in plain
// decimal, DATE columns "yyyy/MM/dd", TIME columns "H:mm:ss", YESNO columns
// "True"/"False". Throws db::Error for an unknown field or no current row.
QString FieldText(const db::Recordset& rs, const QString& field);
// The same for the field at a position (db::Recordset::column), for lists
// that read many rows: the field is looked up once per query.
QString FieldText(const db::Recordset& rs, int column);
// The same for a value read from a column declared declaredType, for code
// that reads a statement of its own.
QString FieldText(const QVariant& value, const QString& declaredType);
// Val(FieldText(rs, column)), taking a whole number stored as one as it is.
double FieldNumber(const db::Recordset& rs, int column);
// The same for the current row of a Reader.
QString FieldText(const db::Reader& rs, int column);
double FieldNumber(const db::Reader& rs, int column);
// FieldText and FieldNumber of a field of the reader's current row, from one
// look at the value, for lists that show a figure and also count with it.
struct FieldValue {
    QString text;
    bool whole = false; // a whole number stored as one, in a plain field
    qint64 integer = 0;
    // FieldNumber of the field.
    double number() const;
};
FieldValue ReadField(const db::Reader& rs, int column);
// The same where the caller has looked up IsPlainType of the field's
// declared type once per query.
FieldValue ReadField(const db::Reader& rs, int column, bool plainType);
// FieldText of a field of the reader's current row, as UTF-8: the stored
// bytes themselves where they are the text already (valid until the next
// step), else the text made in spare.
QByteArrayView FieldUtf8(const db::Reader& rs, int column, QByteArray& spare);

} // namespace Module1
