// What the menu books share: rows of a query as the menu screens show them,
// and a write that must change exactly one row.
#pragma once

#include "platform/db.h"

#include <QStringList>
#include <QVector>

namespace menus {

// The named fields of every row of a query, each as FieldText gives it;
// wait: whether the read waits for a file another program holds.
QVector<QStringList> ReadFieldTexts(const QString& file, const QString& sql, const QStringList& fields,
                                    const db::Params& params = {}, db::Wait wait = db::Wait::Yes);
// The same on a connection already open (inside a read transaction of the
// caller's, say).
QVector<QStringList> ReadFieldTexts(db::Database& d, const QString& sql, const QStringList& fields,
                                    const db::Params& params = {});

// Runs a write that must change exactly one row; throws db::Error naming
// what when no row was changed (a row changed beside it is the caller's
// transaction to roll back).
void ExecOne(db::Database& d, const QString& sql, const db::Params& params, const QString& what);

} // namespace menus
