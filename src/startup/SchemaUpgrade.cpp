#include "startup/SchemaUpgrade.h"

#include "customer_panel/CustomerSearch.h"
#include "customer_panel/DayHistory.h"
#include "order/OrderStore.h"
#include "platform/db.h"
#include "platform/log.h"
#include "startup/Birthdays.h"
#include "startup/SalesMail.h"
#include "statistics/SalesQueries.h"
#include "statistics/StockBook.h"

#include <QFileInfo>

#include <utility>

namespace schemaupgrade {

namespace {

using Step = void (*)(db::Database&);

// A file without the table that names it is no such file of this program
// (empty, or another file under its name): nothing is added to it. Each
// step that fails is logged, and the others still run.
template <size_t N>
void Upgrade(db::Database& file, const char* table, const std::pair<const char*, Step> (&steps)[N])
{
    if (file.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {QString(table)}).toInt()
        == 0)
        throw db::Error(QString("no %1 table: nothing is added to ").arg(table) + file.path());
    for (const auto& [where, step] : steps) {
        try {
            step(file);
        } catch (const std::exception& e) {
            logging::failure(where, e);
        }
    }
}

} // namespace

void UpgradeSystemFile(db::Database& system)
{
    // In the order they were introduced; append new ones.
    const std::pair<const char*, Step> steps[] = {
        {"schemaupgrade: KSET mail account columns", &salesmail::AddAccountColumns},
        {"schemaupgrade: CUSTOMER birthday index", &birthdays::EnsureIndex},
        {"schemaupgrade: CUSTOMER folded readings", &customersearch::EnsureFoldedColumns},
        {"schemaupgrade: MDAY stock update date", &stockbook::EnsureStockDateTable},
    };
    Upgrade(system, "KSET", steps);
}

void UpgradeUseFile(db::Database& use)
{
    // In the order they were introduced; append new ones.
    const std::pair<const char*, Step> steps[] = {
        {"schemaupgrade: USE and ORD totals indexes", &statistics::ensureIndexes},
        {"schemaupgrade: USE birthday bonus column", &customerpanel::EnsureBonusColumn},
        {"schemaupgrade: USE order identity column", &order::EnsureOrderKeyColumn},
    };
    Upgrade(use, "USE", steps);
}

void UpgradeFolder(const QString& folder)
{
    const std::pair<const char*, void (*)(db::Database&)> files[] = {
        {"SYSTEM.dat", &UpgradeSystemFile},
        {"USE.dat", &UpgradeUseFile},
    };
    for (const auto& [name, upgrade] : files) {
        if (!QFileInfo::exists(folder + name))
            continue;
        try {
            db::Database file(folder + name, db::Mode::Shared);
            upgrade(file);
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    }
}

} // namespace schemaupgrade
