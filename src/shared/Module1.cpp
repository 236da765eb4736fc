/*
 * Reset empties the data folder and each group of shared variables.
 */
#include "shared/Module1.h"

namespace Module1 {

void Reset()
{
    gDataFolder.clear();
    gStartup = {};
    gSettings = {};
    gCall = {};
}

} // namespace Module1
