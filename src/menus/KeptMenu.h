// The menu of a SYSTEM.dat as the order screen reads it press after press:
// read whole once, in one read transaction, and kept with the file's change
// stamp (db::Database::changeStamp) on a read-only connection kept from one
// read to the next. A read looks at the file's path (replaced or removed?)
// and reads the stamp, each with one call and no lock; the rows are read
// again only when the stamp has changed, that is when a transaction on this
// counter or on another one sharing the folder committed to the file since.
//
// Why the stamp and not the file's modification time: the engine itself
// trusts these header bytes to tell whether another program changed the
// file, on a shared folder as on a local disk. A modification time may be
// as coarse as a second or two and cached by a share's client, so a save
// that follows another quickly, or that leaves the file's size as it was,
// could go unseen.
#pragma once

#include "menus/MenuBook.h"
#include "platform/db.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace menus {

// The menu as one read found it: what the order screen's menu pad shows.
struct MenuSnapshot {
    QVector<Category> categories;             // key 1 and up, in button order
    QMap<qint64, QVector<MenuSlot>> items; // every category number's slots (ReadEveryMenuSlot)
    QVector<Modifier> modifiers;              // by key

    // The item slots of category number c, as ReadMenuSlots reads them.
    QVector<MenuSlot> slotsOf(qint64 c) const { return items.value(c); }
};

class KeptMenu {
public:
    KeptMenu();
    ~KeptMenu();
    KeptMenu(const KeptMenu&) = delete;
    KeptMenu& operator=(const KeptMenu&) = delete;

    // The menu stored now in the file at path: the one kept, when the file
    // is the one read and its stamp has not changed; else read again (the
    // connection opened again for another path or a file replaced). wait:
    // whether that read waits for a file another program holds; with
    // db::Wait::No it throws at once (db::isBusy). The check of the stamp
    // takes no lock, so a file held while it has not changed gives the menu
    // kept. Throws db::Error when the menu cannot be read; the menu kept
    // stays for last().
    MenuSnapshot read(const QString& path, db::Wait wait);
    // The menu read last from the file at path, whatever was saved since;
    // none when none was read from it.
    std::optional<MenuSnapshot> last(const QString& path) const;

private:
    // Reads the menu on the connection kept, and the stamp of what it read.
    MenuSnapshot readWhole(const QString& path, db::Wait wait);

    std::unique_ptr<db::Database> m_db;
    std::optional<MenuSnapshot> m_menu;
    QString m_menuPath;
    // The stamp of the file when m_menu was read; none: not known, read
    // again every time.
    std::optional<QByteArray> m_stamp;
};

} // namespace menus
