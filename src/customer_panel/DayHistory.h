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

// What the list keeps of a listed row beside its cells: its status and
// customer kind (not shown) and what the day's counts take from it.
struct HistoryEntry {
    qint64 key = 0;
    QString status;
    QString kind;
    double amount = 0;
    bool order = false;     // a valid order (status 0)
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

enum class DeleteOrderOutcome {
    Deleted, // marked deleted, its amount 0, its lines gone
    Refused, // a row of amount 0 (a call, a deleted order): nothing written
};
// Deletes the order of order-log row key in one write transaction: the row
// is marked deleted (status 1, amount and discount 0, the order text
// "このデータは削除されています。") and its lines (ORD) are removed; with no
// such row its lines are still removed. The order's point-share rows (kind
// 2, its slip number and day) are marked deleted (status 1) with it, so its
// shares count in no customer's balance; their keys go to shareRows when
// given. An order that gave its customer the birthday bonus makes the bonus
// due again (CUSBIRF 1 in the customers of systemFile), in the same
// transaction. Throws db::Error; nothing is written then.
DeleteOrderOutcome DeleteHistoryOrder(const QString& systemFile, const QString& useFile, qint64 key,
                                      QList<qint64>* shareRows = nullptr);

// The order log of an older installation gains the column of the birthday
// bonus an order gave (USEBIR); nothing when it is there.
void EnsureBonusColumn(db::Database& use);

} // namespace customerpanel
