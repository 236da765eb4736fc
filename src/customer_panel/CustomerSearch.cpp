#include "customer_panel/CustomerSearch.h"

#include "platform/kana.h"
#include "shared/Trim.h"
#include "platform/db.h"

namespace customersearch {

namespace {

// The text just above every text that begins with head, in the engine's
// text order (code points): head with its last character raised by one.
// Empty when there is no such bound (an empty head, a surrogate at the end).
QString upperBound(const QString& head)
{
    if (head.isEmpty() || head.back().isSurrogate() || head.back().unicode() == 0xFFFF)
        return {};
    QString bound = head;
    bound.back() = QChar(char16_t(head.back().unicode() + 1));
    return bound;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// folded LIKE '<key>%' on a folded column; where the key begins with text
// that has one case only, also the index range of that text, so the engine
// reads only the matching stretch of the column's index. (LIKE ignores the
// case of Latin letters, a range does not: letters end the range's text.)
Clause startsWith(const char* column, const QString& key)
{
    const QString folded = kana::fold(key);
    Clause c{QString("%1 LIKE ? ESCAPE '\\'").arg(QLatin1String(column)), {db::likePattern(folded, false, true)}};
    qsizetype n = 0;
    while (n < folded.size() && !isAsciiLetter(folded[n]))
        ++n;
    const QString head = folded.left(n);
    const QString bound = upperBound(head);
    if (!bound.isEmpty()) {
        c.sql += QString(" AND %1 >= ? AND %1 < ?").arg(QLatin1String(column));
        c.params << head << bound;
    }
    return c;
}

Clause contains(const char* column, const QString& key)
{
    return {QString("%1 LIKE ? ESCAPE '\\'").arg(QLatin1String(column)),
            {db::likePattern(kana::fold(key), true, true)}};
}

Clause initialBetween(const char* column, QChar first, QChar last)
{
    const QString bound = upperBound(QString(last));
    if (bound.isEmpty())
        return {QString("substr(%1, 1, 1) BETWEEN ? AND ?").arg(QLatin1String(column)),
                {QString(first), QString(last)}};
    return {QString("%1 >= ? AND %1 < ?").arg(QLatin1String(column)), {QString(first), bound}};
}

bool hasColumn(db::Database& d, const char* column)
{
    return d.scalar("SELECT 1 FROM pragma_table_info('CUSTOMER') WHERE name = ?", {QString(column)}).isValid();
}

// Rows whose folded text is missing although there is a text to fold.
const char* const kUnfolded =
    "(CUSNAKFOLD IS NULL AND CUSNAK IS NOT NULL) OR (CUSBILFOLD IS NULL AND CUSBIL IS NOT NULL)";

} // namespace

Where& Where::operator<<(const Clause& c)
{
    m_sql << c.sql;
    m_params << c.params;
    return *this;
}

QString Where::sql() const
{
    return m_sql.isEmpty() ? QString() : " WHERE " + m_sql.join(" AND ");
}

QVariant Folded(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    return kana::fold(stored.toString());
}

Clause ReadingContains(const QString& key)
{
    return contains("CUSNAKFOLD", key);
}

Clause BuildingContains(const QString& key)
{
    return contains("CUSBILFOLD", key);
}

Clause ReadingStartsWith(const QString& key)
{
    return startsWith("CUSNAKFOLD", key);
}

Clause BuildingStartsWith(const QString& key)
{
    return startsWith("CUSBILFOLD", key);
}

Clause ReadingInitialBetween(QChar first, QChar last)
{
    return initialBetween("CUSNAKFOLD", first, last);
}

Clause BuildingInitialBetween(QChar first, QChar last)
{
    return initialBetween("CUSBILFOLD", first, last);
}

Clause PhoneContains(const QString& digits)
{
    const QString p = db::likePattern(digits, true, true);
    return {"(CUSTEL1 LIKE ? ESCAPE '\\' OR CUSTEL2 LIKE ? ESCAPE '\\')", {p, p}};
}

Clause PhoneMatches(const QString& typed)
{
    const QString digits = Module1::Trim(typed);
    if (typed.size() >= 10)
        return {"(CUSTEL1 = ? OR CUSTEL2 = ?)", {digits, digits}};
    return PhoneContains(digits);
}

Clause FieldContains(const QString& field, const QString& key)
{
    return {db::identifier(field) + " LIKE ? ESCAPE '\\'", {db::likePattern(key, true, true)}};
}

void EnsureFoldedColumns(const QString& systemFile)
{
    db::Database d(systemFile, db::Mode::Shared);
    EnsureFoldedColumns(d);
}

void EnsureFoldedColumns(db::Database& d)
{
    if (hasColumn(d, "CUSNAKFOLD") && hasColumn(d, "CUSBILFOLD")
        && !d.scalar(QString("SELECT 1 FROM CUSTOMER WHERE %1 LIMIT 1").arg(kUnfolded)).isValid())
        return;
    db::Transaction t(d);
    // Another counter sharing the folder may have done it meanwhile.
    for (const char* column : {"CUSNAKFOLD", "CUSBILFOLD"})
        if (!hasColumn(d, column))
            d.exec(QString("ALTER TABLE CUSTOMER ADD COLUMN %1 TEXT").arg(QLatin1String(column)));
    d.exec("CREATE INDEX IF NOT EXISTS CUSTOMER_NAKFOLD ON CUSTOMER (CUSNAKFOLD)");
    d.exec("CREATE INDEX IF NOT EXISTS CUSTOMER_BILFOLD ON CUSTOMER (CUSBILFOLD)");
    d.exec(QString("UPDATE CUSTOMER SET CUSNAKFOLD = KANAFOLD(CUSNAK), CUSBILFOLD = KANAFOLD(CUSBIL) WHERE %1")
               .arg(kUnfolded));
    t.commit();
}

} // namespace customersearch
