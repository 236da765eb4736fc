// The order screen's day history as data: the order-log rows (USE of
// USE.dat) of one day, newest first, what the list shows of each, and the
// day's counts. Read whole once; after a commit, a logged call or an edit it
// is brought up to date by reading only the rows logged since and the rows
// named as changed, never the whole day again. Also the two writes the list
// makes on a row: its guests and the deletion of an order.
#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <vector>

namespace db {
class Database;
}

namespace customerpanel {

// The columns of the day history list, in list order.
enum HistoryCol {
    hKey = 0,
    hSlip = 1,
    hTime = 2,
    hType = 3,
    hPhone = 4,
    hName = 5,
    hAddress = 6,
    hAmount = 7,
    hStaff = 8,
    hMemo = 9,
    hCustomer = 10,
    hDelivery = 11,
    hGuests = 12,
    hCols = 13
};

// What the list knows of a listed row: what the screen's decisions on the
// row read (never its cells) and what the day's counts take from it.
struct HistoryEntry {
    qint64 key = 0;         // USEID
    QString slip;           // the slip number as listed (empty for a call)
    QString status;         // USEJUB as text: "0" order, "1" deleted, "3" call
    QString kind;           // USEC2: the customer kind, "2" a point-share row
    QString type;           // USECLA: the order type ("出前", "店頭", ...)
    QString phone;          // USETEL
    double customer = 0;    // USENO, 0 for no registered customer
    bool amountStored = false; // USETAX holds a value
    double amount = 0;      // USETAX
    bool order = false;     // a valid order (status 0)
    bool deleted = false;   // an order deleted (status 1), a returned one too
    bool hasGuests = false; // a valid order with guests stored
    double guests = 0;
};

// The note the type cell of a row carries: its memo, or that the order was
// deleted or returned.
enum class HistoryNote { None, Memo, Deleted, Returned };

// One row as read: the texts of its cells, its note and its entry.
struct HistoryLine {
    std::array<QString, hCols> cells;
    HistoryNote note = HistoryNote::None;
    QString noteText;
    HistoryEntry entry;
};

// One step that brings a shown list up to date, applied in order. Rows are
// list rows: row 1 is the newest (row 0 is the heading row).
struct HistoryChange {
    enum Kind {
        Insert,  // a row put in before row
        Replace, // row shows line instead
        Remove,  // row leaves the list
    };
    Kind kind = Insert;
    int row = 0;
    HistoryLine line; // Insert and Replace
};

// The day's counts over the listed rows.
struct HistoryCounts {
    int listed = 0;
    int orders = 0;    // valid orders
    int guestRows = 0; // valid orders with guests stored
    double guests = 0;
    double total = 0; // the amounts of every listed row
};

// The day's sales total as the history pad shows it: "売上合計： 2300円",
// "　売上合計： 0円" with no row listed.
QString SalesTotalText(const HistoryCounts& counts);

class DayHistory {
public:
    // Reads the order-log rows of day ("yyyy/MM/dd") from the file at
    // useFile whole: the lines in list order, newest first; the entries and
    // counts follow them. Throws db::Error; the list then keeps its rows but
    // is no longer up to date (the next update reads whole).
    std::vector<HistoryLine> readDay(const QString& useFile, const QString& day);

    // Whether the list holds day, read whole and kept up to date since.
    bool lists(const QString& day) const { return !m_day.isEmpty() && m_day == day; }
    // The next update reads the day whole.
    void forget() { m_day.clear(); }
    // Holds no rows, as before the first reading: the rows listed were of
    // another data folder, whose keys name other rows in this one.
    void clear()
    {
        m_entries.clear();
        m_counts = {};
        m_day.clear();
        m_topKey = 0;
    }

    // After rows of the order log were added or changed (a commit, a logged
    // call, an edit of the rows whose keys are given): the steps that give
    // the list the rows logged since it was read and the changed rows again;
    // a changed row gone or no longer of the day leaves it. Only while
    // lists(day). Throws db::Error; the list is then no longer up to date.
    std::vector<HistoryChange> update(const QString& useFile, const QList<qint64>& changedKeys);
    // The same through a connection open already on which USE names the
    // order log (the order writer's, whose commit has just stored the rows).
    std::vector<HistoryChange> update(db::Database& use, const QList<qint64>& changedKeys);

