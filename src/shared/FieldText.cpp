/*
 * Turns stored field values into display text and numbers, choosing the format by the column's
 * declared type. Each public entry ends in the private fieldText or its date and time helpers. The
 * Recordset overloads pass the QVariant value, while the Reader overloads first look at the cell's
 * kind, so plain text and integers skip the QVariant. DATE and TIME texts already in the stored
 * shape are used without parsing; other forms go through the dates helpers and stay as stored when
 * they do not parse. FieldNumber and FieldValue::number take an integer as it is when the type is
 * plain, else they apply numbers::Val to the display text.
 */
#include "shared/FieldText.h"

#include "shared/Dates.h"
#include "shared/Numbers.h"

namespace Module1 {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether text has the stored shape: digits, with sep at the given places.
bool hasShape(QStringView text, qsizetype size, QChar sep, qsizetype sep1, qsizetype sep2)
{
    if (text.size() != size)
        return false;
    // A position equal to sep1 or sep2 must hold sep; every other position must hold an ASCII
    // digit.
    for (qsizetype i = 0; i < size; ++i)
        if (i == sep1 || i == sep2 ? text[i] != sep : !isDigit(text[i]))
            return false;
    return true;
}

// A stored DATE as the program shows it. "yyyy/MM/dd" as stored already is
// that text (an impossible day stays as stored too), so only other forms
// are parsed.
QString dateText(const QString& stored)
{
    const QString s = stored.trimmed();
    if (hasShape(s, 10, u'/', 4, 7))
        return s;
    const auto d = dates::ParseDate(s);
    return d ? dates::DateText(*d) : s;
}

// A stored TIME as the program shows it: "HH:mm:ss" as stored loses only
// the hour's leading zero.
QString timeText(const QString& stored)
{
    const QString s = stored.trimmed();
    if (hasShape(s, 8, u':', 2, 5)) {
        // Each pair of digit characters becomes its value: "09:05:30" gives h 9, m 5, sec 30.
        const int h = (s[0].unicode() - '0') * 10 + (s[1].unicode() - '0');
        const int m = (s[3].unicode() - '0') * 10 + (s[4].unicode() - '0');
        const int sec = (s[6].unicode() - '0') * 10 + (s[7].unicode() - '0');
        if (h > 23 || m > 59 || sec > 59)
            return s; // no time of day: shown as stored
        // "09:05:30" shows as "9:05:30", while "12:05:30" is returned unchanged.
        return s[0] == u'0' ? s.mid(1) : s;
    }
    const auto t = dates::ParseTime(s);
    return t ? dates::TimeText(*t) : s;
}

QString fieldText(const QVariant& v, const QString& type)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (type == u"DATE")
        return dateText(v.toString());
    if (type == u"TIME")
        return timeText(v.toString());
    if (type == u"YESNO") {
        // Only a text of "true" or "false", in any case and with blanks around it, is read as a
        // word; any other value is True when its whole-number reading is not zero.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare("true", Qt::CaseInsensitive) == 0)
                return "True";
            if (s.compare("false", Qt::CaseInsensitive) == 0)
                return "False";
        }
        return v.toLongLong() != 0 ? "True" : "False";
    }
    // Whole numbers are written in plain decimal and doubles through NumberText, so 2.50 shows as
    // "2.5".
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return numbers::NumberText(v.toDouble());
    default:
        return v.toString();
    }
}

} // namespace

bool IsPlainType(const QString& declaredType)
{
    return declaredType != u"DATE" && declaredType != u"TIME" && declaredType != u"YESNO";
}

QString FieldText(const db::Recordset& rs, const QString& field)
{
    return FieldText(rs, rs.column(field));
}

QString FieldText(const db::Recordset& rs, int column)
{
    return fieldText(rs.value(column), rs.declaredType(column));
}

QString FieldText(const QVariant& value, const QString& declaredType)
{
    return fieldText(value, declaredType);
}

QByteArrayView FieldUtf8(const db::Reader& rs, int column, QByteArray& spare)
{
    const QString& type = rs.declaredType(column);
    // A plain field whose reader hands out its stored bytes returns them without conversion;
    // otherwise the text is built in spare, which must outlive the returned view.
    if (IsPlainType(type))
        if (const std::optional<QByteArrayView> plain = rs.plainText(column))
            return *plain;
    spare = fieldText(rs.value(column), type).toUtf8();
    return spare;
}

double FieldNumber(const db::Recordset& rs, int column)
{
    const QVariant v = rs.value(column);
    const QString& type = rs.declaredType(column);
    // A whole number in a plain field is taken as it is, with no trip through text and back.
    if (v.typeId() == QMetaType::LongLong && IsPlainType(type))
        return double(v.toLongLong());
    return numbers::Val(fieldText(v, type));
}

QString FieldText(const db::Reader& rs, int column)
{
    using Kind = db::Reader::Kind;
    const db::Reader::Cell c = rs.cell(column);
    if (c.kind == Kind::Null)
        return QString();
    const QString& type = rs.declaredType(column);
    // A YESNO text falls through to fieldText, which reads it as "true", "false" or a number.
    if (c.kind == Kind::Text) {
        if (type == u"DATE")
            return dateText(c.text);
        if (type == u"TIME")
            return timeText(c.text);
        if (type != u"YESNO")
            return c.text;
    }
    if (c.kind == Kind::Integer && IsPlainType(type))
        return QString::number(c.integer);
    // Anything else as a recordset's value reads.
    return fieldText(rs.value(column), type);
}

double FieldValue::number() const
{
    return whole ? double(integer) : numbers::Val(text);
}

FieldValue ReadField(const db::Reader& rs, int column)
{
    return ReadField(rs, column, IsPlainType(rs.declaredType(column)));
}

FieldValue ReadField(const db::Reader& rs, int column, bool plainType)
{
    // plainType must equal IsPlainType of the column's declared type; if it is true for a DATE or
    // TIME column, that field's text comes back unformatted.
    if (plainType) {
        db::Reader::Cell c = rs.cell(column);
        switch (c.kind) {
        case db::Reader::Kind::Null:
            return {};
        case db::Reader::Kind::Integer:
            // whole is set so that number() uses the integer exactly instead of parsing the text.
            return {QString::number(c.integer), true, c.integer};
        case db::Reader::Kind::Text:
            return {std::move(c.text)};
        // Any other kind of cell goes through FieldText, as a non-plain type does.
        default:
            break;
        }
    }
    return {FieldText(rs, column)};
}

double FieldNumber(const db::Reader& rs, int column)
{
    if (rs.kind(column) == db::Reader::Kind::Integer && IsPlainType(rs.declaredType(column)))
        return double(rs.integer(column));
    return numbers::Val(FieldText(rs, column));
}

} // namespace Module1
