/*
 * Maps the settings row (KID 1 of KSET) into Module1::Settings and back, and reads and writes the
 * counter's PATH and PORTC rows. Reading runs OpenSettingsRow, then ReadSettingsRow; ReadSettings
 * wraps both for an open database or a file name, and the file overloads open their own
 * db::Database for that one call. Each write binds its values into one UPDATE on row 1 and throws
 * db::Error unless exactly one row changed. WritePorts runs its sixteen updates inside one
 * transaction and commits only after all of them succeed. The helpers at the top turn stored
 * numbers into switches and hours, and edited numbers into stored values.
 */
#include "shared/SettingsRow.h"

#include "shared/Numbers.h"

#include <cmath>

using Module1::FieldText;

namespace settingsrow {

namespace {

// A pair of the settings screen: 0 off, 1 on, none for any other number.
std::optional<bool> pairSwitch(int value)
{
    // Any other number, such as 2 or -1, gives none rather than off.
    if (value == 0 || value == 1)
        return value == 1;
    return std::nullopt;
}

// The hour of a stored "H:mm:ss"; none when it is no hour of the day.
std::optional<int> hourOf(const QString& time)
{
    // Only the part before the first colon is read, so "21:30:00" gives 21 and the minutes and
    // seconds are never checked.
    const std::optional<qint64> h = numbers::TypedWhole(time.section(':', 0, 0), 0, 23);
    if (!h)
        return std::nullopt;
    return int(*h);
}

// A number as it is stored: a whole number as one, a fraction as it is.
QVariant storedNumber(double v)
{
    // A whole value below 1e15 in size becomes qint64, so 8.0 is stored as 8 while 8.5 stays a
    // double. The bound keeps the cast well inside qint64's range.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return qint64(v);
    return v;
}

} // namespace

db::Recordset OpenSettingsRow(db::Database& system)
{
    // The bound 1 selects the one settings row, and the recordset is empty when KSET has no KID 1.
    return db::Recordset::table(system, "KSET", "WHERE KID = ?", {1});
}

void ReadSettingsRow(const db::Recordset& row, Module1::Settings& settings, bool* openTimeStored)
{
    // text, number and strictSwitch all read named fields of this one row, and the two rates are
    // parsed from their text by Decimal::fromText.
    const auto text = [&row](const char* field) { return FieldText(row, field); };
    const auto number = [&row](const char* field) { return numbers::ValInt(FieldText(row, field)); };
    const auto strictSwitch = [&row](const char* field) { return numbers::StrictInt(FieldText(row, field)); };

    settings.adminPassword = text("KPAS");
    settings.adminMail = {text("K1"), text("K2"), text("K3")};
    settings.receiptLogoPath = text("KR1");
    settings.receiptTitle = text("KR2");
    settings.receiptHeader1 = text("KR3");
    settings.receiptHeader2 = text("KR4");
    settings.receiptHeader3 = text("KR5");
    settings.receiptHeader4 = text("KR6");
    settings.receiptHeader5 = text("KR7");
    settings.receiptFooter1 = text("KR8");
    settings.receiptFooter2 = text("KR9");
    settings.receiptFooter3 = text("KR10");
    settings.slipCopies = number("KR13T");
    settings.pointRate = numbers::Decimal::fromText(text("KPOINT"));
    // KPOINT1 and KBIR pass through pairSwitch, so a stored 2 leaves the setting as none.
    settings.pointRoundUp = pairSwitch(number("KPOINT1"));
    settings.taxRate = numbers::Decimal::fromText(text("KR11T"));
    settings.birthdayPointsOn = pairSwitch(number("KBIR"));
    settings.birthdayPoints = number("KBIRP");
    settings.defaultGuests = number("KRAI");
    const QString open = text("KTSE");
    // An empty KTSE gives 9, while an empty KTSE1 gives none, so a row with no times opens at 9
    // and has no closing hour. A KTSE of "25:00:00" gives none, not 9.
    settings.openHour = open.isEmpty() ? std::optional<int>(9) : hourOf(open);
    // This flag separates an empty KTSE from a stored "9:00:00", because both give the opening
    // hour 9.
    if (openTimeStored)
        *openTimeStored = !open.isEmpty();
    const QString close = text("KTSE1");
    settings.closeHour = close.isEmpty() ? std::nullopt : hourOf(close);

    // These three are on only when the stored number is exactly 1; 0, 2 and -1 are all off.
    settings.changeTableOn = strictSwitch("KR14T") == 1;
    settings.pointsOnReceipt = strictSwitch("KR16T") == 1;
    settings.printOnCommit = strictSwitch("KR12T") == 1;
    // KSYU keeps its number as read. KTOT and KPO are read strictly first, and pairSwitch then
    // turns a value other than 0 or 1 into none.
    settings.slipSlot = strictSwitch("KSYU");
    settings.salesMailOn = pairSwitch(strictSwitch("KTOT"));
    settings.askCustomerOnCommit = pairSwitch(strictSwitch("KPO"));
}

bool ReadSettings(db::Database& system, Module1::Settings& settings, bool* openTimeStored)
{
    // The recordset lives only for this call, and every value is copied into settings before it
    // goes.
    const db::Recordset row = OpenSettingsRow(system);
    if (row.EOF_())
        return false;
    ReadSettingsRow(row, settings, openTimeStored);
    return true;
}

bool ReadSettings(const QString& systemFile, Module1::Settings& settings, bool* openTimeStored)
{
    db::Database d(systemFile, db::Mode::ReadOnly);
    return ReadSettings(d, settings, openTimeStored);
}

void WriteSettings(const QString& systemFile, const SettingsEdit& edit)
{
    // columns and params are built side by side and must stay in step, because the n-th column
    // receives the n-th value. These first eight are always written.
    QStringList columns{"KPOINT", "KSYU", "KTOT", "K1", "K2", "K3", "KTSE", "KTSE1"};
    db::Params params{storedNumber(edit.pointRate), edit.slipSlot, edit.salesMail, edit.adminMail[0],
                      edit.adminMail[1], edit.adminMail[2], edit.openTime, edit.closeTime};
    // receipt[0] goes to KR1 and receipt[9] to KR10.
    for (int i = 0; i < int(edit.receipt.size()); ++i) {
        columns << QString("KR%1").arg(i + 1);
        params << edit.receipt[i];
    }
    // The three flags are stored as 0 or 1, and slipCopies is written as its text, which may be
    // "".
    columns << "KR11T" << "KR13T" << "KRAI" << "KR12T" << "KR14T" << "KR16T";
    params << storedNumber(edit.taxRate) << edit.slipCopies << storedNumber(edit.defaultGuests)
           << int(edit.printOnCommit) << int(edit.changeTable) << int(edit.pointsOnReceipt);
    // A pair left unset adds neither a column nor a value, so its stored field keeps what it held.
    // KBIRP is written only together with KBIR.
    if (edit.pointRoundUp) {
        columns << "KPOINT1";
        params << int(*edit.pointRoundUp);
    }
    if (edit.askCustomer) {
        columns << "KPO";
        params << int(*edit.askCustomer);
    }
    if (edit.birthdayPointsOn) {
        columns << "KBIR" << "KBIRP";
        params << int(*edit.birthdayPointsOn) << storedNumber(edit.birthdayPoints);
    }
    // This last value binds the WHERE KID = ?, so it must come after all the SET values.
    params << 1;
    db::Database d(systemFile, db::Mode::Shared);
    // join puts " = ?, " between the names, so {A, B} becomes "A = ?, B = ? WHERE KID = ?". Any
    // count other than one updated row throws.
    if (d.exec("UPDATE KSET SET " + columns.join(" = ?, ") + " = ? WHERE KID = ?", params) != 1)
        throw db::Error("no settings row in " + systemFile);
}

void WriteAdminPassword(const QString& systemFile, const QString& stored)
{
    db::Database d(systemFile, db::Mode::Shared);
    // Only KPAS changes, and stored is written exactly as given.
    if (d.exec("UPDATE KSET SET KPAS = ? WHERE KID = ?", {stored, 1}) != 1)
        throw db::Error("no settings row in " + systemFile);
}

QString ReadDataPath(db::Database& counter)
{
    QString folder;
    // With no row the loop never runs and "" is returned.
    for (auto rs = db::Recordset::table(counter, "PATH", "WHERE ID = ?", {1}); !rs.EOF_(); rs.MoveNext())
        folder = FieldText(rs, "PATH");
    return folder;
}

QString ReadDataPath(const QString& counterFile)
{
    db::Database d(counterFile, db::Mode::Shared);
    return ReadDataPath(d);
}

void WriteDataPath(const QString& counterFile, const QString& folder)
{
    db::Database d(counterFile, db::Mode::Shared);
    if (d.exec("UPDATE PATH SET PATH = ? WHERE ID = ?", {folder, 1}) != 1)
        throw db::Error("no data folder row in " + counterFile);
}

QVector<Port> ReadPorts(db::Database& counter)
{
    QVector<Port> ports;
    // Only rows with CH 1 are read, and ports not in use are skipped. StrictWhole throws on an ID
    // that is no whole number, which ends the read.
    for (auto rs = db::Recordset::table(counter, "PORTC", "WHERE CH = ?", {1}); !rs.EOF_(); rs.MoveNext())
        ports.append({numbers::StrictWhole(FieldText(rs, "ID")), FieldText(rs, "MODEL")});
    return ports;
}

QVector<Port> ReadPorts(const QString& counterFile)
{
    db::Database d(counterFile, db::Mode::Shared);
    return ReadPorts(d);
}

void WritePorts(const QString& counterFile, const std::array<QString, kPortCount>& models)
{
    db::Database d(counterFile, db::Mode::Shared);
    // Any throw before commit leaves the transaction uncommitted, so none of the port updates is
    // kept.
    db::Transaction tx(d);
    // The statement is prepared once and then run for each port.
    db::Prepared update(d, "UPDATE PORTC SET CH = ?, MODEL = ? WHERE ID = ?");
    for (int i = 0; i < kPortCount; ++i)
        if (update.run({models[i].isEmpty() ? 0 : 1, models[i], i + 1}) != 1)
            throw db::Error(QString("no row for port %1 in %2").arg(i + 1).arg(counterFile));
    tx.commit();
}

} // namespace settingsrow
