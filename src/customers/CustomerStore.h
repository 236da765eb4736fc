// The customer table CUSTOMER of SYSTEM.dat as the registration screen
// writes it: one record of the screen's boxes, the codes it stores for the
// sex, age band, referrer and birthday, and the add, save, delete and
// search operations. Every outside value is a bound parameter.
#pragma once

#include "platform/db.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace customers {

// One customer as the registration screen's boxes hold it.
struct CustomerRecord {
    qint64 id = 0;            // CUSID; the add gives it
    int birthdayFlag = 0;     // CUSBIRF: 1 when the birthday bonus is due
    QString name;             // CUSNAM
    QString kana;             // CUSNAK
    QString postalCode;       // CUSMAI
    QString building;         // CUSBIL
    QString room;             // CUSROO
    QString tel1;             // CUSTEL1
    QString tel2;             // CUSTEL2
    QString memo;             // CUSMEM
    QString mail;             // CUSMAD
    QString address;          // CUSADD, stored without surrounding blanks
    QString area;             // CUSC1, stored without surrounding blanks
    QString deliveryMemo;     // CUSMEM2, stored without surrounding blanks
    qint64 referrer = 0;      // CUSTI
    int sex = 0;              // CUSTI2: 0 not given, 1 男性, 2 女性
    int ageBand = 0;          // CUSTI3: 0 not given, 1..18
    QString birthday;         // CUSBIR "yyyy/MM/dd"; empty: not written
};

// The AgeBand code of a caption ("10代前半" 1 … "90代後半" 18), 0 for any
// other text.
int AgeBandCode(const QString& caption);
// Year, month and day joined by "/"; empty when any of the three is empty.
QString BirthdayText(const QString& year, const QString& month, const QString& day);

// The next customer number: one above the highest number ever given, kept
// across deletions. Runs inside the write transaction that inserts the row.
qint64 NextCustomerId(db::Database& systemDb);

// Adds the customer with a new number, computed and inserted in one write
// transaction; returns the number. Throws db::Error and stores nothing on
// any failure.
qint64 AddCustomer(const QString& systemFile, const CustomerRecord& c);
// Writes every field but the number into the row of c.id. False (nothing
// written) when there is no such row. Throws db::Error on failure.
bool SaveCustomer(const QString& systemFile, const CustomerRecord& c);
// Whether a customer of that number exists. Throws db::Error on failure.
bool CustomerExists(const QString& systemFile, qint64 id);
// Removes the row of that number; false when there was none.
bool DeleteCustomer(const QString& systemFile, qint64 id);

// Search keys of the registration screen; an empty (after trimming) key
// takes no part. Name, kana, address and building match anywhere in the
// field; a telephone of ten or more characters matches either telephone
// exactly, a shorter one anywhere in either.
struct SearchKeys {
    QString name, kana, tel, address, building;
};
// The rows found, each field name -> text, in descending kana order.
QVector<QHash<QString, QString>> SearchCustomers(const QString& systemFile, const SearchKeys& keys);

} // namespace customers
