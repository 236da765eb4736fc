#include "customer_panel/CustomerFinder.h"

#include "platform/db.h"
#include "platform/log.h"

#include <QFile>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>

namespace customerpanel {

CustomerFinder::CustomerFinder() = default;

CustomerFinder::~CustomerFinder() = default;

void CustomerFinder::release()
{
    m_db.reset();
    m_path.clear();
}

bool CustomerFinder::openOn(const QString& path) const
{
    if (!m_db || path != m_path)
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(m_path).constData(), &st) == 0 && st.st_dev == m_device
           && st.st_ino == m_inode;
}

void CustomerFinder::open(const QString& path)
{
    release();
    // A missing file fails here, told with its path.
    auto database = std::make_unique<db::Database>(path, db::Mode::ReadOnly);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw db::Error("unable to open database file : " + path, path, SQLITE_CANTOPEN, errno);
    m_db = std::move(database);
    m_path = path;
    m_device = st.st_dev;
    m_inode = st.st_ino;
}

QVector<Customer> CustomerFinder::run(const QString& path,
                                      const std::function<QVector<Customer>(db::Database&)>& search)
{
    try {
        if (!openOn(path))
            open(path);
        return search(*m_db);
    } catch (const std::exception& e) {
        // A connection that failed is not trusted again: the search runs
        // once more on a new one.
        logging::failure(e);
        release();
    }
    open(path);
    return search(*m_db);
}

QVector<Customer> CustomerFinder::byPhone(const QString& systemFile, const QString& digits)
{
    return run(systemFile, [&](db::Database& d) { return CustomersByPhone(d, digits); });
}

QVector<Customer> CustomerFinder::byKana(const QString& systemFile, const KanaKey& key)
{
    return run(systemFile, [&](db::Database& d) { return CustomersByKana(d, key); });
}

} // namespace customerpanel
