#include "Tessaly/TessalyDatabase.h"

#include "Tessaly/TessalyResultSet.h"

#include "Platform/Doors/FileReplace.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "Tessaly/SqliteOnDemand.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// The trace is a debug category: on with QT_LOGGING_RULES="tessaly.trace.debug=true".
Q_LOGGING_CATEGORY(lcTrace, "tessaly.trace", QtInfoMsg)

namespace {

std::atomic<TessalyDatabase::TraceSink> g_sink { nullptr };

bool bindValue(sqlite3_stmt* st, int index, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            return sqlite3_bind_null(st, index) == SQLITE_OK;
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text64(
                   st, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8)
            == SQLITE_OK;
    }
    }
}

// A database in a folder held open is named through the descriptor's entry in
// /proc, which the kernel resolves to that very folder whatever its path now
// names. The default file system of SQLite takes that entry for a link and
// would write out its target as text; this one keeps such a name as it is.
constexpr char kFolderVfs[] = "tessaly-folder";
constexpr char kFdPrefix[] = "/proc/self/fd/";

int fullPathnameKeepingFolder(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    if (std::strncmp(name, kFdPrefix, sizeof kFdPrefix - 1) == 0) {
        const size_t length = std::strlen(name);
        if (length + 1 > size_t(size))
            return SQLITE_CANTOPEN;
        std::memcpy(out, name, length + 1);
        return SQLITE_OK;
    }
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return base->xFullPathname(base, name, size, out);
}

// Everything but the name's resolution is the default's, which keeps its own
// pAppData: only xFullPathname, ours, reads ours.
int openThroughBase(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return base->xOpen(base, name, file, flags, outFlags);
}

const char* folderVfs()
{
    static std::once_flag once;
    static sqlite3_vfs vfs;
    static bool made = false;
    std::call_once(once, [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base)
            return;
        vfs = *base;
        vfs.zName = kFolderVfs;
        vfs.pNext = nullptr;
        vfs.pAppData = base;
        vfs.xFullPathname = &fullPathnameKeepingFolder;
        vfs.xOpen = &openThroughBase;
        vfs.xDelete = [](sqlite3_vfs* v, const char* name, int sync) {
            auto* b = static_cast<sqlite3_vfs*>(v->pAppData);
            return b->xDelete(b, name, sync);
        };
        vfs.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            auto* b = static_cast<sqlite3_vfs*>(v->pAppData);
            return b->xAccess(b, name, flags, out);
        };
        made = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    });
    return made ? kFolderVfs : nullptr;
}

} // namespace

std::unique_ptr<TessalyDatabase> TessalyDatabase::databaseWithPath(const QString& path)
{
    return std::make_unique<TessalyDatabase>(path);
}

std::unique_ptr<TessalyDatabase> TessalyDatabase::databaseInFolder(int dirFd, const QString& name)
{
    auto db = std::make_unique<TessalyDatabase>(QString());
    const QByteArray entry = QFile::encodeName(name);
    if (dirFd < 0 || entry.isEmpty() || entry.contains('/') || entry == "." || entry == "..")
        return db;
    db->m_dirFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (db->m_dirFd >= 0) {
        db->m_name = entry;
        db->m_path = QString::fromLatin1(kFdPrefix) + QString::number(db->m_dirFd) + QLatin1Char('/') + name;
    }
    return db;
}

TessalyDatabase::TessalyDatabase(QString path)
    : m_path(std::move(path))
{
}

TessalyDatabase::~TessalyDatabase()
{
    close();
    if (m_dirFd >= 0)
        ::close(m_dirFd);
}

void TessalyDatabase::setTraceSink(TraceSink sink) { g_sink = sink; }

bool TessalyDatabase::open() { return openWithFlags(SQLITE_OPEN_READWRITE); }

bool TessalyDatabase::openReadOnly() { return openWithFlags(SQLITE_OPEN_READONLY); }

