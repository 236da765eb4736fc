#include "startup/SchemaUpgrade.h"

#include "customer_panel/CustomerSearch.h"
#include "platform/db.h"
#include "platform/log.h"
#include "startup/Birthdays.h"
#include "startup/SalesMail.h"
#include "statistics/StockBook.h"

#include <utility>

namespace schemaupgrade {

void UpgradeSystemFile(db::Database& system)
{
    // A file without the settings table is no SYSTEM.dat of this program
    // (empty, or another file under its name): nothing is added to it.
    if (system.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'KSET'").toInt() == 0)
        throw db::Error("no KSET table: nothing is added to " + system.path());
    using Step = void (*)(db::Database&);
    // In the order they were introduced; append new ones.
    const std::pair<const char*, Step> steps[] = {
        {"schemaupgrade: KSET mail account columns", &salesmail::AddAccountColumns},
        {"schemaupgrade: CUSTOMER birthday index", &birthdays::EnsureIndex},
        {"schemaupgrade: CUSTOMER folded readings", &customersearch::EnsureFoldedColumns},
        {"schemaupgrade: MDAY stock update date", &stockbook::EnsureStockDateTable},
    };
    for (const auto& [where, step] : steps) {
        try {
            step(system);
        } catch (const std::exception& e) {
            logging::failure(where, e);
        }
    }
}

} // namespace schemaupgrade
