#include "shared/Module1.h"

#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace Module1 {

void Reset()
{
    gDataFolder.clear();
    gStartup = {};
    gSettings = {};
    gCall = {};
    gOrder = {};
    gDoors = {};
}

QString NumberText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'f', 10);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
        s.chop(1);
    return s;
}

namespace {

int digit(QChar c)
{
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

// Two digits at s[at], or -1.
int twoDigits(const QString& s, qsizetype at)
{
    const int a = digit(s[at]), b = digit(s[at + 1]);
    return a < 0 || b < 0 ? -1 : a * 10 + b;
}

// A stored date "yyyy/MM/dd" that is a real day, as it is stored nearly
// always: it is its own text.
bool isPlainDate(const QString& s)
{
    if (s.size() != 10 || s[4] != u'/' || s[7] != u'/')
        return false;
    const int hi = twoDigits(s, 0), lo = twoDigits(s, 2), m = twoDigits(s, 5), d = twoDigits(s, 8);
    return hi >= 0 && lo >= 0 && m >= 0 && d >= 0 && QDate::isValid(hi * 100 + lo, m, d);
}

// A stored time "HH:mm:ss" of a real time of day: the text "H:mm:ss" is
// it without the hour's leading zero.
bool isPlainTime(const QString& s)
{
    if (s.size() != 8 || s[2] != u':' || s[5] != u':')
        return false;
    const int h = twoDigits(s, 0), m = twoDigits(s, 3), sec = twoDigits(s, 6);
    return h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60;
}

QString fieldText(const QVariant& v, const QString& type)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (type == u"DATE") {
        if (v.typeId() == QMetaType::QString && isPlainDate(v.toString()))
            return v.toString();
        // Stored as yyyy/MM/dd; accept the ISO form too.
        QString s = v.toString().trimmed();
        QDate d = QDate::fromString(s, "yyyy/MM/dd");
        if (!d.isValid())
            d = QDate::fromString(s.left(10), "yyyy-MM-dd");
        return d.isValid() ? d.toString("yyyy/MM/dd") : s;
    }
    if (type == u"TIME") {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString();
            if (isPlainTime(s))
                return s[0] == u'0' ? s.mid(1) : s;
        }
        const QString s = v.toString().trimmed();
        QTime t = QTime::fromString(s, "HH:mm:ss");
        if (!t.isValid())
            t = QTime::fromString(s, "H:mm:ss");
        return t.isValid() ? t.toString("H:mm:ss") : s;
    }
    if (type == u"YESNO") {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare("true", Qt::CaseInsensitive) == 0)
                return "True";
            if (s.compare("false", Qt::CaseInsensitive) == 0)
                return "False";
        }
        return v.toLongLong() != 0 ? "True" : "False";
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return NumberText(v.toDouble());
    default:
        return v.toString();
    }
}

} // namespace

QString FieldText(const db::Recordset& rs, const QString& field)
{
    return FieldText(rs, rs.column(field));
}

QString FieldText(const db::Recordset& rs, int column)
{
    return fieldText(rs.value(column), rs.declaredType(column));
}

double FieldNumber(const db::Recordset& rs, int column)
{
    const QVariant v = rs.value(column);
    const QString& type = rs.declaredType(column);
    if (v.typeId() == QMetaType::LongLong && type != u"DATE" && type != u"TIME" && type != u"YESNO")
        return double(v.toLongLong());
    return Val(fieldText(v, type));
}

qint64 NextTableId(db::Database& database, const QString& table, const QString& keyField)
{
    const QVariant top = database.scalar("SELECT " + db::identifier(keyField) + " FROM " + db::identifier(table)
                                         + " ORDER BY " + keyField + " DESC LIMIT 1");
    if (!top.isValid() || top.isNull())
        return 1;
    bool ok = false;
    const qint64 k = top.toString().toLongLong(&ok);
    if (!ok)
        throw db::Error("key is not a number: " + top.toString());
    return k + 1;
}

QString Trim(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

QString DataFile(const QString& fileName)
{
    return gDataFolder + fileName;
}

double Val(const QString& text)
{
    static const QRegularExpression re(R"(^[ \t]*([+-]?)[ \t]*((?:[0-9][0-9,]*)?(?:\.[0-9]*)?))");
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0;
    QString num = m.captured(2);
    num.remove(',');
    if (num.isEmpty() || num == ".")
        return 0;
    const double v = num.toDouble();
    return m.captured(1) == "-" ? -v : v;
}

double StrictNumber(const QString& text)
{
    QString t = text.trimmed();
    t.remove(',');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (t.isEmpty() || !ok || !std::isfinite(v))
        throw db::Error("Type mismatch: " + text);
    return v;
}

qint64 RoundHalfEven(double v)
{
    return qint64(std::nearbyint(v)); // default rounding mode: to nearest, ties to even
}

} // namespace Module1
