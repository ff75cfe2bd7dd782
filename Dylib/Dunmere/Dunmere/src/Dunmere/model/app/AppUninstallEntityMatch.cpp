#include "Dunmere/model/app/AppUninstallEntityMatch.h"
#include "Corvath/util/PathText.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/model/app/leftover/LeftoverListing.h"

#include "Platform/Bundle.h"
#include "Platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UninstallMatch {

// QStringView::compare without case, for texts of one length: the rules ask it
// of every entry, and folding maps an ASCII unit only to its lower case, so
// ASCII units are compared here and a text with any other is left to Qt.
static bool sameFolded(QStringView a, QStringView b)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

bool equalsLowered(const QString& a, const QString& b)
{
    // Case is folded one code unit for one: texts of other lengths never match.
    return !a.isEmpty() && a.size() == b.size() && sameFolded(a, b);
}

bool endsWithCaseless(const QString& text, QLatin1String tail)
{
    if (text.size() < tail.size())
        return text.endsWith(tail, Qt::CaseInsensitive);
    const QStringView end = QStringView(text).right(tail.size());
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < tail.size(); ++i) {
        const char16_t x = end[i].unicode();
        const auto y = char16_t(uchar(tail[i].toLatin1()));
        if (x >= 0x80 || y >= 0x80)
            return text.endsWith(tail, Qt::CaseInsensitive);
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

static bool isWordChar(QChar c) { return c.isLetterOrNumber(); }

bool containsWord(const QString& text, const QString& word, Qt::CaseSensitivity cs)
{
    if (text.isEmpty() || word.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(word, 0, cs); at >= 0; at = text.indexOf(word, at + 1, cs)) {
        const qsizetype end = at + word.size();
        const bool before = at == 0 || !isWordChar(text.at(at - 1)) || !isWordChar(word.front());
        const bool after = end == text.size() || !isWordChar(text.at(end)) || !isWordChar(word.back());
        if (before && after)
            return true;
    }
    return false;
}

bool beginsWithWord(const QString& text, const QString& prefix)
{
    if (text.isEmpty() || prefix.isEmpty() || text.size() < prefix.size()
        || !sameFolded(QStringView(text).left(prefix.size()), prefix))
        return false;
    return text.size() == prefix.size() || !isWordChar(prefix.back()) || !isWordChar(text.at(prefix.size()));
}

static QStringList loweredParts(const QString& text) { return text.toLower().split(QLatin1Char('.')); }

QStringList identifierNames(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return {};
    QStringList parts = loweredParts(bundleIdentifier);
    if (parts.size() >= 3)
        parts.removeFirst();
    parts.removeAll(QString());
    return parts;
}

bool isLibraryFolderName(const QString& name)
{
    // Lowered; one list for every rule that takes a vendor's folder.
    static const QSet<QString> folders = [] {
        QSet<QString> set;
        for (const char* n :
            { "Accessibility", "Accounts", "Application Scripts", "Application Support", "Assistant", "Assistants",
                "Audio", "Autosave Information", "Biome", "Bundles", "Caches", "Calendars", "CallServices",
                "CloudStorage", "ColorPickers", "Colors", "ColorSync", "Components", "Compositions", "Containers",
                "Contextual Menu Items", "Cookies", "CoreData", "CoreFollowUp", "Daemon Containers", "DataAccess",
                "DataDeliveryServices", "Desktop Pictures", "Developer", "Dictionaries", "DirectoryServices",
                "Documentation", "DoNotDisturb", "Extensions", "Favorites", "FileProvider", "Filters", "Fonts",
                "Frameworks", "Graphics", "Group Containers", "HomeKit", "HTTPStorages", "IdentityServices",
                "Image Capture", "Input Methods", "Internet Plug-Ins", "Java", "Keyboard", "Keyboard Layouts",
                "KeyboardServices", "Keychains", "LanguageModeling", "LaunchAgents", "LaunchDaemons", "Logs", "Mail",
                "Messages", "Metadata", "Mobile Documents", "Modem Scripts", "Passes", "PDF Services", "Perl", "Photos",
                "PreferencePanes", "Preferences", "Printers", "PrivilegedHelperTools", "Python", "QuickLook",
                "Receipts", "Reminders", "Safari", "Saved Application State", "Screen Savers", "Scripts", "Security",
                "Services", "Sharing", "Shortcuts", "Sounds", "Speech", "Spelling", "Spotlight", "StartupItems",
                "Suggestions", "SyncedPreferences", "Trial", "Updates", "Video", "WebKit", "Widgets", "Workflows" })
            set.insert(QString::fromLatin1(n).toLower());
        return set;
    }();
    return folders.contains(name.toLower());
}

static QString vendorOrNone(const QString& v)
{
    return v == QLatin1String("apple") || isLibraryFolderName(v) ? QString() : v;
}

QString vendorFromIdentifier(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return {};
    const QStringList parts = loweredParts(bundleIdentifier);
    return parts.size() >= 3 ? vendorOrNone(parts.at(1)) : QString();
}

QString vendorFromDomain(const QString& domain)
{
    if (domain.isEmpty())
        return {};
    const QStringList parts = loweredParts(domain);
    return parts.size() >= 2 ? vendorOrNone(parts.at(1)) : QString();
}

QString domainOf(const QString& bundleIdentifier)
{
    // As the catalogue makes it: up to the component after "com".
    QString domain;
    QString previous;
    for (const QString& part : bundleIdentifier.split(QLatin1Char('.'))) {
        if (previous == QLatin1String("com")) {
            domain += part;
            break;
        }
        domain += part + QLatin1Char('.');
        previous = part;
    }
    return domain;
}

MakerNames makerNames(const QString& bundleIdentifier)
{
    return { vendorFromIdentifier(bundleIdentifier), vendorFromDomain(domainOf(bundleIdentifier)) };
}

QString loginKey(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return {};
    const QStringList parts = loweredParts(bundleIdentifier);
    // Two components are the identifier itself: a lone "org" or "io" would
    // name every launch item of that top-level domain.
    const QString key = parts.size() >= 3 ? parts.at(0) + QLatin1Char('.') + parts.at(1) : parts.join(QLatin1Char('.'));
    return key.contains(QLatin1String("apple")) ? bundleIdentifier : key;
}

AppFolders appFolders()
{
    return { GeneralUtility::systemApplicationPath(), GeneralUtility::applicationUtilityPath(),
        GeneralUtility::localApplicationPath(), GeneralUtility::userDownlodsPath(),
        GeneralUtility::userApplicationPath() };
}

QStringList readEntries(const QString& folder)
{
    // Names only, straight from the directory read: no entry is looked at
    // further until a rule's name test chooses it.
    QStringList names;
    if (folder.isEmpty())
        return names;
    // Opened as a directory stream would open it, and read with getdents64 into
    // this thread's buffer: a scan reads thousands of small folders.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    alignas(dirent64) static thread_local char buffer[32768];
    // The raw names, each ended by its NUL, sorted as bytes before they are made texts.
    std::vector<char> pool;
    std::vector<size_t> starts;
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            at += e->d_reclen;
            const char* raw = e->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            starts.push_back(pool.size());
            pool.insert(pool.end(), raw, raw + std::strlen(raw) + 1);
        }
    }
    ::close(fd);
    std::sort(starts.begin(), starts.end(),
        [&](size_t a, size_t b) { return std::strcmp(pool.data() + a, pool.data() + b) < 0; });
    names.reserve(qsizetype(starts.size()));
    bool allAscii = true;
    for (const size_t at : starts) {
        const char* raw = pool.data() + at;
        const size_t length = std::strlen(raw);
        const bool ascii = std::all_of(raw, raw + length, [](char c) { return uchar(c) < 0x80; });
        if (ascii) {
            names.append(QString::fromLatin1(raw, qsizetype(length)));
            continue;
        }
        allAscii = false;
        const QString name = QFile::decodeName(raw);
        // A name that does not read back as it is on disk could not be reached by it.
        if (name.contains(QChar::ReplacementCharacter) && QFile::encodeName(name) != QByteArray(raw))
            continue;
        names.append(name);
    }
    // Byte order is the order of code points; QString's order of UTF-16 units
    // differs from it only between characters above and around the surrogates.
    if (!allAscii && !std::is_sorted(names.cbegin(), names.cend()))
        std::sort(names.begin(), names.end());
    return names;
}

