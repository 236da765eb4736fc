/*
 * Copies each MENU row, in the order the query returns them, into a MenuEntry of three field
 * texts; an empty table gives an empty list.
 */
#include "startup/MainMenuCaches.h"

#include "platform/db.h"
#include "shared/FieldText.h"

namespace mainmenu {

QVector<MenuEntry> ReadMenus(db::Database& system)
{
    db::Recordset rs(system, "SELECT * FROM MENU");
    QVector<MenuEntry> menus;
    for (; !rs.EOF_(); rs.MoveNext())
        menus.append({Module1::FieldText(rs, "MENID"), Module1::FieldText(rs, "MENNAM"), Module1::FieldText(rs, "MENMON")});
    return menus;
}

} // namespace mainmenu
