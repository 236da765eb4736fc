#include "startup/MainMenuCaches.h"

#include "platform/db.h"
#include "shared/FieldText.h"

namespace mainmenu {

QVector<StaffEntry> ReadStaff(db::Database& system)
{
    db::Recordset rs(system, "SELECT * FROM ACC ORDER BY ACCORD, ACCID");
    QVector<StaffEntry> staff;
    for (; !rs.EOF_(); rs.MoveNext())
        staff.append({Module1::FieldText(rs, "ACCNAM"), Module1::FieldText(rs, "ACCADD")});
    return staff;
}

QVector<MenuEntry> ReadMenus(db::Database& system)
{
    db::Recordset rs(system, "SELECT * FROM MENU");
    QVector<MenuEntry> menus;
    for (; !rs.EOF_(); rs.MoveNext())
        menus.append({Module1::FieldText(rs, "MENID"), Module1::FieldText(rs, "MENNAM"), Module1::FieldText(rs, "MENMON")});
    return menus;
}

} // namespace mainmenu
