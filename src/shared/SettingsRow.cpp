#include "shared/SettingsRow.h"

#include "shared/Numbers.h"

namespace Module1 {

db::Recordset OpenSettingsRow(db::Database& system)
{
    return db::Recordset::table(system, "KSET", "WHERE KID = ?", {1});
}

void ReadSettingsRow(const db::Recordset& row, Settings& settings)
{
    const auto text = [&row](const char* field) { return FieldText(row, field); };
    const auto number = [&row](const char* field) { return numbers::ValInt(FieldText(row, field)); };
    const auto strictSwitch = [&row](const char* field) {
        return numbers::StrictInt(FieldText(row, field));
    };

    settings.slipSlot = text("KSYU");
    settings.salesMailOn = text("KTOT");
    settings.adminPassword = text("KPAS");
    const QString k1 = text("K1");
    const QString k2 = text("K2");
    const QString k3 = text("K3");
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
    settings.printOnCommit = text("KR12T");
    settings.slipCopies = text("KR13T");
    settings.changeTableOn = strictSwitch("KR14T");
    settings.pointsOnReceipt = strictSwitch("KR16T");
    settings.pointRate = numbers::NumberText(numbers::Val(text("KPOINT")));
    settings.pointRoundUp = number("KPOINT1");
    settings.taxRate = text("KR11T");
    settings.askCustomerOnCommit = strictSwitch("KPO");
    settings.birthdayPointsOn = number("KBIR");
    settings.birthdayPoints = number("KBIRP");
    settings.defaultGuests = number("KRAI");
    const QString open = text("KTSE");
    settings.openHour = open.isEmpty() ? QString("9") : open.section(':', 0, 0);
    settings.adminMailTo = k1 + ";" + k2 + ";" + k3 + ";";
}

} // namespace Module1
