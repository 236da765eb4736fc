#include "customer_panel/CustomerSearch.h"

#include "platform/kana.h"
#include "platform/phone.h"
#include "shared/Trim.h"
#include "platform/db.h"

#include <algorithm>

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

// Rows whose folded text is missing although there is a text to fold, or
// whose phone digits are missing (written by a program that does not know
// them, or cleared by CUSTOMER_TELDIG when such a program changed a phone).
const char* const kUnfolded = "(CUSNAKFOLD IS NULL AND CUSNAK IS NOT NULL) OR (CUSBILFOLD IS NULL AND CUSBIL IS NOT NULL)"
                              " OR CUSTEL1DIG IS NULL OR CUSTEL2DIG IS NULL";

const char* const kFoldedColumns[] = {"CUSNAKFOLD", "CUSBILFOLD", "CUSTEL1DIG", "CUSTEL2DIG"};

// A writer that changes a phone without its digits (a program that does not
// know them) leaves digits that no longer belong to the phone: they are
// cleared, and the searches read the phone itself until the start-up fills
// them again. Plain SQL, so every program that writes the file can run it.
const char* const kPhoneDigitsTrigger =
    "CREATE TRIGGER IF NOT EXISTS CUSTOMER_TELDIG AFTER UPDATE OF CUSTEL1, CUSTEL2 ON CUSTOMER"
    " WHEN (NEW.CUSTEL1 IS NOT OLD.CUSTEL1 AND NEW.CUSTEL1DIG IS OLD.CUSTEL1DIG)"
    " OR (NEW.CUSTEL2 IS NOT OLD.CUSTEL2 AND NEW.CUSTEL2DIG IS OLD.CUSTEL2DIG)"
    " BEGIN UPDATE CUSTOMER SET"
    " CUSTEL1DIG = CASE WHEN NEW.CUSTEL1 IS NOT OLD.CUSTEL1 AND NEW.CUSTEL1DIG IS OLD.CUSTEL1DIG"
    " THEN NULL ELSE CUSTEL1DIG END,"
    " CUSTEL2DIG = CASE WHEN NEW.CUSTEL2 IS NOT OLD.CUSTEL2 AND NEW.CUSTEL2DIG IS OLD.CUSTEL2DIG"
    " THEN NULL ELSE CUSTEL2DIG END"
    " WHERE CUSID = NEW.CUSID; END";

// Matches nothing: a phone key without a digit names no telephone.
Clause nothing()
{
    return {"0", {}};
}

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

QVariant PhoneDigits(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QString("");
    return phone::digits(stored.toString());
}

Clause PhoneContains(const QString& typed)
{
    const QString digits = phone::digits(typed);
    if (digits.isEmpty())
        return nothing();
    // Digits hold no LIKE wildcard: instr finds them as they are.
    return {"(instr(COALESCE(CUSTEL1DIG, PHONEDIGITS(CUSTEL1)), ?) > 0"
            " OR instr(COALESCE(CUSTEL2DIG, PHONEDIGITS(CUSTEL2)), ?) > 0)",
            {digits, digits}};
}

Clause PhoneEquals(const QString& number)
{
    const QString digits = phone::digits(number);
    if (digits.isEmpty())
        return nothing();
    return {kPhoneEqualsSql, {digits, digits, digits, digits}};
}

Clause PhoneMatches(const QString& typed)
{
    const QString number = Module1::Trim(typed);
    const qsizetype separators = std::count_if(number.begin(), number.end(), phone::isSeparator);
    if (typed.size() - separators >= 10)
        return PhoneEquals(number);
    return PhoneContains(number);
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
    const auto complete = [&] {
        return std::all_of(std::begin(kFoldedColumns), std::end(kFoldedColumns),
                           [&](const char* column) { return hasColumn(d, column); })
               && d.scalar("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = 'CUSTOMER_TELDIG'")
                      .isValid();
    };
    if (complete() && !d.scalar(QString("SELECT 1 FROM CUSTOMER WHERE %1 LIMIT 1").arg(kUnfolded)).isValid())
        return;
    db::Transaction t(d);
    // Another counter sharing the folder may have done it meanwhile.
    for (const char* column : kFoldedColumns)
        if (!hasColumn(d, column))
            d.exec(QString("ALTER TABLE CUSTOMER ADD COLUMN %1 TEXT").arg(QLatin1String(column)));
    d.exec("CREATE INDEX IF NOT EXISTS CUSTOMER_NAKFOLD ON CUSTOMER (CUSNAKFOLD)");
    d.exec("CREATE INDEX IF NOT EXISTS CUSTOMER_BILFOLD ON CUSTOMER (CUSBILFOLD)");
    d.exec("CREATE INDEX IF NOT EXISTS CUSTOMER_TEL1DIG ON CUSTOMER (CUSTEL1DIG)");
    d.exec("CREATE INDEX IF NOT EXISTS CUSTOMER_TEL2DIG ON CUSTOMER (CUSTEL2DIG)");
    d.exec(kPhoneDigitsTrigger);
    d.exec(QString("UPDATE CUSTOMER SET CUSNAKFOLD = KANAFOLD(CUSNAK), CUSBILFOLD = KANAFOLD(CUSBIL),"
                   " CUSTEL1DIG = COALESCE(PHONEDIGITS(CUSTEL1), ''), CUSTEL2DIG = COALESCE(PHONEDIGITS(CUSTEL2), '')"
                   " WHERE %1")
               .arg(kUnfolded));
    t.commit();
}

} // namespace customersearch
