#include "startup/SchemaUpgrade.h"

#include "platform/db.h"
#include "platform/log.h"
#include "startup/Birthdays.h"

#include <utility>

namespace schemaupgrade {

void UpgradeSystemFile(const QString& systemFile)
{
    using Step = void (*)(db::Database&);
    // In the order they were introduced; append new ones.
    const std::pair<const char*, Step> steps[] = {
        {"schemaupgrade: CUSTOMER birthday index", &birthdays::EnsureIndex},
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
