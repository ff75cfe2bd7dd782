#pragma once
// Two users of one Mac tree, as a cleaner for one of them meets them: alice
// (501), whose home is the tree's home and everything in it hers, and bob (502)
// beside her in /Users/bob. And the ways a path of alice's can be made to name
// bob's file: a link at its name, a linked folder on the way, or bob's own
// file standing at her name, planted before a scan or between a scan and the
// act on what it found.
#include "support/MacTree.h"

#include "support/WithoutFileOverride.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include <sys/types.h>

class TwoUsers {
public:
    static constexpr uint kAlice = 501, kBob = 502, kStaff = 20;

    enum class Way {
        LinkAtName, // alice's file is a link to bob's
        LinkedFolder, // a folder of hers on the way is a link to bob's folder of that name
        OthersFile, // bob's file stands at her name, in her own folder
    };
    struct Planting {
        const char* name;
        Way way;
        bool between; // planted after the scan, before the act
        bool asAlice; // run as alice herself; else as root cleaning for her
    };
    // Every way, before the scan and between, as root and as alice.
    static std::vector<Planting> plantings();

    // t must be made for user "alice". bobReadable: bob's folders and files
    // are open to others (0755, 0644), so only the cleaner's own rules keep
    // alice from them when she runs it herself; else private (0700, 0600).
    TwoUsers(MacTree& t, bool bobReadable);

    // The host path of inHome ("Library/Preferences/x.plist") in either home.
    QString alices(const QString& inHome) const;
    QString bobs(const QString& inHome) const;
    // Writes a file of bob's (folders made his too).
    QString writeBobs(const QString& inHome, const QByteArray& content);
    // Makes everything below alice's home hers again (fixtures are written by root).
    void ownHome() const;
    // Plants way at alice's inHome; folderInHome is the folder of hers on the
    // way that a linked folder stands for (moved aside, a link to bob's put in
    // its place). bob's file of the same name must be there.
    void plant(Way way, const QString& inHome, const QString& folderInHome);
    // Runs fn as alice or as root cleaning for her; false when alice could not be had.
    static bool run(bool asAlice, const std::function<void()>& fn);

    // Every entry of the tree with what it is: owner, mode and bytes of a file,
    // a link's target, a folder's owner and mode. Two equal snapshots: nothing
    // was written, made, replaced or removed.
    QMap<QString, QByteArray> snapshot() const;
    // bob's files of the tree (wherever they stand), watched from now on for
    // being opened by anyone.
    class Watch {
    public:
        Watch() = default;
        ~Watch();
        Watch(Watch&& other) noexcept;
        Watch& operator=(Watch&& other) noexcept;
        // The files opened since, a line each; empty when none was.
        std::string opened();

    private:
        friend class TwoUsers;
        int m_fd = -1;
        QMap<int, QString> m_paths;
    };
    Watch watchBobsFiles() const;

    // What differs now from a snapshot, a line an entry ("new", "gone",
    // "changed" and its path); empty when nothing does.
    std::string changedSince(const QMap<QString, QByteArray>& before) const;

private:
    MacTree& m_t;
    bool m_bobReadable;
};

namespace TwoUsersDetail {

inline void owned(const QString& path, uint uid, mode_t mode)
{
    const QByteArray p = QFile::encodeName(path);
    EXPECT_EQ(::lchown(p.constData(), uid, TwoUsers::kStaff), 0) << p.constData();
    if (mode) {
        EXPECT_EQ(::chmod(p.constData(), mode), 0) << p.constData();
    }
}

} // namespace TwoUsersDetail

inline std::vector<TwoUsers::Planting> TwoUsers::plantings()
{
    return {
        { "root, a link at the name", Way::LinkAtName, false, false },
        { "root, a linked folder on the way", Way::LinkedFolder, false, false },
        { "root, bob's file at the name", Way::OthersFile, false, false },
        { "root, a link at the name swapped in before the act", Way::LinkAtName, true, false },
        { "root, a linked folder on the way swapped in before the act", Way::LinkedFolder, true, false },
        { "root, bob's file swapped in before the act", Way::OthersFile, true, false },
        { "alice, a link at the name", Way::LinkAtName, false, true },
        { "alice, a linked folder on the way", Way::LinkedFolder, false, true },
        { "alice, bob's file at the name", Way::OthersFile, false, true },
        { "alice, a link at the name swapped in before the act", Way::LinkAtName, true, true },
        { "alice, a linked folder on the way swapped in before the act", Way::LinkedFolder, true, true },
        { "alice, bob's file swapped in before the act", Way::OthersFile, true, true },
    };
}

inline TwoUsers::TwoUsers(MacTree& t, bool bobReadable)
    : m_t(t)
    , m_bobReadable(bobReadable)
{
    EXPECT_EQ(t.user(), QStringLiteral("alice"));
    EXPECT_EQ(::chmod(QFile::encodeName(t.root()).constData(), 0755), 0);
    TwoUsersDetail::owned(t.folder(QStringLiteral("/Users/bob")), kBob, 0755);
    ownHome();
}

