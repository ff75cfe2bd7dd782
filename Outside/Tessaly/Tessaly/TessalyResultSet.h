#pragma once
#include <QString>

#include <memory>

struct sqlite3_stmt;
class TessalyDatabase;

// The rows of one query, stepped one at a time. A query that failed gives an
// empty set: next() answers false at once.
class TessalyResultSet {
public:
    TessalyResultSet() = default;
    ~TessalyResultSet();
    TessalyResultSet(const TessalyResultSet&) = delete;
    TessalyResultSet& operator=(const TessalyResultSet&) = delete;

    bool next();
    qint64 longLongIntForColumnIndex(int index) const;
    qint64 longForColumnIndex(int index) const { return longLongIntForColumnIndex(index); }
    // Null for a NULL value.
    QString stringForColumnIndex(int index) const;
    // 0 when the column is not in the row.
    int intForColumn(const QString& name) const;
    int columnIndexForName(const QString& name) const;
    void close();

private:
    friend class TessalyDatabase;
    sqlite3_stmt* m_statement = nullptr;
    bool m_owned = false; // finalised here, not kept in the connection's cache
    std::shared_ptr<bool> m_inUse; // the cache's mark, cleared when the set closes
    bool m_done = false;
};
