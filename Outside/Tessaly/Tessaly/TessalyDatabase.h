#pragma once
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class TessalyResultSet;

// A connection to one SQLite database file. Made, used and closed on one
// thread. Opening never creates a file: a missing database stays missing.
// Values are always bound, never written into statement text, and the trace
// names the statement text only, never a bound value.
class TessalyDatabase {
public:
    static std::unique_ptr<TessalyDatabase> databaseWithPath(const QString& path);
    // The database name of the folder held open as dirFd, reached through that
    // descriptor and never through a link: neither the folder's path nor a link
    // at name (nor at its log's or index's names) is followed. Only for a
    // folder no one else may change, as SQLite opens the log and the index
    // beside the file by name. The descriptor is duplicated, not taken.
    static std::unique_ptr<TessalyDatabase> databaseInFolder(int dirFd, const QString& name);
    explicit TessalyDatabase(QString path);
    ~TessalyDatabase();
    TessalyDatabase(const TessalyDatabase&) = delete;
    TessalyDatabase& operator=(const TessalyDatabase&) = delete;

    QString databasePath() const { return m_path; }
    bool open();
    bool openReadOnly();
    bool isOpen() const { return m_db != nullptr; }
    void close();

    bool shouldCacheStatements() const { return m_cache; }
    void setShouldCacheStatements(bool v);
    bool traceExecution() const { return m_trace; }
    void setTraceExecution(bool v) { m_trace = v; }

    // Arguments bind to the "?" markers in order.
    std::unique_ptr<TessalyResultSet> executeQuery(const QString& sql, const QVariantList& args = {});
    bool executeUpdate(const QString& sql, const QVariantList& args = {});
    // Values bind to the ":name" markers by name.
    bool executeUpdate(const QString& sql, const QVariantMap& named);
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // Rows changed by the last update, and by every statement since the open.
    int changes() const;
    qint64 totalChanges() const;
    QString lastErrorMessage() const;
    // Whether the database has a table of that name (as SQLite compares names).
    bool tableExists(const QString& table);
    // "ok" for a sound database; the first complaint otherwise.
    QString integrityCheck();
    // Folds the write-ahead log into the main file and empties it.
    bool checkpoint();

    // name(x) in this connection's statements: whether x IN (SELECT k FROM t)
    // would hold, t being an INTEGER PRIMARY KEY table of the keys holds is true
    // for. So 1 for an integer, or a real or text of a whole value, that holds
    // is true for; 0 for null, a blob, a fraction or other text. Only
    // statements run here can call it: a trigger or a view stored in the file
    // cannot. False when it cannot be made.
    bool makeIntegerTest(const QString& name, std::function<bool(qint64)> holds);

    // A consistent copy of the database at source (its write-ahead log
    // included) written as a new single file at target, through SQLite's
    // backup interface. The source and its logs are opened through the door
    // for a user's file and read as a copy in a private folder of ours; the
    // target is made new in its folder, reached through real folders, and
    // never over what stands at its name. False, with nothing left at target,
    // when it cannot be made.
    static bool backupDatabase(const QString& source, const QString& target);

    // Where trace lines go; null sends them to the debug log.
    using TraceSink = void (*)(const QString& line);
    static void setTraceSink(TraceSink sink);

private:
    bool openWithFlags(int flags);
    sqlite3_stmt* prepare(const QString& sql, bool* owned, std::shared_ptr<bool>* inUse);
    bool bindPositional(sqlite3_stmt* st, const QVariantList& args);
    bool bindNamed(sqlite3_stmt* st, const QVariantMap& named);
    bool runUpdate(sqlite3_stmt* st, bool owned, const std::shared_ptr<bool>& inUse);
    void trace(sqlite3_stmt* st) const;

    struct Cached {
        sqlite3_stmt* statement = nullptr;
        std::shared_ptr<bool> inUse;
    };
    QString m_path;
    int m_dirFd = -1; // the folder of databaseInFolder, or -1
    QByteArray m_name; // the file's name in that folder
    sqlite3* m_db = nullptr;
    bool m_cache = false;
    bool m_trace = false;
    QHash<QString, Cached> m_statements;
};
