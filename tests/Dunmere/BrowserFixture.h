/*
 * Drives an InternetOperation over a made-up home full of browser data and captures what it
 * announces. A test calls scanAll, which loads the browser entities, hangs a node on each category
 * and scans; it then reads rows through records, changes ticks, has op remove, and checks the
 * recorder's counts against the files on disk. The digest and listing helpers picture a tree
 * before and after, so a test can tell what a run touched. The cache folder path and the Firefox
 * profile path are shared by the whole process, so SetUp sets them afresh and TearDown resets
 * them.
 */
#pragma once
// Shared pieces of the browser-data suites: a Mac tree with the four browsers,
// the scanners' home and the engine's working folder set, a driver with its
// category nodes, and a receiver that records every notice.
#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Dunmere/MacFileAccesss/InternetOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/InterJunkNode.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/FormValueEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SavedPasswordsEntity.h"
#include "Dunmere/model/InternetEntity/SitePrefrenceEntity.h"
#include "Dunmere/model/app/InternetAppEntity.h"
#include "JunkFixture.h"
#include "support/BrowserData.h"
#include "support/MacTree.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QHash>
#include <QTemporaryDir>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

// Every notice as a line, records by category, and refusals.
class BrowserRecorder : public InternetScanRemoveCallBack {
public:
    using E = std::shared_ptr<FileEntity>;
    void internetScanStart() override { add(QStringLiteral("internetScanStart")); }
    void internetScanComplete() override { add(QStringLiteral("internetScanComplete")); }
    void internetRemoveStart() override { add(QStringLiteral("internetRemoveStart")); }
    void internetRemoveComplete() override { add(QStringLiteral("internetRemoveComplete")); }
    void scanStart(qint64 t) override { add(QStringLiteral("scanStart %1").arg(t)); }
    void scanComplete(qint64 t) override { add(QStringLiteral("scanComplete %1").arg(t)); }
    void removeStart(qint64 t) override { add(QStringLiteral("removeStart %1").arg(t)); }
    void removeComplete(qint64 t) override { add(QStringLiteral("removeComplete %1").arg(t)); }
    // The category numbers from here down must equal the InternetAppEntity::Category values,
    // because tests ask count with those enumerators: History has to be 1 and FormValues 6.
    void scanningInternetJunk(const E& e) override { item("scan", 0, e); }
    void scanningInternetHistory(const E& e) override { item("scan", 1, e); }
    void scanningCookies(const E& e) override { item("scan", 2, e); }
    void scanningDownload(const E& e) override { item("scan", 3, e); }
    void scanningSession(const E& e) override { item("scan", 4, e); }
    void scanningSitePreference(const E& e) override { item("scan", 5, e); }
    void scanningFormValue(const E& e) override { item("scan", 6, e); }
    void scanningSavedPasswords(const E& e) override { item("scan", 7, e); }
    // A category listed as a count counts as that many records.
    void scannedRecords(const std::shared_ptr<InterJunkNode>&, int category, quint64 count) override
    {
        // The node is dropped, so equal categories of different browsers add up under one key; a
        // test after one browser's figure has to untick the others.
        counted("scan", category, count);
    }
    void removedRecords(const std::shared_ptr<InterJunkNode>&, int category, quint64 count) override
    {
        counted("remove", category, count);
    }
    // A removal that did not succeed is filed under "fail", which keeps count("remove", c) to the
    // records reported as gone.
    void removingInternetJunk(const E& e, bool ok) override { item(ok ? "remove" : "fail", 0, e); }
    void removingInternetHistory(const E& e, bool ok) override { item(ok ? "remove" : "fail", 1, e); }
    void removingCookies(const E& e, bool ok) override { item(ok ? "remove" : "fail", 2, e); }
    void removingDownload(const E& e, bool ok) override { item(ok ? "remove" : "fail", 3, e); }
    void removingSession(const E& e, bool ok) override { item(ok ? "remove" : "fail", 4, e); }
    void removingSitePreference(const E& e, bool ok) override { item(ok ? "remove" : "fail", 5, e); }
    void removingFormValue(const E& e, bool ok) override { item(ok ? "remove" : "fail", 6, e); }
    void removingSavedPasswords(const E& e, bool ok) override { item(ok ? "remove" : "fail", 7, e); }
    void removeRefused(qint64 t, const QString& message) override
    {
        // add takes m_lock itself, and std::mutex is not recursive, so this call has to finish
        // before the lock below is taken.
        add(QStringLiteral("refused %1").arg(t));
        std::lock_guard lock(m_lock);
        m_messages.append(message);
    }

