#include "customer_panel/KeptConnection.h"

#include "platform/db.h"

#include <QFile>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>

namespace customerpanel {

KeptConnection::KeptConnection(std::function<void(db::Database&)> opened, std::function<void()> closing)
    : m_opened(std::move(opened)), m_closing(std::move(closing))
{
}

KeptConnection::~KeptConnection()
{
    release();
}

void KeptConnection::release()
{
    if (m_db && m_closing)
        m_closing();
    m_db.reset();
    m_path.clear();
}

bool KeptConnection::openOn(const QString& path) const
{
    if (!m_db || path != m_path)
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(m_path).constData(), &st) == 0 && st.st_dev == m_device
           && st.st_ino == m_inode;
}

db::Database& KeptConnection::on(const QString& path, db::Wait wait)
{
    if (openOn(path)) {
        m_db->setWait(wait);
        return *m_db;
    }
    release();
    // The file is known before it is opened: one replaced in between is
    // seen as another file at the next call and opened again, never kept.
    // A missing file fails here, told with its path.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw db::Error("unable to open database file : " + path, path, SQLITE_CANTOPEN, errno);
    auto database = std::make_unique<db::Database>(path, db::Mode::ReadOnly, wait);
    if (m_opened)
        m_opened(*database);
    m_db = std::move(database);
    m_path = path;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return *m_db;
}

} // namespace customerpanel