bool TessalyDatabase::openWithFlags(int flags)
{
    if (m_db)
        return true;
    // No SQLITE_OPEN_CREATE: a missing file must not turn into an empty database
    // that a later put-back would write over the browser's own.
    if (m_path.isEmpty())
        return false;
    if (!Tessaly::SqliteOnDemand::load()) {
        qWarning().noquote() << Tessaly::SqliteOnDemand::failure();
        return false;
    }
    const char* vfs = nullptr;
    if (m_dirFd >= 0) {
        // The file itself, not a link at its name (SQLite opens it without following one too).
        struct stat st { };
        if (::fstatat(m_dirFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            return false;
        vfs = folderVfs();
        if (!vfs)
            return false;
        flags |= SQLITE_OPEN_NOFOLLOW;
    } else if (!QFileInfo(m_path).isFile()) {
        return false;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_extended_result_codes(db, 1);
    // A file that is not a database answers here, not at the first statement.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    return true;
}

void TessalyDatabase::close()
{
    for (const Cached& c : std::as_const(m_statements))
        sqlite3_finalize(c.statement);
    m_statements.clear();
    if (m_db) {
        if (sqlite3_get_autocommit(m_db) == 0)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void TessalyDatabase::setShouldCacheStatements(bool v)
{
    m_cache = v;
    if (!v) {
        for (const Cached& c : std::as_const(m_statements))
            sqlite3_finalize(c.statement);
        m_statements.clear();
    }
}

void TessalyDatabase::trace(sqlite3_stmt* st) const
{
    if (!m_trace || !st)
        return;
    // sqlite3_sql: the text as written, with its markers; never the expanded form.
    const QString line = QStringLiteral("%1: %2").arg(QFileInfo(m_path).fileName(), QString::fromUtf8(sqlite3_sql(st)));
    if (TraceSink sink = g_sink.load())
        sink(line);
    else
        qCDebug(lcTrace).noquote() << line;
}

sqlite3_stmt* TessalyDatabase::prepare(const QString& sql, bool* owned, std::shared_ptr<bool>* inUse)
{
    *owned = true;
    if (!m_db)
        return nullptr;
    if (m_cache && inUse) {
        auto it = m_statements.find(sql);
        if (it != m_statements.end() && !*it->inUse) {
            sqlite3_reset(it->statement);
            sqlite3_clear_bindings(it->statement);
            *owned = false;
            *inUse = it->inUse;
            return it->statement;
        }
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return nullptr;
    }
    if (m_cache && inUse && !m_statements.contains(sql)) {
        Cached c { st, std::make_shared<bool>(false) };
        m_statements.insert(sql, c);
        *owned = false;
        *inUse = c.inUse;
    }
    return st;
}

bool TessalyDatabase::bindPositional(sqlite3_stmt* st, const QVariantList& args)
{
    if (sqlite3_bind_parameter_count(st) != args.size())
        return false;
    for (int i = 0; i < args.size(); ++i) {
        if (!bindValue(st, i + 1, args[i]))
            return false;
    }
    return true;
}

bool TessalyDatabase::bindNamed(sqlite3_stmt* st, const QVariantMap& named)
{
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const char* marker = sqlite3_bind_parameter_name(st, i);
        if (!marker || !*marker)
            return false;
        const QString name = QString::fromUtf8(marker + 1);
        if (!named.contains(name) || !bindValue(st, i, named.value(name)))
            return false;
    }
    return true;
}

std::unique_ptr<TessalyResultSet> TessalyDatabase::executeQuery(const QString& sql, const QVariantList& args)
{
    auto set = std::make_unique<TessalyResultSet>();
    bool owned = true;
    // Queries always get a statement of their own: a result set may outlive the next call.
    sqlite3_stmt* st = prepare(sql, &owned, nullptr);
    if (!st)
        return set;
    trace(st);
    if (!bindPositional(st, args)) {
        sqlite3_finalize(st);
        return set;
    }
    set->m_statement = st;
    return set;
}

bool TessalyDatabase::runUpdate(sqlite3_stmt* st, bool owned, const std::shared_ptr<bool>& inUse)
{
    if (inUse)
        *inUse = true;
    trace(st);
    int rc = sqlite3_step(st);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    if (owned)
        sqlite3_finalize(st);
    else {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        *inUse = false;
    }
    return rc == SQLITE_DONE;
}

bool TessalyDatabase::executeUpdate(const QString& sql, const QVariantList& args)
{
    bool owned = true;
    std::shared_ptr<bool> inUse;
    sqlite3_stmt* st = prepare(sql, &owned, &inUse);
    if (!st)
        return false;
    if (!bindPositional(st, args)) {
        if (owned)
            sqlite3_finalize(st);
        return false;
    }
    return runUpdate(st, owned, inUse);
}

bool TessalyDatabase::executeUpdate(const QString& sql, const QVariantMap& named)
{
    bool owned = true;
    std::shared_ptr<bool> inUse;
    sqlite3_stmt* st = prepare(sql, &owned, &inUse);
    if (!st)
        return false;
    if (!bindNamed(st, named)) {
        if (owned)
            sqlite3_finalize(st);
        return false;
    }
    return runUpdate(st, owned, inUse);
}

bool TessalyDatabase::beginTransaction() { return executeUpdate(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION")); }
bool TessalyDatabase::commit() { return executeUpdate(QStringLiteral("COMMIT TRANSACTION")); }
bool TessalyDatabase::rollback() { return executeUpdate(QStringLiteral("ROLLBACK TRANSACTION")); }
bool TessalyDatabase::inTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

int TessalyDatabase::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }
qint64 TessalyDatabase::totalChanges() const { return m_db ? sqlite3_total_changes64(m_db) : 0; }

QString TessalyDatabase::lastErrorMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("not open");
}

bool TessalyDatabase::tableExists(const QString& table)
{
    auto rs = executeQuery(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), { table });
    return rs->next();
}

QString TessalyDatabase::integrityCheck()
{
    auto rs = executeQuery(QStringLiteral("PRAGMA integrity_check"));
    return rs->next() ? rs->stringForColumnIndex(0) : lastErrorMessage();
}

bool TessalyDatabase::checkpoint()
{
    if (!m_db)
        return false;
    int logFrames = 0, done = 0;
    return sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done) == SQLITE_OK;
}

namespace {

void integerTest(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto& holds = *static_cast<const std::function<bool(qint64)>*>(sqlite3_user_data(context));
    bool result = false;
    switch (sqlite3_value_numeric_type(argv[0])) {
    case SQLITE_INTEGER:
        result = holds(sqlite3_value_int64(argv[0]));
        break;
    case SQLITE_FLOAT: {
        // A whole real counts as its integer, as SQLite's own lookup of a key
        // takes it: never as the lowest integer, which it leaves a real.
        const double d = sqlite3_value_double(argv[0]);
        if (d > -9223372036854775808.0 && d < 9223372036854775808.0 && d == std::trunc(d))
            result = holds(qint64(d));
        break;
    }
    default:
        break;
    }
    sqlite3_result_int(context, result ? 1 : 0);
}

} // namespace

bool TessalyDatabase::makeIntegerTest(const QString& name, std::function<bool(qint64)> holds)
{
    if (!m_db || !holds)
        return false;
    auto* test = new std::function<bool(qint64)>(std::move(holds));
    // SQLite owns the test from here, and lets it go with the function, even when making it fails.
    return sqlite3_create_function_v2(m_db, name.toUtf8().constData(), 1,
               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, test, &integerTest, nullptr, nullptr,
               [](void* p) { delete static_cast<std::function<bool(qint64)>*>(p); })
        == SQLITE_OK;
}

namespace {

// The file and the logs SQLite keeps its unsaved state in, beside it.
const char* const kSideSuffixes[] = { "", "-wal", "-journal" };

// A fresh folder of ours, private, held open while the copy is read, and
// emptied and removed with it.
class WorkFolder {
public:
    WorkFolder()
    {
        const QString base = Platform::temporaryDirectory();
        QByteArray pattern = QFile::encodeName(base) + "/backup-XXXXXX";
        if (!base.isEmpty() && ::mkdtemp(pattern.data())) {
            m_path = pattern;
            m_fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
    }
    ~WorkFolder()
    {
        if (m_fd >= 0) {
            for (const char* name : { "db", "db-wal", "db-journal", "db-shm" })
                ::unlinkat(m_fd, name, 0);
            ::close(m_fd);
        }
        if (!m_path.isEmpty())
            ::rmdir(m_path.constData());
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    int fd() const { return m_fd; }

private:
    QByteArray m_path;
    int m_fd = -1;
};

// The source and its logs copied as bytes into the work folder, each opened
// through the door for a user's file; a log that is there but refused fails.
bool copySource(const QString& source, int workFd)
{
    for (const char* suffix : kSideSuffixes) {
        const QString side = source + QLatin1String(suffix);
        const int from = Platform::UserFile::openDeciding(side);
        if (from < 0) {
            const bool there = QFileInfo::exists(side) || QFileInfo(side).isSymLink();
            if (*suffix && !there)
                continue;
            return false;
        }
        const QByteArray target = QByteArray("db") + suffix;
        const int to = ::openat(workFd, target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        bool ok = to >= 0 && Platform::FileReplace::copyAll(from, to);
        ::close(from);
        if (to >= 0)
            ok = ::close(to) == 0 && ok;
        if (!ok)
            return false;
    }
    return true;
}

// The folder holding path, reached from the home through real folders only
// (elsewhere opened as it stands, the folder itself no link), and path's name there.
int folderHolding(const QString& path, QByteArray* name)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (clean.startsWith(QDir::cleanPath(Platform::homeDirectory()) + QLatin1Char('/'))) {
        const Platform::OwnFolder folder = Platform::OwnFolder::holding(clean, name);
        return folder.isOpen() ? ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0) : -1;
    }
    *name = QFile::encodeName(QFileInfo(clean).fileName());
    return ::open(
        QFile::encodeName(QFileInfo(clean).path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

bool TessalyDatabase::backupDatabase(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty() || !Tessaly::SqliteOnDemand::load())
        return false;
    // The target is a new file, made in its folder without following a link:
    // nothing standing at its name is replaced or written through.
    QByteArray name;
    const int dirFd = folderHolding(target, &name);
    if (dirFd < 0 || name.isEmpty() || name == "." || name == "..") {
        if (dirFd >= 0)
            ::close(dirFd);
        return false;
    }
    struct stat there { };
    bool ok = ::fstatat(dirFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    // The source is read as a copy in a folder of ours, as a scan reads a
    // browser's database: SQLite never opens the user's file by its path.
    WorkFolder work;
    ok = ok && work.fd() >= 0 && copySource(source, work.fd());
    auto copy = ok ? databaseInFolder(work.fd(), QStringLiteral("db")) : nullptr;
    ok = ok && copy->open();
    sqlite3* memory = nullptr;
    ok = ok
        && sqlite3_open_v2(
               ":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
            == SQLITE_OK;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(memory, "main", copy->m_db, "main");
        ok = b != nullptr && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    sqlite3_int64 size = 0;
    unsigned char* bytes = ok ? sqlite3_serialize(memory, "main", &size, 0) : nullptr;
    ok = bytes && size > 0;
    int fd = -1;
    if (ok) {
        fd = ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        ok = fd >= 0 && Platform::FileReplace::writeAll(fd, reinterpret_cast<const char*>(bytes), qsizetype(size));
        if (fd >= 0)
            ok = ::close(fd) == 0 && ok;
        // Only the file made here goes again.
        if (!ok && fd >= 0)
            ::unlinkat(dirFd, name.constData(), 0);
    }
    sqlite3_free(bytes);
    sqlite3_close_v2(memory);
    if (copy)
        copy->close();
    ::close(dirFd);
    return ok;
}