    QStringList lines() const
    {
        // The copy is made under the lock, so the caller can walk it while further notices arrive.
        std::lock_guard lock(m_lock);
        return m_lines;
    }
    QStringList messages() const
    {
        std::lock_guard lock(m_lock);
        return m_messages;
    }
    // Records announced by kind ("scan", "remove") and category.
    int count(const char* kind, int category) const
    {
        std::lock_guard lock(m_lock);
        // value gives 0 for a key not yet recorded and, unlike operator[], inserts nothing, which
        // a const method needs.
        return m_counts.value(QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(category));
    }
    void clear()
    {
        std::lock_guard lock(m_lock);
        m_lines.clear();
        m_messages.clear();
        m_counts.clear();
    }

private:
    void add(const QString& line)
    {
        std::lock_guard lock(m_lock);
        m_lines.append(line);
    }
    // A null record is not counted; it leaves a line such as "scan 2 nil" instead, which keeps it
    // out of the figures but visible in lines().
    void item(const char* kind, int category, const E& e)
    {
        const QString key = QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(category);
        std::lock_guard lock(m_lock);
        if (e)
            ++m_counts[key];
        else
            m_lines.append(QStringLiteral("%1 nil").arg(key));
    }
    void counted(const char* kind, int category, quint64 count)
    {
        std::lock_guard lock(m_lock);
        // operator[] starts an absent key at 0, so a count of 199 followed by one single record
        // gives 200 under the same key.
        m_counts[QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(category)] += int(count);
    }
    // Guards the three containers below; mutable so that the const readers can lock it.
    mutable std::mutex m_lock;
    QStringList m_lines;
    QStringList m_messages;
    QHash<QString, int> m_counts;
};

// A record's key in its browser's data: the identifier, or a file's path.
inline QString keyOf(const FileEntity& e)
{
    // The casts are tried in order and the first match returns, so a type derived from one of
    // these six would get its base's identifier. For history this is the row id in the database,
    // which tests compare with "select id" results.
    if (auto* h = dynamic_cast<const HistoryEntity*>(&e))
        return h->identifier();
    if (auto* c = dynamic_cast<const CookieEntity*>(&e))
        return c->identifier();
    if (auto* d = dynamic_cast<const DownloadEntity*>(&e))
        return d->identifier();
    if (auto* l = dynamic_cast<const SavedPasswordsEntity*>(&e))
        return l->identifier();
    if (auto* f = dynamic_cast<const FormValueEntity*>(&e))
        return f->identifier();
    if (auto* s = dynamic_cast<const SitePrefrenceEntity*>(&e))
        return s->identifier();
    return e.filePath();
}

// Forgets the Firefox profile another tree's scan found.
inline void forgetFirefoxProfile()
{
    // SetUp and TearDown both come here, so the pointer is nulled after the free: a second call
    // then frees null, which does nothing. Whatever is stored in it must come from malloc's
    // family.
    free(fire_fox_default_path);
    fire_fox_default_path = nullptr;
}

// A file that cannot be opened gives the 7 bytes "missing", which cannot equal a 20-byte SHA-1
// digest.
inline QByteArray digestOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Every file below folder with its digest, by path below folder. SQLite's
// shared-memory index ("-shm") is left out: any reader of a database rewrites it.
inline QHash<QString, QByteArray> digestsBelow(const QString& folder)
{
    QHash<QString, QByteArray> out;
    // Hidden brings in dot files such as ".History.putback". Linked folders are not entered, as
    // FollowSymlinks is not given.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("-shm")))
            continue;
        // With folder "/a", the file "/a/b/c" gets the key "/b/c". Two listings to be compared
        // must name the folder the same way, with or without a trailing slash.
        out.insert(path.mid(folder.size()), digestOf(path));
    }
    return out;
}

// The paths whose contents differ between two digests of a tree.
inline QStringList changedFiles(const QHash<QString, QByteArray>& a, const QHash<QString, QByteArray>& b)
{
    QStringList out;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        // A path absent from b yields an empty array, which no digest equals, so a deleted file is
        // reported here too.
        if (b.value(it.key()) != it.value())
            out.append(it.key());
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        // New paths alone are taken in this pass; changed ones were listed above and would
        // otherwise appear twice.
        if (!a.contains(it.key()))
            out.append(it.key());
    }
    // QHash has no fixed order, so sorting makes the result repeatable.
    out.sort();
    return out;
}

