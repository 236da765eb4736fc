// The incoming call's look-up of the caller by telephone, on a connection
// kept from call to call (see KeptConnection) with its statement prepared
// once: a call pays for its query. The statement is reset as soon as its
// rows are read, so each look-up is a read of its own.
#pragma once

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/KeptConnection.h"

#include <QString>
#include <optional>

struct sqlite3_stmt;

namespace customerpanel {

// An incoming call's caller: the number as the screens show it, what kind
// of number the line gave, and the customer whose telephone it is, when one
// is (a registered caller).
struct Caller {
    enum class Kind {
        None,        // no number
        Number,      // an ordinary number, looked up among the customers
        Withheld,    // "O"
        Refused,     // "P"
        PublicPhone, // "C"
    };
    QString number;
    // The number as the line gave it, which the look-up looks up.
    QString lineNumber;
    Kind kind = Kind::None;
    std::optional<Customer> customer;
    // The look-up failed (the customers could not be read): whether the
    // number is a customer's is not known, and no customer goes with it.
    bool unread = false;
    // It failed because another program held the file (db::isBusy): a
    // look-up a moment later may read it.
    bool held = false;
};
// The kind of a number the line gave (blanks around it ignored).
Caller::Kind CallerKind(const QString& number);

// The caller look-up: the customers with the number's digits as the digits
// of either telephone (customersearch::kPhoneEqualsSql, each ? the digits),
// the highest reading last (the last row read names the caller).
QByteArray CallerLookupSql();

class CallerLookup;

// The caller of a call: number as the number box shows it, lineNumber as the
// line gave it. A withheld, refused or public-telephone call, or none, names
// no customer; a number is looked up with lookup in the file at path, never
// waiting for a file another program holds (a failed look-up finds no one
// and marks the caller unread, and held when the file was held; its failure
// logged with the file's note). Looked up again from the caller it gave
// (number and lineNumber), it reads the same number.
Caller LookUpCaller(CallerLookup& lookup, const QString& path, const QString& number, const QString& lineNumber);

class CallerLookup {
public:
    CallerLookup();
    ~CallerLookup();
    CallerLookup(const CallerLookup&) = delete;
    CallerLookup& operator=(const CallerLookup&) = delete;

    // The caller of number in the CUSTOMER table of the file at path: of the
    // customers whose telephone has the number's digits (CallerLookupSql), the
    // one whose reading sorts first; none when no customer has the number.
    // Throws db::Error when the file cannot be read on a new connection
    // either; wait: whether it waits for a file another program holds
    // (with db::Wait::No that throws at once, db::isBusy).
    std::optional<Customer> find(const QString& path, const QString& number, db::Wait wait = db::Wait::Yes);
    // Opens the connection and prepares the statement for the file at path
    // ahead of the first call (nothing when they are open on that file),
    // without waiting for a file another program holds; a failure is
    // logged and left to the look-up, which tries again.
    void prepare(const QString& path);
    // Closes the kept connection; the next look-up opens a new one.
    void release();
    // Whether a connection is kept (for tests).
    bool connected() const { return m_connection.connected(); }

private:
    std::optional<Customer> query(const QString& number);

    // The look-up's statement, prepared with each new connection.
    sqlite3_stmt* m_stmt = nullptr;
    KeptConnection m_connection;
};

} // namespace customerpanel
