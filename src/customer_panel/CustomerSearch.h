// The WHERE and ORDER BY clauses of the customer searches, written once for
// every screen that looks customers up (the order screen's boxes, the touch
// pad, the search dialog, the registration screen), and the folded columns
// they search.
//
// Readings (CUSNAK) and building names (CUSBIL) are searched in any kana
// width: CUSNAKFOLD and CUSBILFOLD hold them folded by kana::fold (NULL for
// NULL), indexed, so a prefix search and the sort by reading read the index
// instead of folding every customer. Every writer of CUSNAK or CUSBIL stores
// the folded texts with them (FoldedReading / FoldedBuilding).
//
// Telephones are searched by their digits: CUSTEL1DIG and CUSTEL2DIG hold
// the digits of CUSTEL1 and CUSTEL2 (phone::digits; '' for NULL), indexed,
// so a call's look-up reads the index whatever separators a phone was
// stored with. Every writer of a phone stores its digits with it
// (PhoneDigits); NULL digits are missing ones (a row written by a program
// that does not know them), and the searches read such a row's phone itself.
#pragma once

#include "platform/db.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace customersearch {

// One condition and the values bound to its ? placeholders, in order.
struct Clause {
    QString sql;
    db::Params params;
};

// Conditions joined by AND, with their parameters in the same order.
class Where {
public:
    Where& operator<<(const Clause& c);
    bool isEmpty() const { return m_sql.isEmpty(); }
    // " WHERE a AND b", or "" when there is no condition.
    QString sql() const;
    const db::Params& params() const { return m_params; }

private:
    QStringList m_sql;
    db::Params m_params;
};

// The folded value stored beside a reading or a building name: NULL stays
// NULL, any other value is its text folded.
QVariant Folded(const QVariant& stored);

// The reading contains the key (any kana width).
Clause ReadingContains(const QString& key);
// The building name contains the key (any kana width).
Clause BuildingContains(const QString& key);
// The reading / the building name begins with the key (any kana width).
Clause ReadingStartsWith(const QString& key);
Clause BuildingStartsWith(const QString& key);
// The first character of the folded reading / building name lies between
// first and last (both included).
Clause ReadingInitialBetween(QChar first, QChar last);
Clause BuildingInitialBetween(QChar first, QChar last);

// The digits stored beside a telephone: '' for NULL.
QVariant PhoneDigits(const QVariant& stored);

// The digits of either telephone contain the digits of the typed text;
// a text without a digit matches nothing.
Clause PhoneContains(const QString& typed);
// The digits of either telephone are the digits of number; a number
// without a digit matches nothing.
Clause PhoneEquals(const QString& number);
// The telephone rule of the lookup boxes: typed text of ten or more
// characters (blanks around it counted, separators within it not) is a
// whole number, equal to either telephone; shorter text is part of one,
// found anywhere in either. Digits are compared (PhoneEquals, PhoneContains).
Clause PhoneMatches(const QString& typed);

// PhoneEquals's condition: each of its four ? takes the number's digits.
// The index of either digits column serves it, and rows whose digits are
// missing are read by their phone.
inline constexpr const char* kPhoneEqualsSql =
    "(CUSTEL1DIG = ? OR CUSTEL2DIG = ? OR (CUSTEL1DIG IS NULL AND PHONEDIGITS(CUSTEL1) = ?)"
    " OR (CUSTEL2DIG IS NULL AND PHONEDIGITS(CUSTEL2) = ?))";

// The field contains the key as typed (no kana folding): the registration
// screen's name, reading, address and building boxes. field is a CUSTOMER
// column name chosen by the program.
Clause FieldContains(const QString& field, const QString& key);

// Sorts by the folded reading, highest first / lowest first; customers of
// one reading by number. The searches that read every customer's row for a
// condition no index serves (a part of a reading, a phone or an address)
// sort what they found: walking the reading's index in its order instead
// would read the table row by row in the index's order, several times
// slower than one pass over the table and a sort. The unary + keeps the
// index out of the order (a condition on the reading still uses it).
inline constexpr const char* kByReadingDescending = " ORDER BY +CUSNAKFOLD DESC, CUSID";
inline constexpr const char* kByReadingAscending = " ORDER BY CUSNAKFOLD, CUSID";

// Gives CUSTOMER of SYSTEM.dat its folded columns (readings, building
// names, phone digits), their indexes and the trigger CUSTOMER_TELDIG where
// an older installation lacks them, filled from the stored rows, all in one
// transaction; then fills the folded values of rows written without them
// (rows added by a tool outside the program, the sample shop). Cheap when
// there is nothing to do. Throws db::Error.
void EnsureFoldedColumns(const QString& systemFile);
void EnsureFoldedColumns(db::Database& system);

} // namespace customersearch
