// printR.dat: the product label templates (table label), the company texts
// (kname), the label settings (lset) and the label report's rows (pr1).
// Every function opens the file for its one operation and closes it again;
// failures are thrown as db::Error.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace labelstore {

// The fields of a template as the boxes show them (numbers as text).
struct Template {
    QString name;
    std::array<QString, 5> st; // raw materials, lines 1 to 5
    QString ry;                // contents
    QString cold;
    QString info, info1;       // storage instructions, lines 1 and 2
    QString jan;
    QString take;              // price
};

struct ListedTemplate {
    QString id, name;
};

// printR.dat of a folder that ends with a separator (the data folder).
QString FileIn(const QString& folder);

// Every template, in the order the database gives them.
QVector<ListedTemplate> List(const QString& file);
// One template; throws when there is no such row.
Template Load(const QString& file, qint64 id);
// Adds a template (texts trimmed of blanks, numbers read from the start of
// their text); gives its new key.
qint64 Add(const QString& file, const Template& t);
// Overwrites a template's fields; its expiry date and hour stay. Throws
// when the row is gone.
void Update(const QString& file, qint64 id, const Template& t);
// Deletes a template; throws when the row is gone.
void Remove(const QString& file, qint64 id);
// Stores a template's expiry date and hour (trimmed); throws when the row
// is gone.
void SaveExpiry(const QString& file, qint64 id, const QDate& date, const QString& hour);

// The three company texts of the first kname row; throws when there is none.
std::array<QString, 3> CompanyTexts(const QString& file);

// The label settings of the installation.
struct Settings {
    QString sellerAddress, sellerPhone, shopAddress, shopPhone;
    QStringList janCodes; // the shop's own codes that are valid EAN-13 codes
    QStringList invalidCodes; // configured codes that are not
};
Settings LoadSettings(const QString& file);

// The label report's row of a template (fields id, name, st, ry, cold,
// info, take, rdate, rtime as text); none when there is no such template.
QVector<QHash<QString, QString>> ReportRows(const QString& file, qint64 id);

} // namespace labelstore