    // The entry of list row r; nullptr for no listed row.
    const HistoryEntry* entry(int r) const
    {
        return r >= 1 && r <= m_entries.size() ? &m_entries[r - 1] : nullptr;
    }
    int rows() const { return int(m_entries.size()); }
    const HistoryCounts& counts() const { return m_counts; }

private:
    void count(const HistoryEntry& e, int sign);
    HistoryChange put(HistoryLine&& line);
    // The list's rows in list order (list row r is entry r - 1).
    QVector<HistoryEntry> m_entries;
    HistoryCounts m_counts;
    // The day the list holds whole; empty until it is read (or after a
    // failed read or update).
    QString m_day;
    // The highest key of the order log when the list was last read: the rows
    // logged since have higher keys.
    qint64 m_topKey = 0;
};

// Stores the guests of the order-log row key. Throws db::Error when there
// is no such row or the file cannot be written; nothing is written then.
void StoreHistoryGuests(const QString& useFile, qint64 key, qint64 guests);

// A customer's points balance as the deletion of an order leaves it.
struct BalanceLeft {
    qint64 customer = 0;
    QString name; // CUSNAM, or the name the order log gives when no such customer
    qint64 balance = 0;
    bool operator==(const BalanceLeft&) const = default;
};

enum class DeleteOrderOutcome {
    Deleted,   // marked deleted, its amount 0, its lines gone
    Refused,   // no stored order (a call, a point share, an order deleted already): nothing written
    Overdrawn, // it would leave a balance below zero not accepted: nothing written
};

struct DeleteOrderResult {
    DeleteOrderOutcome outcome = DeleteOrderOutcome::Refused;
    // The order's point-share rows, marked deleted with it (Deleted).
    QList<qint64> shareRows;
    // Every customer whose points the order counts (its own customer first,
    // then those of its shares), with the balance its deletion leaves them,
    // read inside the deletion's transaction after the rows were marked.
    QVector<BalanceLeft> balances;
    // Those of balances left below zero.
    QVector<BalanceLeft> overdrawn() const;
};

// Deletes the order of order-log row key in one write transaction: a stored
// order (status 0, no point-share row; of any amount, 0 yen too) is marked
// deleted (status 1, amount and discount 0, the order text
// "このデータは削除されています。") and its lines (ORD) are removed; with no
// such row its lines are still removed; any other row is Refused. The
// order's point-share rows (kind 2, its slip number and day) are marked
// deleted (status 1) with it, so its shares count in no customer's balance.
// An order that gave its customer the birthday bonus makes the bonus due
// again (CUSBIRF 1 in the customers of systemFile), in the same transaction.
// A deletion that leaves a customer's balance below zero goes on only when
// accepted holds that customer with that balance or a lower one (what the
// operator agreed to); otherwise it is Overdrawn, nothing is written and
// balances gives the figures as they are now.
// Throws db::Error; nothing is written then.
DeleteOrderResult DeleteHistoryOrder(const QString& systemFile, const QString& useFile, qint64 key,
                                     const QVector<BalanceLeft>& accepted = {});
// What DeleteHistoryOrder would do now with nothing accepted (Deleted,
// Refused or Overdrawn, with the balances it would leave), writing nothing:
// the deletion is run in a transaction that is rolled back.
DeleteOrderResult CheckHistoryOrderDelete(const QString& systemFile, const QString& useFile, qint64 key);

// The question asked before an order is deleted: the usual one naming its
// slip, or, when the deletion leaves customers' balances below zero, what
// they become.
QString DeleteQuestion(const QString& slip, const QVector<BalanceLeft>& overdrawn);

// The order log of an older installation gains the column of the birthday
// bonus an order gave (USEBIR); nothing when it is there.
void EnsureBonusColumn(db::Database& use);

} // namespace customerpanel
