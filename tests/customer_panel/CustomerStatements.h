// Every statement that reads CUSTOMER, as the engine runs it (its values in
// place), on every connection opened while it lives: what a search asks
// the engine for.
#pragma once

#include <QString>
#include <QStringList>
#include <sqlite3.h>
#include <utility>

namespace fixture {

class CustomerStatements {
public:
    CustomerStatements()
    {
        s_sink = &m_sql;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&attach));
    }
    ~CustomerStatements()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&attach));
        s_sink = nullptr;
    }
    QStringList take() { return std::exchange(m_sql, {}); }

private:
    static int attach(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, nullptr);
        return SQLITE_OK;
    }
    static int traced(unsigned, void*, void* statement, void*)
    {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (!sql)
            return 0;
        const QString text = QString::fromUtf8(sql);
        sqlite3_free(sql);
        if (s_sink && text.startsWith("SELECT") && text.contains("FROM CUSTOMER"))
            s_sink->append(text);
        return 0;
    }
    static inline QStringList* s_sink = nullptr;
    QStringList m_sql;
};

} // namespace fixture
