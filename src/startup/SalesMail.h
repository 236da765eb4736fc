// The rules of the hourly sales mail beside the main menu: when a tick
// sends, what the mail says and to whom, and the mail account's columns of
// the settings row.
#pragma once

#include "platform/MailMdl.h"
#include "platform/db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace salesmail {

// Once per full hour, on the first tick at or after hh:00:00.
class HourlySchedule {
public:
    // The hour the tick starts in is not mailed: its full hour has passed.
    void start(const QDateTime& now);
    // True on the first tick in an hour later than the last one mailed; the
    // hour then counts as mailed. A clock set back only moves the mark back.
    bool take(const QDateTime& now);

private:
    QDateTime m_last;  // start of the last hour mailed (or started in)
};

// "yyyy/MM/dd H:mm:ss" and a full-width space before the sales-total caption.
QString Body(const QDateTime& now, const QString& totalCaption);

// The addresses to mail: every box that is not blank, trimmed, in order.
QStringList Recipients(const QStringList& boxes);

// The mail account's columns of KSET with the values a new installation
// ships (install/SYSTEM.sql holds the same).
struct AccountColumn {
    const char* name;
    const char* defaultValue;
};
inline constexpr AccountColumn kAccountColumns[] = {
    {"KMSRV", "mail.tobrenna.jp"},   // mail server, POP3 and SMTP
    {"KMUSR", "tobrenna"},           // POP3 account
    {"KMPAS", "soba3ten"},           // POP3 password
    {"KMFROM", "info@tobrenna.jp"},  // sender address
};

// Gives an older settings table the account columns it lacks, with their
// new-installation values in the existing row. Throws db::Error.
void AddAccountColumns(db::Database& system);

// The account of a KSET row; a column the table lacks reads as its
// new-installation value.
MailMdl::Account ReadAccount(const db::Recordset& kset);
// The account of the settings row of an open SYSTEM.dat; an empty account
// when there is no row. Throws db::Error on a database failure.
MailMdl::Account ReadAccount(db::Database& system);

} // namespace salesmail
