// A read-only connection to a data file kept from one look-up to the next:
// a look-up pays for its query, not for opening the file, registering the
// SQL functions and reading the schema.
//
// Each look-up is a read of its own, so it sees every change that other
// counters committed before it, and no lock is held between look-ups. The
// connection is opened afresh when the path changes (another data folder),
// when the file at the path is no longer the one it opened (replaced or
// removed), and after any failure: the failure is logged, the broken
// connection dropped, and the look-up tried once more on a new one before
// the failure is reported. A file another program holds is no fault of the
// connection: that failure is reported at once and the connection kept.
#pragma once

#include "platform/db.h"
#include "platform/log.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <source_location>
#include <sys/types.h>

namespace customerpanel {

class KeptConnection {
public:
    // opened prepares what its owner keeps with the connection (statements);
    // closing lets go of it before the connection goes.
    explicit KeptConnection(std::function<void(db::Database&)> opened = {}, std::function<void()> closing = {});
    ~KeptConnection();
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    // The connection on the file at path as it is now, opened when needed;
    // wait: whether it waits for a file another program holds (db::Wait),
    // from its opening on. Throws db::Error when the file cannot be opened.
    db::Database& on(const QString& path, db::Wait wait = db::Wait::Yes);
    // work on the connection to the file at path; on a failure, logged under
    // the caller, once more on a new connection, whose failure is thrown. A
    // file another program holds (db::isBusy) is thrown at once.
    template <class Work>
    auto run(const QString& path, Work&& work, std::source_location where = std::source_location::current())
    {
        return run(path, db::Wait::Yes, std::forward<Work>(work), where);
    }
    template <class Work>
    auto run(const QString& path, db::Wait wait, Work&& work,
             std::source_location where = std::source_location::current())
    {
        try {
            return work(on(path, wait));
        } catch (const std::exception& e) {
            if (const auto* held = dynamic_cast<const db::Error*>(&e); held && db::isBusy(*held))
                throw;
            // A connection that failed is not trusted again.
            logging::failure(e, where);
            release();
        }
        return work(on(path, wait));
    }
    // Closes the connection; the next look-up opens a new one.
    void release();
    bool connected() const { return m_db != nullptr; }

private:
    // Whether the connection is open on the file at path as it is now.
    bool openOn(const QString& path) const;

    std::function<void(db::Database&)> m_opened;
    std::function<void()> m_closing;
    std::unique_ptr<db::Database> m_db;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace customerpanel