// Every entry below folder, folders included, by path below folder: its kind,
// size, modification and status-change times, and a file's bytes.
inline QHash<QString, QString> entriesBelow(const QString& folder)
{
    QHash<QString, QString> out;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st { };
        // lstat describes a link itself and not its target. An entry that vanished since it was
        // listed is skipped.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // The mode is in octal, so a plain 300-byte file with mode 0644 starts "100644 300". The
        // status-change time shows a rewrite even when the modification time was set back. Access
        // time is not included: the reading done by digestOf can move it, and an untouched tree
        // would then seem changed.
        QString line = QStringLiteral("%1 %2 %3.%4 %5.%6")
                           .arg(st.st_mode, 0, 8)
                           .arg(st.st_size)
                           .arg(st.st_mtim.tv_sec)
                           .arg(st.st_mtim.tv_nsec)
                           .arg(st.st_ctim.tv_sec)
                           .arg(st.st_ctim.tv_nsec);
        // Links get no digest, since opening one would read its target, perhaps outside the
        // folder.
        if (S_ISREG(st.st_mode))
            line += QLatin1Char(' ') + QString::fromLatin1(digestOf(path).toHex());
        out.insert(path.mid(folder.size()), line);
    }
    return out;
}

// The entries that differ between two listings of entriesBelow, each with both states.
inline QString entryChanges(const QHash<QString, QString>& before, const QHash<QString, QString>& after)
{
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // An entry that is gone shows nothing after the arrow. The three strings are passed to one
        // arg call, so a "%2" inside a file name is not taken for a placeholder.
        if (after.value(it.key()) != it.value())
            out.append(QStringLiteral("%1: %2 -> %3").arg(it.key(), it.value(), after.value(it.key())));
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            out.append(QStringLiteral("%1: new").arg(it.key()));
    }
    out.sort();
    // An empty string means the two listings agree; tests compare against "".
    return out.join(QLatin1Char('\n'));
}

class BrowserFixture : public ::testing::Test {
protected:
    // The user name is a constructor argument because tree is built from it before SetUp runs.
    // Derived fixtures use it to shape the home's path, as with "possession", which contains
    // "session".
    explicit BrowserFixture(const QString& user = QStringLiteral("tester"))
        : tree(user)
    {
    }
    void SetUp() override
    {
        // A failure here skips the test body, yet TearDown still runs, so TearDown must not rely
        // on what the lines below set up.
        ASSERT_TRUE(tree.isValid());
        // Tests rest on this 200: the form-value cases expect 200 rows, or 202 with two more in
        // the log.
        paths = BrowserData::build(tree, 200);
        home = std::make_unique<ScannerText>(dev_file_home_domain_key, tree.home());
        RuntimeVar::shared().setCacheFolderPath(work.path());
        forgetFirefoxProfile();
        op.setDelegate(&recorder);
    }
    void TearDown() override
    {
        op.clearAllData();
        RuntimeVar::shared().setCacheFolderPath(QString());
        forgetFirefoxProfile();
    }

    // Makes the records with their nodes, as the browser-junk manager does.
    void prepare(InternetOperation& driver)
    {
        // The entities have to be loaded before nodes can be hung on them. browserNodes is emptied
        // because a test may scan more than once, and old entries would otherwise be handed in
        // again.
        driver.queryAllInternetApps();
        browserNodes.clear();
        for (const auto& e : driver.internetEntities()) {
            for (auto c : InternetAppEntity::categoriesOf(e->browserType())) {
                auto n = InterJunkNode::create();
                n->setBrowser(e->browserType());
                n->setNodeType(c);
                e->setNode(c, n);
            }
            auto b = std::make_shared<ScanNode>();
            b->setIdentify(e->browserType());
            b->setCheckState(CheckState::On);
            browserNodes.append(b);
        }
    }
    void scanAll()
    {
        // prepare has to come first: it fills the browserNodes passed on the next line and gives
        // the entities their category nodes.
        prepare(op);
        op.queryInternetJunk(browserNodes);
    }
    std::shared_ptr<InternetAppEntity> entity(qint64 type) const
    {
        for (const auto& e : op.internetEntities()) {
            if (e->browserType() == type)
                return e;
        }
        // Null when the driver holds no such browser; records checks for that, while tests that
        // chain ->node count on an earlier scanAll.
        return nullptr;
    }
    // An unknown browser, a category without a node and an empty category all give an empty list.
    // Children that are not a T are left out without notice, so a wrong T looks like no records.
    template <class T = FileEntity> QList<std::shared_ptr<T>> records(qint64 type, InternetAppEntity::Category c) const
    {
        QList<std::shared_ptr<T>> out;
        auto e = entity(type);
        auto n = e ? e->node(c) : nullptr;
        if (!n)
            return out;
        // Looking at the records is opening the list: a count has its rows made.
        n->openRows();
        for (const auto& child : n->childs()) {
            if (auto r = std::dynamic_pointer_cast<T>(child))
                out.append(r);
        }
        return out;
    }

    // Members are destroyed from the bottom up, so op goes before the recorder whose address it
    // was given, and both go before the working folder and the tree.
    MacTree tree;
    BrowserData::Paths paths;
    QTemporaryDir work;
    std::unique_ptr<ScannerText> home;
    BrowserRecorder recorder;
    InternetOperation op;
    QList<std::shared_ptr<BaseNode>> browserNodes;
};
