/*
 * Builds file paths: data-folder files by plain joining onto gDataFolder, folders trimmed to
 * exactly one final "/", and the settings file in the program folder.
 */
#include "shared/DataFiles.h"

#include "platform/paths.h"

namespace Module1 {

QString DataFile(const QString& fileName)
{
    return gDataFolder + fileName;
}

QString WithFinalSeparator(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    QString f = folder;
    // Trailing backslashes count too, so "C:\data\\" becomes "C:\data/".
    while (f.endsWith('/') || f.endsWith('\\'))
        f.chop(1);
    return f + "/";
}

QString CounterSettingsFile()
{
    return paths::programFolder() + "/SETPORT.dat";
}

} // namespace Module1
