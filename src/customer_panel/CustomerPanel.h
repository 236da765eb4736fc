// How the order screen shows a customer row and a history row: the small
// text rules of the panel and the list (the sex and age-band captions are
// in CustomerCaptions.h).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Recordset;
}

namespace customerpanel {

// Every field of the current row, each read as FieldText reads it.
QHash<QString, QString> RowFields(const db::Recordset& rs);

// Year, month and day of a stored birthday "y/m/d": always three texts,
// the parts the text has and empty texts for the rest.
QStringList BirthdayParts(const QString& birthday);

// A stored time "H:mm:ss" as the history list shows it, "H:mm"; the empty
// text stays empty.
QString HistoryTime(const QString& time);
// An address as the history list shows it: one that begins with the shop's
// city "広島市" is trimmed and shown from the ward on.
QString HistoryAddress(const QString& address);

} // namespace customerpanel
