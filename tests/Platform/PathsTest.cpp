/*
 * Checks how paths are translated between a Mac's file tree, whose root may be a folder on the
 * host, and the host itself: into the tree, back out for display, and whether a path lies within
 * it. Most tests build a MacTree and run tables of paths against its root and home; others set
 * MACOS_ROOT, MACOS_HOME or USER through EnvGuard, so the scope of each guard decides which
 * settings an expectation sees. The last test looks at the temporary directory on disk: its type,
 * owner and mode.
 */
#include "Platform/Paths.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets (or, given a null value, clears) an environment variable for one scope.
class EnvGuard {
public:
    // The old state is captured in the initializers, before the body changes the variable. m_had
    // is kept beside m_old because qgetenv() returns an empty array both for an unset variable and
    // for one set to nothing.
    EnvGuard(const char* name, const QString& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        // A null QString clears the variable, while an empty but non-null one still goes to
        // qputenv().
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    // Guards unwind in reverse order of construction, so two on the same variable in one scope end
    // with the value the first one found.
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as the string literals used
    // here do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(Paths, RootedFollowsTheMacRoot)
{
    MacTree t;
    const QString r = t.root();
    // Paths are cleaned before the root goes in front: in "/Applications/../../../etc" the first
    // dot-dot cancels Applications, the other two stop at "/", and "/etc" is left to go under r. A
    // trailing slash survives, except that "/" alone gives r without one. Relative and null paths
    // come back unchanged.
    const struct {
        QString mac;
        QString host;
    } cases[] = {
        { QStringLiteral("/Library/Caches"), r + QStringLiteral("/Library/Caches") },
        { QStringLiteral("/"), r },
        { QStringLiteral("/Applications/"), r + QStringLiteral("/Applications/") },
        { QStringLiteral("//private//var/./log"), r + QStringLiteral("/private/var/log") },
        // Dot-dot never climbs out of the root.
        { QStringLiteral("/../etc/passwd"), r + QStringLiteral("/etc/passwd") },
        { QStringLiteral("/Applications/../../../etc"), r + QStringLiteral("/etc") },
        { QStringLiteral("relative/path"), QStringLiteral("relative/path") },
        { QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::rooted(c.mac), c.host) << c.mac.toStdString();

    EXPECT_FALSE(Platform::rootIsSystem());
    EXPECT_EQ(Platform::macRoot(), r);
    EXPECT_EQ(Platform::homeDirectory(), t.home());
    EXPECT_EQ(Platform::loginName(), QStringLiteral("tester"));
}

TEST(Paths, RootAndHomeFromTheEnvironment)
{
    {
        // With both variables cleared the root is "/", so rooted() changes nothing and even
        // /etc/passwd counts as inside.
        EnvGuard root("MACOS_ROOT", QString()), home("MACOS_HOME", QString());
        EXPECT_TRUE(Platform::rootIsSystem());
        EXPECT_EQ(Platform::macRoot(), QStringLiteral("/"));
        EXPECT_EQ(Platform::rooted(QStringLiteral("/Library/Caches")), QStringLiteral("/Library/Caches"));
        EXPECT_EQ(Platform::homeDirectory(), QDir::homePath());
        EXPECT_TRUE(Platform::isInsideMacTree(QStringLiteral("/etc/passwd")));
    }
    {
        // Trailing slashes and dots in the setting do not leak into paths.
        EnvGuard root("MACOS_ROOT", QStringLiteral("/srv/mac/./")), home("MACOS_HOME", QString()),
            user("USER", QStringLiteral("alice"));
        EXPECT_EQ(Platform::macRoot(), QStringLiteral("/srv/mac"));
        EXPECT_EQ(Platform::rooted(QStringLiteral("/Volumes")), QStringLiteral("/srv/mac/Volumes"));
        // With no MACOS_HOME, the home is built from the root, "/Users/" and the login name, here
        // taken from USER.
        EXPECT_EQ(Platform::homeDirectory(), QStringLiteral("/srv/mac/Users/alice"));
        EXPECT_EQ(Platform::loginName(), QStringLiteral("alice"));
    }
    {
        EnvGuard root("MACOS_ROOT", QStringLiteral("relative-root")), home("MACOS_HOME", QStringLiteral("/home/x/"));
        // A relative root is resolved against the current directory. MACOS_HOME is not placed
        // under the root; it only loses its trailing slash.
        EXPECT_EQ(Platform::macRoot(), QDir::current().absoluteFilePath(QStringLiteral("relative-root")));
        EXPECT_EQ(Platform::homeDirectory(), QStringLiteral("/home/x"));
    }
}

TEST(Paths, InsideTheMacTree)
{
    MacTree t;
    // Dot-dots are resolved before comparing: root + "/Users/../../etc" ends up beside the root,
    // not in it.
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        { t.root(), true },
        { t.root() + QStringLiteral("/Library/Caches/x"), true },
        { t.home() + QStringLiteral("/x"), true },
        { t.root() + QStringLiteral("-sibling/x"), false }, // shares the prefix, not the folder
        { t.root() + QStringLiteral("/../etc"), false },
        { t.root() + QStringLiteral("/Users/../../etc"), false },
        { QStringLiteral("/etc/passwd"), false },
        { QStringLiteral("/"), false },
        { QString(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::isInsideMacTree(c.path), c.inside) << c.path.toStdString();

    // A home outside the root counts as inside too.
    MacTree other(QStringLiteral("other"), false);
    EnvGuard home("MACOS_HOME", other.home());
    EXPECT_TRUE(Platform::isInsideMacTree(other.home() + QStringLiteral("/Library")));
    // Only the home of the second tree was put in force, so the rest of that tree stays outside.
    EXPECT_FALSE(Platform::isInsideMacTree(other.root() + QStringLiteral("/Library")));
}

// What the window, its tips and dialogs and the log show: the Mac's path, never the host's.
TEST(Paths, ShownPathIsTheMacPath)
{
    MacTree t;
    const QString r = t.root(), h = t.home();
    // The home lies under the root, so it has to win over it: h + "/.Trash" is "~/.Trash", not
    // "/Users/tester/.Trash". Both match whole folder names, so "tester-sibling" falls through to
    // the root's rule, and a sibling of the root matches neither and is shown as it stands.
    const struct {
        QString host;
        QString shown;
    } cases[] = {
        { h + QStringLiteral("/.Trash"), QStringLiteral("~/.Trash") },
        { h + QStringLiteral("/Library/Caches/com.x.y/"), QStringLiteral("~/Library/Caches/com.x.y") },
        { h, QStringLiteral("~") },
        { r + QStringLiteral("/Volumes/Archive"), QStringLiteral("/Volumes/Archive") },
        { r + QStringLiteral("/Applications/"), QStringLiteral("/Applications") },
        { r + QStringLiteral("/Users/other/.Trash"), QStringLiteral("/Users/other/.Trash") },
        { r, QStringLiteral("/") },
        { h + QStringLiteral("-sibling/x"), QStringLiteral("/Users/tester-sibling/x") },
        { r + QStringLiteral("-sibling/x"), r + QStringLiteral("-sibling/x") },
        // Already a Mac path (a Dock tile's target), a relative path, a web address.
        { QStringLiteral("/Applications/Glimmerpad.app"), QStringLiteral("/Applications/Glimmerpad.app") },
        { QStringLiteral("relative/x"), QStringLiteral("relative/x") },
        { QStringLiteral("https://example.com/a"), QStringLiteral("https://example.com/a") },
        { QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::shownPath(c.host), c.shown) << c.host.toStdString();

    // Each shown path is the one rooted() takes back, the home written with its tilde.
    for (const QString& mac : { QStringLiteral("/Library/Caches"), QStringLiteral("/Volumes/Archive/.Trashes/0") })
        EXPECT_EQ(Platform::shownPath(Platform::rooted(mac)), mac);

    // A home outside the root is still the home.
    MacTree other(QStringLiteral("other"), false);
    EnvGuard home("MACOS_HOME", other.home());
    EXPECT_EQ(Platform::shownPath(other.home() + QStringLiteral("/Documents")), QStringLiteral("~/Documents"));
    // MACOS_HOME now names the other home, so the first tree's home is an ordinary folder under
    // the root and gets no tilde.
    EXPECT_EQ(Platform::shownPath(t.home() + QStringLiteral("/x")), QStringLiteral("/Users/tester/x"));

    // On a real Mac root only the home is shortened.
    EnvGuard root("MACOS_ROOT", QString()), unset("MACOS_HOME", QString());
    EXPECT_EQ(Platform::shownPath(QDir::homePath() + QStringLiteral("/.Trash")), QStringLiteral("~/.Trash"));
    EXPECT_EQ(Platform::shownPath(QStringLiteral("/Volumes/Archive")), QStringLiteral("/Volumes/Archive"));
}

TEST(Paths, TemporaryDirectoryIsPrivate)
{
    const QString dir = Platform::temporaryDirectory();
    ASSERT_FALSE(dir.isEmpty());
    ASSERT_EQ(Platform::temporaryDirectory(), dir);
    struct stat st { };
    // lstat() does not follow links, so a symbolic link at this path would fail the directory test
    // below.
    ASSERT_EQ(lstat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, getuid());

    // Loosened permissions are tightened again.
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    // This call is what restores the mode, so it must come before the second lstat(), which
    // refreshes st.
    EXPECT_EQ(Platform::temporaryDirectory(), dir);
    ASSERT_EQ(lstat(QFile::encodeName(dir).constData(), &st), 0);
    // The mask drops the file type bits, leaving the permissions alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
