// What the order screen's day history does, without the screen: the day it
// lists and the row staff chose, the list kept up to date after a commit or
// a logged call, the deletion of an order (F1) with its questions, the guests
// edit of a row (F8) and what a double click on a row asks of the order
// screen. The screen shows what this gives and answers its questions
// (Questions).
#pragma once

#include "customer_panel/DayHistory.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace order {

class OrderWriter;
class Questions;

// What a double click on a listed row asks of the order screen, step by
// step in this order.
struct RowOpening {
    qint64 key = 0; // the order-log row
    QString phone;  // its telephone
    // A logged call: the order on screen gives way to a new order that fills
    // the call's row; staff are asked first whether it may.
    bool takeOver = false;
    // The order's customer is given up for the row's; the guests stay when
    // keepGuests (they are the order's, not the customer's: a call taken
    // over starts a new order).
    bool clearCustomer = false;
    bool keepGuests = false;
    // The stored customer then shown, 0 none.
    int customer = 0;
    // How the order serves the call's row: not at all; a new order kept for
    // the caller's registration; a new order on the composition panel, 確定
    // disabled, the first category and the balance shown.
    enum class Serve { None, ForRegistration, OnOrderPanel };
    Serve serve = Serve::None;
    // Its caller is no registered customer (or a delivery call): registration
    // opens for them, its new customer attached to the row, offered the
    // row's telephone when it has one. The order on screen stays unless it
    // serves the row.
    bool registerCaller = false;
};

// What the deletion of an order changed.
struct HistoryDeletion {
    // The rows the list reads again: the order and its point-share rows;
    // empty when nothing was deleted.
    QList<qint64> changedKeys;
    // Whether the deletion changed the balance of the customer given.
    bool customerBalanceChanged = false;
};

class DayHistoryFlow {
public:
    explicit DayHistoryFlow(Questions& staff) : m_staff(staff) {}

    // ---- the data folder switched: the rows listed and the row chosen were
    // the old folder's, and go; so does a guests edit left unconfirmed. The
    // list holds nothing until it is read, and lists today.
    void folderChanged();

    // ---- the day listed: offset days before today (0 today), by the clock.
    const QString& day() const { return m_day; }
    int dayOffset() const { return m_dayOffset; }
    void listDaysBefore(int offset);
    void stepDays(int by) { listDaysBefore(m_dayOffset + by); }
    // The day to list read whole: the lines in list order. No row stays
    // chosen: the row staff chose belongs to the list read before, whose
    // rows a whole reading may have put anything in place of. Throws
    // db::Error.
    std::vector<customerpanel::HistoryLine> readDay();
    // After rows of the order log were added or changed (changedKeys): the
    // steps that bring the list of the day up to date, read through writer's
    // connection (that of the commit that stored them); the chosen row moves
    // with its row. None when the list is to be read whole: the day to list
    // (following the clock) is not the one listed, or reading failed (logged;
    // the writer then opens anew for the next commit).
    std::optional<std::vector<customerpanel::HistoryChange>> update(OrderWriter& writer,
                                                                    const QList<qint64>& changedKeys);
    const customerpanel::HistoryCounts& counts() const { return m_history.counts(); }
    // The entry of list row r; nullptr for no listed row.
    const customerpanel::HistoryEntry* entry(int r) const { return m_history.entry(r); }

    // ---- the row the history's buttons and keys act on (a click or a key).
    int chosenRow() const { return m_chosenRow; }
    void chooseRow(int row) { m_chosenRow = row; }
    const customerpanel::HistoryEntry* chosenEntry() const { return entry(m_chosenRow); }
    // The entry of the chosen row for the button named (確認, 配達); with no
    // row chosen staff are told to choose one first, and nullptr.
    const customerpanel::HistoryEntry* chosenEntryFor(const QString& button);
    // The steps of a double click on the chosen row; none for no listed row,
    // and none for a deleted (or returned) order, which staff are told it is.
    std::optional<RowOpening> openChosenRow();

    // ---- the guests edit (F8): the ten-key pad asked for the guests of a row.
    // The row whose guests the edit stores, 0 none.
    qint64 guestEditRow() const { return m_editRow; }
    // Whether the pad is open for the edit.
    bool guestEditOpen() const { return m_editRow != 0 && m_editOpen; }
    // F8 on list row row: the key of the row whose guests the pad is to ask,
    // or 0 for a row of amount 0 (staff told it cannot be edited; no edit is
    // left). Throws std::runtime_error for no listed row or one without an
    // amount.
    qint64 guestEditFor(int row);
    // The pad has opened for the guests of row key (any request it had open
    // before has ended): the edit is open, nothing confirmed yet.
    void guestEditOpened(qint64 key);
    // The pad's answer to the edit of row key: the guests confirmed there,
    // or none (closed or taken over by another request: an edit still open
    // is dropped). True when guests were confirmed: storeGuestEdit stores them.
    bool guestsGiven(qint64 key, std::optional<int> guests);
    // Stores the guests confirmed for the edited row (staff told when it
    // fails); an edit not confirmed is closed and stores nothing. Gives the
    // key of the row confirmed, 0 none.
    qint64 storeGuestEdit();

    // ---- the deletion (F1) of the order on list row row, once staff agree
    // to what it leaves of the points of the customers it takes them from.
    // customer: the order screen's customer. Throws for no listed row and
    // db::Error.
    HistoryDeletion deleteOrder(int row, qint64 customer);

private:
    Questions& m_staff;
    customerpanel::DayHistory m_history;
    QString m_day;
    int m_dayOffset = 0;
    int m_chosenRow = 0;
    // The guests edit: the row, whether the pad is open for it, whether a
    // number was confirmed there, and that number.
    qint64 m_editRow = 0;
    bool m_editOpen = false;
    bool m_editConfirmed = false;
    int m_editGuests = 0;
};

} // namespace order
