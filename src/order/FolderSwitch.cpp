#include "order/FolderSwitch.h"

#include "order/CallFlow.h"
#include "order/Questions.h"
#include "platform/db.h"
#include "platform/log.h"
#include "platform/msgstyle.h"
#include "shared/DataFiles.h"
#include "shared/Module1.h"
#include "shared/SettingsRow.h"
#include "staff/StaffRoster.h"

#include <QVector>
#include <optional>

namespace order::folderswitch {

namespace {

// A shop's settings (none when its file has no settings row: the settings
// stay as they were) and its staff, read together from its SYSTEM.dat.
struct Shop {
    std::optional<Module1::Settings> settings;
    QVector<staff::RosterEntry> roster;
};

Shop ReadShop(const QString& systemFile)
{
    Shop shop;
    db::Database system(systemFile, db::Mode::ReadOnly);
    Module1::Settings settings = Module1::gSettings;
    if (settingsrow::ReadSettings(system, settings))
        shop.settings = settings;
    shop.roster = staff::ReadRoster(system);
    return shop;
}

} // namespace

QString WhyNotAtRest(const Counter& counter, Questions& staff)
{
    if (!counter.orderHeld.isEmpty())
        return counter.orderHeld;
    // A call waits for its row in the folder it came in on: written now
    // when the order log takes it, without waiting for it.
    if (CallFlow::UnloggedCalls() > 0 && !CallFlow::NoticeShown() && CallFlow::WriteUnloggedCalls(db::Wait::No).all)
        staff.withdraw(CallFlow::kUnloggedNotice);

    QStringList open;
    if (const int calls = CallFlow::WindowsShown(); calls > 0)
        open << "着信画面（" + QString::number(calls) + "件）";
    if (CallFlow::NoticeShown())
        open << "着信データ　非表示（閉じると、表示されなかった着信を履歴に登録します）";
    else if (const qsizetype waiting = CallFlow::UnloggedCalls(); waiting > 0)
        open << "履歴に登録出来ていない着信（" + QString::number(waiting) + "件、履歴に書き込める様になり次第、登録します）";
    // A window the order screen names is named once.
    for (const QString& w : counter.windows)
        open << w;
    open.removeDuplicates();
    if (open.isEmpty())
        return QString();
    QString text = "次の画面や着信がある為、データフォルダは変更出来ません。\r\n";
    for (const QString& o : open)
        text += "・" + o + "\r\n";
    return text + "閉じるか終えてから、もう一度操作して下さい。";
}

bool Switch(const QString& folder, const Counter& counter, Questions& staff)
{
    if (folder.isEmpty())
        return false;
    if (const QString why = WhyNotAtRest(counter, staff); !why.isEmpty()) {
        staff.tell(why, msgbox::Style::Exclamation, msgbox::kOperationError);
        return false;
    }
    const QString next = Module1::WithFinalSeparator(folder);
    // Read before anything changes: a shop that cannot be read leaves the
    // counter in the folder it works in, with that shop's settings and staff.
    Shop shop;
    try {
        shop = ReadShop(next + "SYSTEM.dat");
    } catch (const std::exception& e) {
        logging::failure(e);
        staff.tell(kShopNotRead, msgbox::Style::Exclamation, msgbox::kOperationError);
        return false;
    }
    Module1::gDataFolder = next;
    if (shop.settings)
        Module1::gSettings = *shop.settings;
    staff::SetRoster(shop.roster);
    return true;
}

} // namespace order::folderswitch
