/*
 * Writes a copy of a workbook to one fixed file, either at once or as a job for a single-threaded
 * pool. The at-once save first waits for every queued job, so an earlier background copy cannot
 * land after it and overwrite it.
 */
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
    // A function-local static initialises once, even across threads, so the thread limit is set
    // before the first job starts.
    static const bool single = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)single;
    return pool;
}

void replace(const xl::Workbook& book, const QString& file)
{
    // The old file goes first; if it cannot be removed, nothing is written and the caller gets
    // xl::Error.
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

void saveLater(std::shared_ptr<const xl::Workbook> book, std::function<void(const QString& failure)> done)
{
    // The path is taken when the copy is asked for, not when the job runs.
    writer().start([book = std::move(book), done = std::move(done), file = path()] {
        QString failure;
        try {
            replace(*book, file);
        } catch (const std::exception& e) {
            logging::failure(e);
            failure = QString::fromUtf8(e.what());
            // A fallback is used because an exception with an empty what() would otherwise report
            // "", which reads as success.
            if (failure.isEmpty())
                failure = "the scratch workbook was not written";
        }
        if (done)
            done(failure);
    });
}

void wait()
{
    writer().waitForDone();
}

} // namespace scratchbook
