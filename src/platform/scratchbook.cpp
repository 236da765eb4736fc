#include "platform/scratchbook.h"

#include "platform/log.h"
#include "platform/paths.h"

#include <QFile>
#include <QThreadPool>
#include <memory>

namespace scratchbook {

namespace {

// One thread, so copies are written in the order they were asked for; the
// pool waits for them when the program ends.
QThreadPool& writer()
{
    static QThreadPool pool;
    static const bool single = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)single;
    return pool;
}

void replace(const xl::Workbook& book, const QString& file)
{
    if (QFile::exists(file) && !QFile::remove(file))
        throw xl::Error("cannot replace " + file);
    book.save(file);
}

} // namespace

QString path()
{
    return paths::privateDataFolder() + "/Temp.xlsx";
}

void save(const xl::Workbook& book)
{
    wait();
    replace(book, path());
}

void saveLater(xl::Workbook book)
{
    auto kept = std::make_shared<const xl::Workbook>(std::move(book));
    writer().start([kept, file = path()] {
        try {
            replace(*kept, file);
        } catch (const std::exception& e) {
            logging::failure(e);
        }
    });
}

void wait()
{
    writer().waitForDone();
}

} // namespace scratchbook
