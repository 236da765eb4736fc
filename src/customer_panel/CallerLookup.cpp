#include "customer_panel/CallerLookup.h"

#include "customer_panel/CustomerSearch.h"
#include "platform/db.h"
#include "platform/dbfile.h"
#include "platform/log.h"
#include "platform/phone.h"
#include "shared/FieldText.h"
#include <optional>

#include <sqlite3.h>

namespace customerpanel {

namespace {

// Resets the statement when the look-up leaves, on failure too: the read
// transaction ends and no lock stays on the file.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

} // namespace

Caller LookUpCaller(CallerLookup& lookup, const QString& path, const QString& number, const QString& lineNumber)
{
    Caller caller;
    caller.number = number;
    caller.lineNumber = lineNumber;
    caller.kind = CallerKind(lineNumber);
    if (caller.kind != Caller::Kind::Number)
        return caller;
    try {
        // A call shows at once: a file another counter holds is not
        // waited for.
        caller.customer = lookup.find(path, lineNumber.trimmed(), db::Wait::No);
    } catch (const std::exception& e) {
        // The file and its fault are told with the failure's note; the
        // caller is shown as not read, never as not registered.
        logging::failure(e);
        caller.customer.reset();
        caller.unread = true;
        const auto* error = dynamic_cast<const db::Error*>(&e);
        caller.held = error && db::isBusy(*error);
        // A file another counter holds is read again by itself once free:
        // its note would ask staff to try again what they never did.
        if (caller.held)
            (void)dbfile::takeNote();
    }
    return caller;
}

Caller::Kind CallerKind(const QString& number)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return Caller::Kind::None;
    if (n == "O")
        return Caller::Kind::Withheld;
    if (n == "P")
        return Caller::Kind::Refused;
    if (n == "C")
        return Caller::Kind::PublicPhone;
    return Caller::Kind::Number;
}

QByteArray CallerLookupSql()
{
    return QByteArray("SELECT * FROM CUSTOMER WHERE ") + customersearch::kPhoneEqualsSql + " ORDER BY CUSNAK DESC";
}

CallerLookup::CallerLookup()
    : m_connection(
          [this](db::Database& database) {
              const QByteArray sql = CallerLookupSql();
              if (sqlite3_prepare_v3(database.handle(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                     &m_stmt, nullptr)
                  != SQLITE_OK)
                  throw db::errorOf(database.handle(), QString::fromUtf8(sql));
          },
          [this] {
              sqlite3_finalize(m_stmt);
              m_stmt = nullptr;
          })
{
}

CallerLookup::~CallerLookup() = default;

void CallerLookup::release()
{
    m_connection.release();
}

std::optional<Customer> CallerLookup::query(const QString& number)
{
    const QString digits = phone::digits(number);
    // A number without a digit is no customer's telephone.
    if (digits.isEmpty())
        return std::nullopt;
    const ResetOnExit reset{m_stmt};
    db::bindAll(sqlite3_db_handle(m_stmt), m_stmt, {digits, digits, digits, digits});
    std::optional<Customer> caller;
    int rc;
    // The rows come with the highest reading first; each overwrites the
    // one before, so the last names the caller.
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        // The columns as this run of the statement names them (a schema
        // changed by another program prepares it anew).
        const int count = sqlite3_column_count(m_stmt);
        Customer c;
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_name(m_stmt, i);
            const char* declared = sqlite3_column_decltype(m_stmt, i);
            const QString type = declared ? QString::fromUtf8(declared).toUpper() : QString();
            if (qstrcmp(name, kBirthdayFlagColumn) == 0) {
                c.birthdayFlag = Module1::FieldText(db::columnValue(m_stmt, i), type);
                continue;
            }
            for (const CustomerColumn& column : CustomerColumns())
                if (qstrcmp(name, column.name) == 0) {
                    c.*column.field = Module1::FieldText(db::columnValue(m_stmt, i), type);
                    break;
                }
        }
        caller = std::move(c);
    }
    // A failure names the file and the engine's code: a damaged page of
    // the customers is told as such, never taken for a caller not found.
    if (rc != SQLITE_DONE)
        throw db::errorOf(sqlite3_db_handle(m_stmt), QString::fromUtf8(CallerLookupSql()));
    return caller;
}

void CallerLookup::prepare(const QString& path)
{
    try {
        (void)m_connection.on(path, db::Wait::No);
    } catch (const std::exception& e) {
        logging::failure(e);
        release();
    }
}

std::optional<Customer> CallerLookup::find(const QString& path, const QString& number, db::Wait wait)
{
    return m_connection.run(path, wait, [&](db::Database&) { return query(number); });
}

} // namespace customerpanel
