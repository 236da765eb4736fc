#include "menus/KeptMenu.h"

#include "platform/log.h"

namespace menus {

KeptMenu::KeptMenu() = default;
KeptMenu::~KeptMenu() = default;

MenuSnapshot KeptMenu::read(const QString& path, db::Wait wait)
{
    // A connection on another folder's file, or on a file no longer at its
    // path (a backup put back in its place), reads no more.
    if (m_db && (m_db->path() != path || m_db->fileMoved()))
        m_db.reset();
    if (m_db && m_menu && m_menuPath == path && m_stamp && m_db->changeStamp() == m_stamp)
        return *m_menu;
    const bool kept = m_db != nullptr;
    try {
        return readWhole(path, wait);
    } catch (const db::Error& e) {
        // A file another program holds is no fault of the connection.
        if (db::isBusy(e))
            throw;
        // A kept connection that failed otherwise is not trusted again: the
        // read is tried once more on a new one (that opens a file another
        // writer left half written, say, and rolls it back).
        m_db.reset();
        if (!kept)
            throw;
        logging::failure(QString::fromUtf8(e.what()) + " (read again on a new connection)");
    }
    return readWhole(path, wait);
}

std::optional<MenuSnapshot> KeptMenu::last(const QString& path) const
{
    if (!m_menu || m_menuPath != path)
        return std::nullopt;
    return m_menu;
}

MenuSnapshot KeptMenu::readWhole(const QString& path, db::Wait wait)
{
    if (!m_db)
        m_db = std::make_unique<db::Database>(path, db::Mode::ReadOnly, wait);
    m_db->setWait(wait);
    MenuSnapshot menu;
    std::optional<QByteArray> stamp;
    {
        db::ReadTransaction whole(*m_db);
        menu.categories = ReadCategoriesInButtonOrder(*m_db);
        menu.items = ReadEveryMenuSlot(*m_db);
        menu.modifiers = ReadModifiers(*m_db);
        // No commit reaches the file while the transaction reads it: the
        // stamp is that of the rows read.
        stamp = m_db->changeStamp();
    }
    m_menu = menu;
    m_menuPath = path;
    m_stamp = stamp;
    return menu;
}

} // namespace menus
