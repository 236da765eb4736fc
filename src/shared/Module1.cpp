#include "shared/Module1.h"

#include "shared/Dates.h"
#include "shared/Numbers.h"

#include <cmath>

namespace Module1 {

void Reset()
{
    gDataFolder.clear();
    gSql.clear();
    gTableName.clear();
    gRecordsetOpen = 0;
    gSplitSource.clear();
    gSplitParts.clear();
    gSplitParts2.clear();
    gAdoSql.clear();
    gEditionMode = 0;
    gReportOutput = 0;
    gPortModels.clear();
    gPortModelCount = 0;
    gMailCount = 0;
    gSlipSlot.clear();
    gSalesMailOn.clear();
    gAdminPassword.clear();
    gAdminMailTo.clear();
    gOpenHour.clear();
    gReceiptLogoPath.clear();
    gReceiptTitle.clear();
    gReceiptHeader1.clear();
    gReceiptHeader2.clear();
    gReceiptHeader3.clear();
    gReceiptHeader4.clear();
    gReceiptHeader5.clear();
    gReceiptFooter1.clear();
    gReceiptFooter2.clear();
    gReceiptFooter3.clear();
    gTaxRate.clear();
    gPrintOnCommit.clear();
    gSlipCopies.clear();
    gChangeTableOn = 0;
    gPointsOnReceipt = 0;
    gPointRate.clear();
    gPointRoundUp = 0;
    gAskCustomerOnCommit = 0;
    gBirthdayPointsOn = 0;
    gBirthdayPoints = 0;
    gDefaultGuests = 0;
    gOrderType = 0;
    gOrderState = 0;
    gCallWindowCount = 0;
    gCallNoticeShown = 0;
    gCallerNumber.clear();
    gCallerArea.clear();
    gCallerRegistered = 0;
    gStaffName.clear();
    gStaffEditUseId = 0;
    gHistoryEditUseId = 0;
    gHistoryCustomerNo = 0;
    gOrderLineNo = 0;
    gMenuGroup = 0;
    gShareCount = 0;
    gBirthdayPending = 0;
    gBirthdayGiven = 0;
    gInputTarget.clear();
    gPadMode = 0;
    gSearchKind = 0;
    gTenKeyMode = 0;
    gTenKeyTarget.clear();
    gTenKeyValue = 0;
    gCustomerFormMode = 0;
    gCustomerFormFollowUp = 0;
    gSelectedAddress.clear();
    gShareRow = 0;
    gLabelCount = 0;
}

QString FieldText(const db::Recordset& rs, const QString& field)
{
    const QVariant v = rs.value(field);
    if (!v.isValid() || v.isNull())
        return QString();
    const QString type = rs.declaredType(field);
    if (type == "DATE") {
        // Stored as yyyy/MM/dd; the ISO form is read too.
        const QString s = v.toString().trimmed();
        const auto d = dates::ParseDate(s);
        return d ? dates::DateText(*d) : s;
    }
    if (type == "TIME") {
        const QString s = v.toString().trimmed();
        const auto t = dates::ParseTime(s);
        return t ? dates::TimeText(*t) : s;
    }
    if (type == "YESNO") {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare("true", Qt::CaseInsensitive) == 0)
                return "True";
            if (s.compare("false", Qt::CaseInsensitive) == 0)
                return "False";
        }
        return v.toLongLong() != 0 ? "True" : "False";
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return numbers::NumberText(v.toDouble());
    default:
        return v.toString();
    }
}

qint64 NextTableId(db::Database& database, const QString& table, const QString& keyField)
{
    const QVariant top = database.scalar("SELECT " + db::identifier(keyField) + " FROM " + db::identifier(table)
                                         + " ORDER BY " + keyField + " DESC LIMIT 1");
    if (!top.isValid() || top.isNull())
        return 1;
    bool ok = false;
    const qint64 k = top.toString().toLongLong(&ok);
    if (!ok)
        throw db::Error("key is not a number: " + top.toString());
    return k + 1;
}

QString Trim(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

QString DataFile(const QString& fileName)
{
    return gDataFolder + fileName;
}

} // namespace Module1
