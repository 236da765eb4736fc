#include "platform/spreadsheet.h"

#include "platform/Workbook.h"
#include "platform/clock.h"
#include "platform/desktop.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace spreadsheet {

namespace {
QString& folderOverride()
{
    static QString f;
    return f;
}
} // namespace

QString documentsFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (d.isEmpty())
        d = QDir::homePath();
    QDir().mkpath(d);
    return d;
}

QString newFileName(const QString& folder, const QString& stem)
{
    const QString base = QDir(folder).filePath(stem + "_" + clock_::now().toString("yyyyMMdd_HHmmss"));
    QString path = base + ".xlsx";
    for (int n = 2; QFile::exists(path); ++n)
        path = base + "_" + QString::number(n) + ".xlsx";
    return path;
}

QString saveAndOpen(const xl::Workbook& book, const QString& stem)
{
    const QString path = newFileName(documentsFolder(), stem);
    book.save(path);
    if (!desktop::openFile(path))
        throw xl::Error("no program opened " + path);
    return path;
}

void setDocumentsFolder(const QString& folder)
{
    folderOverride() = folder;
}

} // namespace spreadsheet
