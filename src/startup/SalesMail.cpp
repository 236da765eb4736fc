/*
 * Carries the hourly sales mail's rules. HourlySchedule keeps the start of the last hour counted
 * and compares the hour of each tick with it. Body and Recipients build the mail's text and its
 * address list. AddAccountColumns and ReadAccount share the kAccountColumns table. ReadAccount
 * falls back to a column's shipped value when the table lacks that column, so it gives the same
 * account before and after AddAccountColumns has run.
 */
#include "startup/SalesMail.h"

#include "shared/SettingsRow.h"

#include "shared/FieldText.h"
#include "shared/Trim.h"
#include "platform/db.h"
#include <QStringList>

namespace salesmail {

namespace {
// Cuts the time to the start of its hour on the same date: 14:37:12 becomes 14:00:00, so every
// tick within one hour compares equal.
QDateTime hourOf(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), 0));
}
} // namespace

void HourlySchedule::start(const QDateTime& now)
{
    m_last = hourOf(now);
}

bool HourlySchedule::take(const QDateTime& now)
{
    const QDateTime hour = hourOf(now);
    // An invalid mark (take before start) or an hour earlier than the mark (clock set back) only
    // moves the mark. With the mark at 15:00, a tick at 14:20 moves it to 14:00, and the 15:00
    // hour then mails again.
    if (!m_last.isValid() || hour < m_last) {
        m_last = hour;
        return false;
    }
    if (hour == m_last)
        return false;
    // Worked case: start at 9:40 marks 9:00, ticks up to 9:59 give false, and the tick at 10:00:30
    // gives true and marks 10:00.
    m_last = hour;
    return true;
}

QString Body(const QDateTime& now, const QString& totalCaption)
{
    return now.date().toString("yyyy/MM/dd") + " " + now.time().toString("H:mm:ss") + "　" + totalCaption;
}

QStringList Recipients(const QStringList& boxes)
{
    QStringList to;
    for (const QString& box : boxes) {
        // A box holding only spaces trims to empty and is skipped.
        const QString address = Module1::Trim(box);
        if (!address.isEmpty())
            to << address;
    }
    return to;
}

void AddAccountColumns(db::Database& d)
{
    // Lists KSET's column names in upper case and returns the account columns not among them. A
    // table with no columns at all is taken as no KSET table.
    auto missing = [&d] {
        QStringList have;
        db::Recordset info(d, "PRAGMA table_info(KSET)");
        for (; !info.EOF_(); info.MoveNext())
            have << info.value("name").toString().toUpper();
        if (have.isEmpty())
            throw db::Error("no KSET table in " + d.path());
        QList<AccountColumn> lacking;
        for (const AccountColumn& c : kAccountColumns)
            if (!have.contains(QString::fromLatin1(c.name)))
                lacking << c;
        return lacking;
    };
    // The first check runs without a transaction, so a table that already has every column takes
    // no write lock.
    if (missing().isEmpty())
        return;
    // Looked at again inside the write lock, so two counters starting
    // together add each column once.
    db::Transaction tx(d);
    for (const AccountColumn& c : missing()) {
        // The defaults are fixed ASCII texts of this file, without quotes.
        d.exec(QString("ALTER TABLE KSET ADD COLUMN %1 TEXT DEFAULT '%2'").arg(c.name, c.defaultValue));
    }
    tx.commit();
}

MailMdl::Account ReadAccount(const db::Recordset& kset)
{
    auto field = [&kset](const AccountColumn& c) {
        const QString name = QString::fromLatin1(c.name);
        return kset.hasField(name) ? Module1::FieldText(kset, name) : QString::fromLatin1(c.defaultValue);
    };
    MailMdl::Account a;
    a.server = field(kAccountColumns[0]);
    a.user = field(kAccountColumns[1]);
    a.password = field(kAccountColumns[2]);
    a.from = field(kAccountColumns[3]);
    return a;
}

MailMdl::Account ReadAccount(db::Database& system)
{
    const db::Recordset kset = settingsrow::OpenSettingsRow(system);
    // With no settings row the result is a default-constructed account, not the column defaults.
    return kset.EOF_() ? MailMdl::Account{} : ReadAccount(kset);
}

} // namespace salesmail
