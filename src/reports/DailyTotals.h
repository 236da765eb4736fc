// The daily report's totals and its work tables in print.dat.
//
// Totals count valid orders only (USEJUB = 0), except the delivery persons'
// slips, which count every row of the day that names a delivery person, as
// the delivery slips were handed out, but for deleted orders (USEJUB 1),
// which count nowhere. Every total is one grouped query with
// the day or period bound as parameters, and every figure is a whole number.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace dailyreport {

// Orders (件数), their amount with tax (合計金額) and pieces (枚数, USEDIM).
struct Figures {
    qint64 count = 0;
    qint64 amount = 0;
    qint64 sheets = 0;
    Figures& operator+=(const Figures& o)
    {
        count += o.count;
        amount += o.amount;
        sheets += o.sheets;
        return *this;
    }
    bool operator==(const Figures&) const = default;
};

// One column of the hour grid: an hour of the business day or an order class.
struct ReportColumn {
    QString header;  // the hour as a number, or the class text ("" for none)
    bool hour = false;
    std::optional<Figures> figures; // empty: no orders in that hour
};

// One row of the person grid: a delivery person (count and amount), the
// "合計" row, a class of a day, a day's total or the separator.
struct ReportRow {
    QString label;
    std::optional<Figures> figures; // empty on the separator
};

// ---- totals (USE.dat of the data folder, read-only); throw db::Error

// Valid orders of the days from..to by hour of their time; index = hour 0..23.
QVector<std::optional<Figures>> TotalByHour(const QDate& from, const QDate& to);
// Valid orders of the days from..to by day and hour: each day with orders,
// by its stored text ("yyyy/MM/dd"), and its figures by hour as TotalByHour
// gives them for that day alone. One query for the whole stretch.
QHash<QString, QVector<std::optional<Figures>>> TotalByDayAndHour(const QDate& from, const QDate& to);
// Valid orders of the days from..to by order class, in class order; a
// missing class and the empty class are one group, "".
QVector<ReportColumn> TotalByClass(const QDate& from, const QDate& to);
// The hour grid's columns: the hours in the order of `hours`
// (statistics::HourTexts), no figures yet.
QVector<ReportColumn> HourColumns(const QStringList& hours);
// Writes the figures of each hour into its column.
void FillHours(QVector<ReportColumn>& columns, const QVector<std::optional<Figures>>& byHour);
// The delivery persons of a day in name order, skipping rows without one,
// then "合計". Counts rows of every status but deleted orders; sheets stay 0.
QVector<ReportRow> TotalByDeliveryPerson(const QDate& day);
// The valid orders of the days from..to by day and class: the classes of a
// day, the day's "<date>合計", then a separator row, day after day.
QVector<ReportRow> TotalByDayAndClass(const QDate& from, const QDate& to);

// ---- the work tables

struct NipRow {
    QString label;
    Figures figures;
    bool operator==(const NipRow&) const = default;
};
struct DeliRow {
    QString name;
    QString count;
    QString amount;
    bool operator==(const DeliRow&) const = default;
};

// The rows of NIP: every column with orders, hours labelled "H:00～" and
// classes by their text, then "<subject>  合計" with the hours' sums.
QVector<NipRow> NipRows(const QVector<ReportColumn>& columns, const QString& subject);
// The rows of DELI from the person grid's rows (the persons and "合計").
QVector<DeliRow> DeliRows(const QVector<ReportRow>& persons);

// print.dat of the program folder.
QString PrintFile();
// Empties a table and writes the new rows in one transaction, so a failure
// leaves the previous rows whole. Throws db::Error.
void RefillNip(const QVector<NipRow>& rows);
void RefillDeli(const QVector<DeliRow>& rows);
// What the reports print, as texts by field name in the order written:
// PID, P1, P2, P3 of the view print; DNA, DMA, DTO of DELI.
QVector<QHash<QString, QString>> ReadPrintRows();
QVector<QHash<QString, QString>> ReadDeliRows();

} // namespace dailyreport
