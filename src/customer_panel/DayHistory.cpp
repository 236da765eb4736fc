#include "customer_panel/DayHistory.h"

#include "customer_panel/CustomerPanel.h"
#include "customer_panel/Points.h"
#include "platform/db.h"
#include "shared/Amounts.h"
#include "shared/FieldText.h"
#include "shared/Numbers.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

using namespace Module1;

namespace customerpanel {

namespace {

// The fields the list shows or counts, and nothing else.
const QString kHistoryFields = "USEID, USEJUB, USEC2, DID, USEACC, USETEL, USECLA, USENAM, USETAX, USEACC2, USEPEP,"
                               " USEADD, USEMEM, USENO, USETI";

// A list amount "#,####" of the stored amount text (its value v): digit
// groups; the empty text stays empty.
QString amountText(const QString& stored, double v)
{
    if (stored.isEmpty())
        return stored;
    return amounts::Grouped(numbers::RoundHalfEven(v));
}

// A field's position, and whether its declared type shows what is stored as
// it is (no date, time or yes/no): both looked up once per query, not once
// per row.
struct Field {
    Field(const db::Reader& rs, const char* name)
        : column(rs.column(QLatin1String(name))), plain(IsPlainType(rs.declaredType(column))),
          time(rs.declaredType(column) == u"TIME")
    {
    }
    // The field of the current row, asked of the engine once: its FieldText,
    // and its FieldNumber when asked for.
    FieldValue read(const db::Reader& rs) const { return ReadField(rs, column, plain); }
    QString text(const db::Reader& rs) const { return read(rs).text; }
    // The list's "H:mm" of the field: a time stored "HH:mm:ss" straight from
    // its bytes, anything else from its FieldText.
    QString historyTime(const db::Reader& rs) const
    {
        if (time)
            if (const std::optional<QByteArrayView> stored = rs.plainText(column); stored && stored->size() == 8) {
                const QByteArrayView t = *stored;
                const auto digit = [&t](int i) { return t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -100; };
                const int h = digit(0) * 10 + digit(1), m = digit(3) * 10 + digit(4);
                const int sec = digit(6) * 10 + digit(7);
                if (t[2] == ':' && t[5] == ':' && h >= 0 && h <= 23 && m >= 0 && m <= 59 && sec >= 0 && sec <= 59) {
                    const QChar hm[] = {QChar(t[0]), QChar(t[1]), u':', QChar(t[3]), QChar(t[4])};
                    return t[0] == '0' ? QString(hm + 1, 4) : QString(hm, 5);
                }
            }
        return HistoryTime(text(rs));
    }
    int column;
    bool plain;
    bool time;
};

// The positions of the fields a history query reads.
struct Fields {
    explicit Fields(const db::Reader& rs)
        : key(rs, "USEID"), status(rs, "USEJUB"), kind(rs, "USEC2"), slip(rs, "DID"), staff(rs, "USEACC"),
          phone(rs, "USETEL"), type(rs, "USECLA"), name(rs, "USENAM"), amount(rs, "USETAX"),
          delivery(rs, "USEACC2"), guests(rs, "USEPEP"), address(rs, "USEADD"), memo(rs, "USEMEM"),
          customer(rs, "USENO"), time(rs, "USETI")
    {
    }
    Field key, status, kind, slip, staff, phone, type, name, amount, delivery, guests, address, memo, customer, time;
};

HistoryLine readLine(const db::Reader& rs, const Fields& f)
{
    HistoryLine line;
    HistoryEntry& e = line.entry;
    auto& cell = line.cells;
    FieldValue key = f.key.read(rs);
    e.key = key.whole ? key.integer : key.text.toLongLong();
    cell[hKey] = std::move(key.text);
    FieldValue status = f.status.read(rs);
    e.status = status.text;
    e.kind = f.kind.text(rs);
    e.slip = f.slip.text(rs);
    cell[hSlip] = e.slip;
    cell[hStaff] = f.staff.text(rs);
    e.phone = f.phone.text(rs);
    cell[hPhone] = e.phone;
    e.type = f.type.text(rs);
    cell[hType] = e.type;
    cell[hName] = f.name.text(rs);
    const FieldValue amount = f.amount.read(rs);
    e.amountStored = !amount.text.isEmpty();
    e.amount = amount.number();
    cell[hAmount] = amountText(amount.text, e.amount);
    cell[hDelivery] = f.delivery.text(rs);
    FieldValue guests = f.guests.read(rs);
    // The day's counts take valid orders (status 0) and their guests.
    if (e.status == u"0") {
        e.order = true;
        if (!guests.text.isEmpty()) {
            e.hasGuests = true;
            e.guests = guests.number();
        }
    }
    cell[hGuests] = std::move(guests.text);
    cell[hAddress] = ShortAddress(f.address.text(rs));
    const QString memo = f.memo.text(rs);
    cell[hMemo] = memo;
    cell[hCustomer] = f.customer.text(rs);
    e.customer = numbers::Val(cell[hCustomer]);
    cell[hTime] = f.time.historyTime(rs);

    // The type cell carries the row's note: the memo, or that the order was
    // deleted or returned.
    if (!memo.isEmpty()) {
        line.note = HistoryNote::Memo;
        line.noteText = memo;
    }
    e.deleted = status.number() == 1;
    if (e.deleted) {
        line.note = e.amount < 0 ? HistoryNote::Returned : HistoryNote::Deleted;
        line.noteText = memo + (e.amount < 0 ? ":返品処理されたデータになります。" : ":このデータは削除されています。");
    }
    return line;
}

} // namespace

QString SalesTotalText(const HistoryCounts& counts)
{
    if (counts.listed == 0)
        return "　売上合計： 0円";
    return "売上合計： " + numbers::NumberText(counts.total) + "円";
}

void DayHistory::count(const HistoryEntry& e, int sign)
{
    m_counts.total += sign * e.amount;
    if (e.order)
        m_counts.orders += sign;
    if (e.hasGuests) {
        m_counts.guestRows += sign;
        m_counts.guests += sign * e.guests;
    }
}

std::vector<HistoryLine> DayHistory::readDay(const QString& useFile, const QString& day)
{
    // Until the whole day is read, an update reads it whole.
    m_day.clear();
    std::vector<HistoryLine> lines;
    // A day listed again mostly has the rows it had.
    lines.reserve(m_entries.size() + 16);
    qint64 top = 0;
    {
        db::Database d(useFile, db::Mode::ReadOnly);
        // The top key first: a row logged between the two reads is listed
        // and read once more by the next update, never missed.
        top = d.scalar("SELECT MAX(USEID) FROM USE").toLongLong();
        // The day's keys from the day's index, then the rows by key from the
        // highest down: no sort of the whole rows.
        db::Reader rs(d,
                      "SELECT " + kHistoryFields
                          + " FROM USE WHERE USEID IN (SELECT USEID FROM USE WHERE USEDAY = ?) ORDER BY USEID DESC",
                      {day});
        const Fields f(rs);
        while (rs.next())
            lines.push_back(readLine(rs, f));
    }
    m_entries.clear();
    m_entries.reserve(qsizetype(lines.size()));
    m_counts = {};
    for (const HistoryLine& line : lines) {
        m_entries.append(line.entry);
        count(line.entry, 1);
    }
    m_counts.listed = int(m_entries.size());
    m_topKey = top;
    m_day = day;
    return lines;
}

HistoryChange DayHistory::put(HistoryLine&& line)
{
    const qint64 key = line.entry.key;
    // The list runs from the highest key down.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const HistoryEntry& e, qint64 k) { return e.key > k; });
    const int index = int(at - m_entries.begin());
    HistoryChange change;
    change.row = index + 1;
    if (at != m_entries.end() && at->key == key) {
        count(*at, -1);
        m_entries[index] = line.entry;
        change.kind = HistoryChange::Replace;
    } else {
        m_entries.insert(index, line.entry);
        change.kind = HistoryChange::Insert;
    }
    count(m_entries[index], 1);
    change.line = std::move(line);
    return change;
}

std::vector<HistoryChange> DayHistory::update(const QString& useFile, const QList<qint64>& changedKeys)
{
    // A file that cannot be opened leaves the list to be read whole too.
    const QString day = std::exchange(m_day, QString());
    db::Database d(useFile, db::Mode::ReadOnly);
    m_day = day;
    return update(d, changedKeys);
}

std::vector<HistoryChange> DayHistory::update(db::Database& use, const QList<qint64>& changedKeys)
{
    const QString day = m_day;
    // Until the update is through, the next one reads the day whole.
    m_day.clear();
    // Everything is read before the list changes: a failed read leaves the
    // list as it was.
    std::vector<HistoryLine> logged;
    std::vector<std::pair<qint64, std::optional<HistoryLine>>> changed;
    qint64 top = 0;
    {
        db::Database& d = use;
        top = d.scalar("SELECT MAX(USEID) FROM USE").toLongLong();
        {
            // The rows logged since the list was read, by key alone (the day
            // is no index here: it would read the whole day).
            db::Reader rs(d, "SELECT " + kHistoryFields + " FROM USE WHERE USEID > ? AND +USEDAY = ?",
                          {m_topKey, day});
            const Fields f(rs);
            while (rs.next())
                logged.push_back(readLine(rs, f));
        }
        for (const qint64 key : changedKeys) {
            if (key > m_topKey)
                continue; // read with the rows logged since
            db::Reader rs(d, "SELECT USEDAY, " + kHistoryFields + " FROM USE WHERE USEID = ?", {key});
            const Fields f(rs);
            // A row no longer of the day, or gone, leaves the list.
            if (rs.next() && FieldText(rs, rs.column("USEDAY")) == day)
                changed.emplace_back(key, readLine(rs, f));
            else
                changed.emplace_back(key, std::nullopt);
        }
    }
    std::vector<HistoryChange> changes;
    changes.reserve(logged.size() + changed.size());
    for (HistoryLine& line : logged)
        changes.push_back(put(std::move(line)));
    for (auto& [key, line] : changed) {
        if (line) {
            changes.push_back(put(std::move(*line)));
            continue;
        }
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key == key) {
                count(m_entries[i], -1);
                m_entries.removeAt(i);
                HistoryChange removed;
                removed.kind = HistoryChange::Remove;
                removed.row = i + 1;
                changes.push_back(std::move(removed));
                break;
            }
    }
    m_counts.listed = int(m_entries.size());
    m_topKey = qMax(top, m_topKey);
    m_day = day;
    return changes;
}