QStringList entriesOf(const QString& folder)
{
    if (LeftoverListing* listing = LeftoverListing::current())
        return listing->names(folder);
    return readEntries(folder);
}

bool isRealDir(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString containerOf(const QString& identifier, const InstalledOthers& others)
{
    if (identifier.isEmpty())
        return {};
    const QString folder = PathText::home(QStringLiteral("Library/Containers"));
    // Within a scan only the names holding the identifier are looked at.
    LeftoverListing* listing = LeftoverListing::current();
    const QStringList names = listing ? listing->namesHoldingWord(folder, identifier) : entriesOf(folder);
    QString found;
    if (names.contains(identifier))
        found = identifier;
    for (qsizetype i = 0; found.isEmpty() && i < names.size(); ++i) {
        if (containsWord(names.at(i), identifier) && !longerIdentifierOwns(names.at(i), identifier, others))
            found = names.at(i);
    }
    return !found.isEmpty() && isRealDir(PathText::join(folder, found)) ? PathText::join(folder, found) : QString();
}

bool namesApp(const QString& entry, const QString& name, const QString& identifier)
{
    return equalsLowered(entry, name) || equalsLowered(entry, identifier);
}

bool isAtOrBelow(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    // Asked of every record of a listing: no joined text made for it.
    if (!path.startsWith(folder))
        return false;
    return folder.endsWith(QLatin1Char('/'))
        || (path.size() > folder.size() && path.at(folder.size()) == QLatin1Char('/'));
}

bool isAtOrBelowAny(const QString& path, const QStringList& folders)
{
    for (QString f : folders) {
        while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
            f.chop(1);
        if (!f.isEmpty() && (path == f || path.startsWith(f + QLatin1Char('/'))))
            return true;
    }
    return false;
}

// How many components path has below folder, empty ones skipped, counted up to
// three; the first two are left in parts. None when it is not below it.
static int below(const QString& path, const QString& folder, QStringView (&parts)[2])
{
    if (!isAtOrBelow(path, folder) || path == folder)
        return 0;
    const qsizetype from = folder.endsWith(QLatin1Char('/')) ? folder.size() : folder.size() + 1;
    int count = 0;
    for (const QStringView part : QStringView(path).sliced(from).tokenize(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (count < 2)
            parts[count] = part;
        if (++count == 3)
            break;
    }
    return count;
}

// An Applications folder: the application directly in it has no match folder;
// one a folder deeper matches the bundle of its name directly in it; deeper
// still, the whole vendor folder below it.
static QString applicationsRule(const QString& path, const AppFolders& f, const QString& folder)
{
    QStringView parts[2];
    if (isAtOrBelow(path, f.utilities))
        return below(path, f.utilities, parts) == 0 ? QString() : f.utilities + QLatin1Char('/') + parts[0];
    const int count = below(path, folder, parts);
    if (count == 2)
        return folder + QLatin1Char('/') + parts[1];
    if (count >= 3)
        return folder + QLatin1Char('/') + parts[0];
    return {};
}

QString matchFolder(const QString& path, const AppFolders& f)
{
    QString m;
    if (isAtOrBelow(path, f.system)) {
        m = applicationsRule(path, f, f.system);
    } else {
        const QString& home = isAtOrBelow(path, f.downloads) ? f.downloads : f.user;
        QStringView parts[2];
        if (below(path, home, parts) >= 2)
            m = home + QLatin1Char('/') + parts[0];
    }
    if (isAtOrBelow(path, f.local)) {
        const QString local = applicationsRule(path, f, f.local);
        if (!local.isEmpty())
            m = local;
    }
    return m;
}

static QString withoutApp(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".app"), Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
}

static bool excepted(const QString& path, const QStringList& exceptBundles)
{
    return std::any_of(
        exceptBundles.cbegin(), exceptBundles.cend(), [&](const QString& b) { return isAtOrBelow(path, b); });
}

InstalledOthers::InstalledOthers(std::shared_ptr<const QList<InstalledApp>> all, std::vector<qsizetype> leftOut)
    : m_own(std::move(all))
    , m_all(m_own.get())
    , m_leftOut(std::move(leftOut))
{
}

QList<InstalledApp> InstalledOthers::toList() const { return QList<InstalledApp>(cbegin(), cend()); }

InstalledOthers installedApps(const QStringList& exceptBundles)
{
    LeftoverListing* listing = LeftoverListing::current();
    if (!listing)
        return InstalledOthers(std::make_shared<const QList<InstalledApp>>(readInstalledApps(exceptBundles)), {});
    // The scan's list is shared; a record's own bundles are only left out.
    const std::shared_ptr<const QList<InstalledApp>> all = listing->installed();
    std::vector<qsizetype> own;
    for (qsizetype i = 0; i < all->size(); ++i) {
        if (excepted(all->at(i).path, exceptBundles))
            own.push_back(i);
    }
    return InstalledOthers(all, std::move(own));
}

QList<InstalledApp> readInstalledApps(const QStringList& exceptBundles)
{
    QList<InstalledApp> apps;
    if (!ZDCopyAllApplicationURLs)
        return apps;
    QSet<QString> seen;
    for (const QUrl& url : ZDCopyAllApplicationURLs()) {
        QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        if (excepted(path, exceptBundles))
            continue;
        const Platform::Bundle bundle(path);
        const QString identifier = bundle.bundleIdentifier();
        if (!bundle.isValid() || identifier.isEmpty())
            continue;
        InstalledApp app;
        app.path = path;
        app.identifier = identifier;
        app.displayName = withoutApp(QFileInfo(path).fileName());
        const QString name = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
        app.name = name.isEmpty() ? app.displayName : name;
        app.executable = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleExecutable")).toString();
        apps.append(app);
    }
    return apps;
}

QStringList ownNames(const InstalledApp& app)
{
    QStringList names;
    for (const QString& n : { app.name, app.displayName, app.executable, app.identifier }) {
        if (!n.isEmpty())
            names.append(n);
    }
    return names;
}

// One of ownNames(app) is entry (any case); asked often, so without lists.
static bool knownAs(const QString& entry, const InstalledApp& app)
{
    return equalsLowered(entry, app.name) || equalsLowered(entry, app.displayName)
        || equalsLowered(entry, app.executable) || equalsLowered(entry, app.identifier);
}

bool namedByOther(const QString& entry, const InstalledOthers& others)
{
    return std::any_of(others.cbegin(), others.cend(), [&](const InstalledApp& o) { return knownAs(entry, o); });
}

QString prefixOwner(const QString& entry, const QString& foundBy, const InstalledOthers& others)
{
    // ownNames(o) in its order, without a list per application: asked of every log entry.
    for (const InstalledApp& o : others) {
        for (const QString* n : { &o.name, &o.displayName, &o.executable, &o.identifier }) {
            if (!n->isEmpty() && n->size() >= foundBy.size() && beginsWithWord(entry, *n))
                return *n;
        }
    }
    return {};
}

bool longerIdentifierOwns(
    const QString& entry, const QString& identifier, const InstalledOthers& others, Qt::CaseSensitivity cs)
{
    return std::any_of(others.cbegin(), others.cend(), [&](const InstalledApp& o) {
        return o.identifier.size() > identifier.size() && containsWord(entry, o.identifier, cs);
    });
}

// What the rules give an installed application by its names and identifier,
// and (vendor) its maker's folder. A product component alone does not claim
// an entry named exactly after another application.
static bool givenTo(const QString& name, const QString& lowered, const InstalledApp& o, bool vendor)
{
    if (knownAs(name, o) || containsWord(name, o.identifier, Qt::CaseInsensitive))
        return true;
    // A maker's name is one component of an identifier: a name with a dot is none.
    if (!vendor || lowered.isEmpty() || lowered.contains(QLatin1Char('.')))
        return false;
    const auto isMaker = [&](const MakerNames& m) { return lowered == m.fromIdentifier || lowered == m.fromDomain; };
    LeftoverListing* listing = LeftoverListing::current();
    return listing ? isMaker(listing->makerNames(o.identifier)) : isMaker(makerNames(o.identifier));
}

bool claimedByInstalled(const QString& folder, const QString& entry, const InstalledOthers& others)
{
    if (others.isEmpty() || entry.isEmpty())
        return false;
    const QString lowered = entry.toLower();
    if (std::any_of(
            others.cbegin(), others.cend(), [&](const InstalledApp& o) { return givenTo(entry, lowered, o, true); }))
        return true;
    const QString path = PathText::join(folder, entry);
    if (!isRealDir(path))
        return false;
    const QStringList inside = entriesOf(path);
    return std::any_of(inside.cbegin(), inside.cend(), [&](const QString& y) {
        return std::any_of(
            others.cbegin(), others.cend(), [&](const InstalledApp& o) { return givenTo(y, QString(), o, false); });
    });
}

} // namespace UninstallMatch
