#include "shared/Module1.h"

#include "shared/Dates.h"
#include "shared/Numbers.h"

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

namespace {

QString fieldText(const QVariant& v, const QString& type)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (type == u"DATE") {
        // Stored as yyyy/MM/dd; the ISO form is read too.
        const QString s = v.toString().trimmed();
        const auto d = dates::ParseDate(s);
        return d ? dates::DateText(*d) : s;
    }
    if (type == u"TIME") {
        const QString s = v.toString().trimmed();
        const auto t = dates::ParseTime(s);
        return t ? dates::TimeText(*t) : s;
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
        return numbers::NumberText(v.toDouble());
    default:
        return v.toString();
    }
}

// Whether a declared type leaves its values as they are stored (no date,
// time or yes/no formatting).
bool storedAsShown(const QString& type)
{
    static constexpr QStringView kDate = u"DATE", kTime = u"TIME", kYesNo = u"YESNO";
    return type != kDate && type != kTime && type != kYesNo;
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

QByteArrayView FieldUtf8(const db::Cursor& rs, int column, QByteArray& spare)
{
    const QString& type = rs.declaredType(column);
    if (storedAsShown(type))
        if (const std::optional<QByteArrayView> plain = rs.plainText(column))
            return *plain;
    spare = fieldText(rs.value(column), type).toUtf8();
    return spare;
}

double FieldNumber(const db::Recordset& rs, int column)
{
    const QVariant v = rs.value(column);
    const QString& type = rs.declaredType(column);
    if (v.typeId() == QMetaType::LongLong && storedAsShown(type))
        return double(v.toLongLong());
    return numbers::Val(fieldText(v, type));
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

} // namespace Module1
