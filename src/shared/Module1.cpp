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

QString FieldText(const db::Recordset& rs, const QString& field)
{
    const QVariant v = rs.value(field);
    if (!v.isValid() || v.isNull())
        return QString();
    const QString type = rs.declaredType(field);
    if (type == "DATE") {
        // Stored as yyyy/MM/dd; accept the ISO form too.
        QString s = v.toString().trimmed();
        QDate d = QDate::fromString(s, "yyyy/MM/dd");
        if (!d.isValid())
            d = QDate::fromString(s.left(10), "yyyy-MM-dd");
        return d.isValid() ? d.toString("yyyy/MM/dd") : s;
    }
    if (type == "TIME") {
        const QString s = v.toString().trimmed();
        QTime t = QTime::fromString(s, "HH:mm:ss");
        if (!t.isValid())
            t = QTime::fromString(s, "H:mm:ss");
        return t.isValid() ? t.toString("H:mm:ss") : s;
    }
    if (type == "YESNO") {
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

qint64 NextTableId(db::Database& database, const QString& table, const QString& keyField)
{
    db::requireWriteTransaction(database, "the next key of " + table);
    const QString key = db::identifier(keyField);
    const QVariant top = database.scalar("SELECT " + key + " FROM " + db::identifier(table) + " ORDER BY " + key
                                         + " DESC LIMIT 1");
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
