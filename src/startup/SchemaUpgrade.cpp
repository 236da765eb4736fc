#include "startup/SchemaUpgrade.h"

#include "customer_panel/CustomerSearch.h"
#include "platform/db.h"
#include "platform/log.h"
#include "startup/Birthdays.h"
#include "startup/SalesMail.h"
#include "statistics/StockBook.h"

#include <utility>

namespace schemaupgrade {

void UpgradeSystemFile(const QString& systemFile)
{
    using Step = void (*)(db::Database&);
    // In the order they were introduced; append new ones.
    const std::pair<const char*, Step> steps[] = {
        {"schemaupgrade: KSET mail account columns", &salesmail::AddAccountColumns},
        {"schemaupgrade: CUSTOMER birthday index", &birthdays::EnsureIndex},
        {"schemaupgrade: CUSTOMER folded readings", &customersearch::EnsureFoldedColumns},
        {"schemaupgrade: MDAY stock update date", &stockbook::EnsureStockDateTable},
    };
    try {
        db::Database d(systemFile, db::Mode::Shared);
        for (const auto& [where, step] : steps) {
            try {
                step(d);
            } catch (const std::exception& e) {
                logging::failure(where, e);
            }
        }
    } catch (const std::exception& e) {
        logging::failure("schemaupgrade::UpgradeSystemFile", e);
    }
}

} // namespace schemaupgrade