void StoreHistoryGuests(const QString& useFile, qint64 key, qint64 guests)
{
    db::Database d(useFile, db::Mode::Shared);
    if (d.exec("UPDATE USE SET USEPEP = ? WHERE USEID = ?", {guests, key}) == 0)
        throw db::Error("no such order row");
}

QVector<BalanceLeft> DeleteOrderResult::overdrawn() const
{
    QVector<BalanceLeft> below;
    for (const BalanceLeft& b : balances)
        if (b.balance < 0)
            below << b;
    return below;
}

namespace {

// Whether the operator agreed to customer b's balance going as low as it goes.
bool Accepted(const BalanceLeft& b, const QVector<BalanceLeft>& accepted)
{
    return std::any_of(accepted.begin(), accepted.end(), [&b](const BalanceLeft& a) {
        return a.customer == b.customer && a.balance <= b.balance;
    });
}

// The deletion of the order of row key on d (USE.dat with the customers of
// SYSTEM.dat attached as sysdb), inside a write transaction; written only
// when commit and nothing stands in its way.
DeleteOrderResult DeleteOrder(db::Database& d, qint64 key, const QVector<BalanceLeft>& accepted, bool commit)
{
    // The mark, the removal of the lines and the bonus made due again stand
    // or fall together; the balances are read on what the mark leaves.
    db::Transaction tx(d);
    DeleteOrderResult result;
    bool found = false;
    bool storedOrder = false;
    qint64 customer = 0;
    QString name;
    qint64 bonus = 0;
    {
        // A stored order is status 0 and no point share, whatever its amount
        // (one paid wholly with points is of 0 yen); a call is status 3 or
        // none, an order deleted (or returned) already status 1.
        db::Reader rs(d,
                      "SELECT USEJUB = 0 AND IFNULL(USEC2, 0) <> 2, USENO, USEBIR, USENAM FROM USE WHERE USEID = ?",
                      {key});
        if (rs.next()) {
            found = true;
            storedOrder = rs.integer(0) == 1;
            customer = rs.integer(1);
            bonus = rs.integer(2);
            name = FieldText(rs, 3);
        }
    }
    if (found && !storedOrder)
        return result; // Refused
    // The customers whose points the order counts, its own first, and the
    // names the order log gives them.
    QList<std::pair<qint64, QString>> counted;
    if (found) {
        if (customer != 0)
            counted.append({customer, name});
        d.exec("UPDATE USE SET USEORD = ?, USETAX = 0, USEDIM = 0, USEJUB = 1 WHERE USEID = ?",
               {QString("このデータは削除されています。"), key});
        // The points the order shared out go with it: its point-share rows
        // (kind 2, written with the order under its slip number on its day)
        // are marked deleted too, and no balance counts a deleted row.
        const QString ofTheOrder = " FROM USE WHERE USEC2 = 2 AND USEID <> ? AND (DID, USEDAY) ="
                                   " (SELECT DID, USEDAY FROM USE WHERE USEID = ?)";
        {
            db::Reader rs(d, "SELECT USEID, USENO, USENAM" + ofTheOrder + " ORDER BY USEID", {key, key});
            while (rs.next()) {
                result.shareRows << rs.integer(0);
                const qint64 recipient = rs.integer(1);
                const auto isRecipient = [recipient](const auto& c) { return c.first == recipient; };
                if (recipient != 0 && std::none_of(counted.begin(), counted.end(), isRecipient))
                    counted.append({recipient, FieldText(rs, 2)});
            }
        }
        if (!result.shareRows.isEmpty())
            d.exec("UPDATE USE SET USEJUB = 1 WHERE USEID IN (SELECT USEID" + ofTheOrder + ")", {key, key});
        for (const auto& [number, logged] : counted) {
            BalanceLeft b;
            b.customer = number;
            b.name = d.scalar("SELECT CUSNAM FROM sysdb.CUSTOMER WHERE CUSID = ?", {number}).toString();
            if (b.name.isEmpty())
                b.name = logged;
            b.balance = points::ReadPointTotals(d, number).balance;
            result.balances << b;
        }
        const QVector<BalanceLeft> below = result.overdrawn();
        const auto refused = [&accepted](const BalanceLeft& b) { return !Accepted(b, accepted); };
        if (std::any_of(below.begin(), below.end(), refused)) {
            result.outcome = DeleteOrderOutcome::Overdrawn;
            result.shareRows.clear();
            return result;
        }
    }
    result.outcome = DeleteOrderOutcome::Deleted;
    if (!commit)
        return result;
    // The birthday bonus the order gave goes back with its points: due
    // again for the customer.
    if (found && bonus > 0 && customer != 0)
        d.exec("UPDATE sysdb.CUSTOMER SET CUSBIRF = 1 WHERE CUSID = ?", {customer});
    d.exec("DELETE FROM ORD WHERE ORDNO = ?", {key});
    tx.commit();
    return result;
}

// The deletion run on USE.dat opened shared, with the customers of
// systemFile attached as sysdb.
DeleteOrderResult RunDelete(const QString& systemFile, const QString& useFile, qint64 key,
                            const QVector<BalanceLeft>& accepted, bool commit)
{
    // ATTACH would create a missing file; the program creates none.
    if (!QFileInfo(systemFile).isFile())
        throw db::Error("cannot open " + systemFile);
    db::Database d(useFile, db::Mode::Shared);
    d.exec("ATTACH DATABASE ? AS sysdb", {systemFile});
    return DeleteOrder(d, key, accepted, commit);
}

} // namespace

DeleteOrderResult DeleteHistoryOrder(const QString& systemFile, const QString& useFile, qint64 key,
                                     const QVector<BalanceLeft>& accepted)
{
    return RunDelete(systemFile, useFile, key, accepted, true);
}

DeleteOrderResult CheckHistoryOrderDelete(const QString& systemFile, const QString& useFile, qint64 key)
{
    return RunDelete(systemFile, useFile, key, {}, false);
}

QString DeleteQuestion(const QString& slip, const QVector<BalanceLeft>& overdrawn)
{
    if (overdrawn.isEmpty())
        return "伝票番号" + slip + "のオーダー詳細を削除してもよろしいですか？";
    QStringList left;
    for (const BalanceLeft& b : overdrawn)
        left << "顧客（" + b.name + "）のポイント残高が " + QString::number(b.balance) + " ポイント";
    return "この注文を削除すると、" + left.join("、") + "になります。削除しますか？";
}

void EnsureBonusColumn(db::Database& use)
{
    if (use.scalar("SELECT COUNT(*) FROM pragma_table_info('USE') WHERE name = 'USEBIR'").toInt() == 0)
        use.exec("ALTER TABLE USE ADD COLUMN USEBIR INTEGER");
}

} // namespace customerpanel