inline QString TwoUsers::alices(const QString& inHome) const { return m_t.home() + QLatin1Char('/') + inHome; }
inline QString TwoUsers::bobs(const QString& inHome) const
{
    return m_t.path(QStringLiteral("/Users/bob")) + QLatin1Char('/') + inHome;
}

inline QString TwoUsers::writeBobs(const QString& inHome, const QByteArray& content)
{
    const QString path = m_t.file(QStringLiteral("/Users/bob/") + inHome, content);
    TwoUsersDetail::owned(path, kBob, m_bobReadable ? 0644 : 0600);
    const QString top = m_t.path(QStringLiteral("/Users/bob"));
    for (QString folder = QFileInfo(path).path(); folder.startsWith(top + QLatin1Char('/'));
         folder = QFileInfo(folder).path())
        TwoUsersDetail::owned(folder, kBob, m_bobReadable ? 0755 : 0700);
    return path;
}

inline void TwoUsers::ownHome() const
{
    TwoUsersDetail::owned(m_t.home(), kAlice, 0);
    QDirIterator it(m_t.home(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        TwoUsersDetail::owned(it.next(), kAlice, 0);
}

inline void TwoUsers::plant(Way way, const QString& inHome, const QString& folderInHome)
{
    const QByteArray mine = QFile::encodeName(alices(inHome));
    switch (way) {
    case Way::LinkAtName:
        ::unlink(mine.constData());
        ASSERT_EQ(::symlink(QFile::encodeName(bobs(inHome)).constData(), mine.constData()), 0);
        ASSERT_EQ(::lchown(mine.constData(), kAlice, kStaff), 0);
        break;
    case Way::LinkedFolder: {
        const QByteArray folder = QFile::encodeName(alices(folderInHome));
        ASSERT_EQ(::rename(folder.constData(), QByteArray(folder + " (real)").constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(bobs(folderInHome)).constData(), folder.constData()), 0);
        ASSERT_EQ(::lchown(folder.constData(), kAlice, kStaff), 0);
        break;
    }
    case Way::OthersFile: {
        QFile bob(bobs(inHome));
        ASSERT_TRUE(bob.open(QIODevice::ReadOnly));
        const QByteArray content = bob.readAll();
        // A file of bob's with his content at her name, as root could leave it.
        const QByteArray temp = mine + ".planted";
        QFile f(QFile::decodeName(temp));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        TwoUsersDetail::owned(QFile::decodeName(temp), kBob, m_bobReadable ? 0644 : 0600);
        ASSERT_EQ(::rename(temp.constData(), mine.constData()), 0);
        break;
    }
    }
}

inline bool TwoUsers::run(bool asAlice, const std::function<void()>& fn)
{
    if (!asAlice) {
        fn();
        return true;
    }
    return runAsUser(kAlice, kStaff, fn);
}

inline QMap<QString, QByteArray> TwoUsers::snapshot() const
{
    QMap<QString, QByteArray> out;
    QDirIterator it(m_t.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st { };
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0)
            continue;
        QByteArray what = QByteArray::number(st.st_uid) + ' ' + QByteArray::number(st.st_mode, 8);
        if (S_ISLNK(st.st_mode)) {
            what += " -> " + QFile::encodeName(QFileInfo(p).symLinkTarget());
        } else if (S_ISREG(st.st_mode)) {
            QFile f(p);
            what += ' ' + (f.open(QIODevice::ReadOnly) ? f.readAll().toHex() : QByteArray("?"));
        }
        out.insert(p.mid(m_t.root().size()), what);
    }
    return out;
}

inline std::string TwoUsers::changedSince(const QMap<QString, QByteArray>& before) const
{
    const QMap<QString, QByteArray> now = snapshot();
    QStringList out;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!before.contains(it.key()))
            out.append(QStringLiteral("new: ") + it.key());
        else if (before.value(it.key()) != it.value())
            out.append(QStringLiteral("changed: ") + it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!now.contains(it.key()))
            out.append(QStringLiteral("gone: ") + it.key());
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

inline TwoUsers::Watch::~Watch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

inline TwoUsers::Watch::Watch(Watch&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_paths(std::move(other.m_paths))
{
}

inline TwoUsers::Watch& TwoUsers::Watch::operator=(Watch&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_paths = std::move(other.m_paths);
    }
    return *this;
}

inline std::string TwoUsers::Watch::opened()
{
    QStringList out;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; m_fd >= 0 && (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (const QString path = m_paths.value(e->wd); !path.isEmpty() && !out.contains(path))
                out.append(path);
            at += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

inline TwoUsers::Watch TwoUsers::watchBobsFiles() const
{
    Watch w;
    w.m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(w.m_fd, 0);
    QDirIterator it(m_t.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st { };
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != kBob)
            continue;
        const int wd = ::inotify_add_watch(w.m_fd, QFile::encodeName(p).constData(), IN_OPEN);
        EXPECT_GE(wd, 0) << p.toStdString();
        w.m_paths.insert(wd, p.mid(m_t.root().size()));
    }
    EXPECT_FALSE(w.m_paths.isEmpty());
    return w;
}
