#include "Platform/AppRegistry.h"

#include "Platform/Bundle.h"
#include "Platform/Dispatch.h"
#include "Platform/FolderNames.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform::AppRegistry {

// Deep enough for helpers inside a bundle (Foo.app/Contents/Library/LoginItems/Bar.app).
static constexpr int kMaxDepth = 5;

QStringList applicationFolders()
{
    return { rooted(QStringLiteral("/Applications")), rooted(QStringLiteral("/System/Applications")),
        rooted(QStringLiteral("/Applications/Utilities")), homeDirectory() + QStringLiteral("/Applications") };
}

QStringList userFolders()
{
    const QString home = homeDirectory();
    return { home + QStringLiteral("/Desktop"), home + QStringLiteral("/Downloads"),
        home + QStringLiteral("/Documents") };
}

// A folder still to walk below the application folders: its path, and the
// folder above it held open with its name there, when that is held.
struct Walk {
    QByteArray folder;
    int depth;
    bool inContents;
    QStringList found;
    int above = -1;
    QByteArray entry;
    bool outermost = false;
};

// Plain folder reads: the registry is walked at every catalogue listing. The
// bundles met are named in out; the folders below go to deeper, their folder
// held open in held, or are walked at once when deeper is null. A folder is
// opened from the one above it where that is held: one name looked up, and
// never a link followed.
static void collect(
    const Walk& at, QStringList& out, std::vector<Walk>* deeper = nullptr, std::vector<int>* held = nullptr)
{
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const int fd = at.above >= 0 ? ::openat(at.above, at.entry.constData(), kFlags | O_NOFOLLOW)
                                 : ::open(at.folder.constData(), kFlags);
    if (fd < 0)
        return;
    bool handedOn = false;
    forEachEntry(fd, [&](const char* name, unsigned char type) {
        if (name[0] == '.') // hidden
            return;
        bool isFolder = type == DT_DIR;
        if (type == DT_UNKNOWN) {
            struct stat st { };
            isFolder = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        // Links are skipped, so a link back up the tree cannot loop.
        if (!isFolder)
            return;
        const QByteArray path = at.folder + '/' + name;
        const size_t len = strlen(name);
        if (len >= 4 && strcasecmp(name + len - 4, ".app") == 0) {
            out.append(QFile::decodeName(path));
            // Below such a name every bundle is nested, in any case, as the page takes it.
            if (at.outermost)
                return;
        }
        // A bundle's executables and signature hold no bundles.
        if (at.inContents && (strcmp(name, "MacOS") == 0 || strcmp(name, "_CodeSignature") == 0))
            return;
        if (at.depth >= kMaxDepth)
            return;
        // Held only while it is walked or, handed on, until the walks below end.
        Walk below { path, at.depth + 1, strcmp(name, "Contents") == 0, {}, !deeper || held ? fd : -1, QByteArray(name),
            at.outermost };
        if (deeper) {
            deeper->push_back(std::move(below));
            handedOn = true;
        } else {
            collect(below, out);
        }
    });
    if (handedOn && held)
        held->push_back(fd);
    else
        ::close(fd);
}

namespace {
thread_local Listing* t_listing = nullptr;
thread_local bool t_outermost = false;
thread_local bool t_withoutUserFolders = false;
}

Outermost::Outermost()
    : m_previous(t_outermost)
{
    t_outermost = true;
}

Outermost::~Outermost() { t_outermost = m_previous; }

WithoutUserFolders::WithoutUserFolders()
    : m_previous(t_withoutUserFolders)
{
    t_withoutUserFolders = true;
}

WithoutUserFolders::~WithoutUserFolders() { t_withoutUserFolders = m_previous; }

Listing::Listing()
    : m_previous(t_listing)
{
    t_listing = this;
}

Listing::~Listing() { t_listing = m_previous; }

static QStringList walkApplicationPaths();

QStringList allApplicationPaths()
{
    Listing* listing = t_listing;
    if (!listing || ((t_outermost || t_withoutUserFolders) && !listing->m_listed))
        return walkApplicationPaths();
    if (!listing->m_listed) {
        listing->m_paths = walkApplicationPaths();
        listing->m_listed = true;
    }
    return listing->m_paths;
}

static QStringList walkApplicationPaths()
{
    QStringList out;
    std::vector<Walk> below;
    std::vector<int> held;
    const bool outermost = t_outermost;
    for (const QString& folder : applicationFolders())
        collect({ QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())), 1, false, {}, -1, {},
                    outermost },
            out, &below, &held);
    for (const QString& folder : t_withoutUserFolders ? QStringList() : userFolders())
        collect({ QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())), kMaxDepth - 1, false, {},
                    -1, {}, outermost },
            out, &below, &held);
    // What lies below the application folders is walked many folders at a
    // time; the sort fixes the order.
    Dispatch::apply(qsizetype(below.size()), 0, [&](long long k) {
        Walk& w = below[size_t(k)];
        collect(w, w.found);
    });
    for (const int fd : held)
        ::close(fd);
    for (const Walk& w : below)
        out.append(w.found);
    std::stable_sort(out.begin(), out.end());
    return out;
}

QList<QUrl> allApplicationURLs()
{
    QList<QUrl> urls;
    const QStringList paths = allApplicationPaths();
    urls.reserve(paths.size());
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    return urls;
}

QString pathForBundleIdentifier(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return QString();
    const QStringList paths = allApplicationPaths();
    // A listing answers only from its own walk.
    Listing* listing = t_listing && t_listing->m_listed ? t_listing : nullptr;
    if (listing && !listing->m_identified) {
        listing->m_identifiers.reserve(paths.size());
        for (const QString& p : paths)
            listing->m_identifiers.append(Bundle(p).bundleIdentifier());
        listing->m_identified = true;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString id = listing ? listing->m_identifiers.at(i) : Bundle(paths.at(i)).bundleIdentifier();
        if (id.compare(bundleIdentifier, Qt::CaseInsensitive) == 0)
            return paths.at(i);
    }
    return QString();
}

} // namespace Platform::AppRegistry
