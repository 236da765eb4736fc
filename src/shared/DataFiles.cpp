#include "shared/DataFiles.h"

#include "platform/paths.h"

namespace Module1 {

QString DataFile(const QString& fileName)
{
    return gDataFolder + fileName;
}

QString CounterSettingsFile()
{
    return paths::programFolder() + "/SETPORT.dat";
}

} // namespace Module1
