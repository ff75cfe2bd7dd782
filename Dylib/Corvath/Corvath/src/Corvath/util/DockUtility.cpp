/*
 * Edits the Dock's preference file and steers the Dock process, as two separate halves. An edit
 * reads the whole domain into a map, rebuilds the tile list of a section and writes the map back
 * through the same UserFile in the format it was read in, apart from OpenStep. The edits send no
 * signal themselves. The process functions look the Dock up afresh on each call, and after
 * quitAndStopDockProcess has suspended a relaunched Dock, resumeAndKillDockProcess has to follow
 * or that Dock stays frozen.
 */
#include "Corvath/util/DockUtility.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/AliasRecord.h"
#include "Platform/Bundle.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/Workspace.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

namespace PL = Platform::PropertyList;

namespace {

const QString kApps = QStringLiteral("persistent-apps");
const QString kOthers = QStringLiteral("persistent-others");
const char* const kAddUsageText = "[no-kill | no-duplicate]";
const char* const kRemoveUsageText = "[no-kill | bundle-identifier | regex]";
constexpr qint64 kAbsoluteTimeEpoch = 978307200; // 2001-01-01 in Unix seconds

// Atomic because the setter may run on another thread than the one waiting for the relaunch.
std::atomic<int> relaunchPollMs { 500 };

void say(const QString& line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); }

// The Dock of this Mac: its identifier, and its bundle where the system keeps it,
// so no other program that calls itself the Dock is ever signalled.
std::optional<Platform::Workspace::RunningApplication> runningDock()
{
    const QString dock
        = QFileInfo(Platform::rooted(QStringLiteral("/System/Library/CoreServices/Dock.app"))).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. Without this test, a running
    // program whose bundle path is gone would compare equal to a missing Dock.
    if (dock.isEmpty())
        return std::nullopt;
    for (const auto& app : Platform::Workspace::runningApplications()) {
        if (app.bundleIdentifier == QLatin1String("com.apple.dock")
            && QFileInfo(app.bundlePath).canonicalFilePath() == dock)
            return app;
    }
    return std::nullopt;
}

QString domainPath() { return GeneralUtility::appDockIconPlistPath(); }

// The domain read from file (the user's own, through real folders only) with
// the format it was written in; none when unreadable or refused.
std::optional<QVariantMap> readDomain(const Platform::UserFile& file, PL::Format* format)
{
    // A missing file reads as an empty domain, not as a failure: an add then reports the missing
    // section, and a remove finds nothing to do.
    if (file.isMissing())
        return QVariantMap();
    const QVariant v = file.propertyList(format);
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

// Written back over the file read, and only over it.
bool writeDomain(Platform::UserFile& file, const QVariantMap& domain, PL::Format format)
{
    // An OpenStep property list can be read but is written back as binary.
    if (format == PL::Format::OpenStep)
        format = PL::Format::Binary;
    return file.replace(domain, format);
}

bool isEditableTile(const QVariantMap& tile)
{
    // Tiles that fail this test are carried over as they are by both add and remove.
    const QString type = tile.value(QStringLiteral("tile-type")).toString();
    return (type == QLatin1String("file-tile") || type == QLatin1String("directory-tile"))
        && tile.value(QStringLiteral("tile-data")).typeId() == QMetaType::QVariantMap;
}

// The tile's target path: "_CFURLString", a URL's path when its type is 15.
QString tilePath(const QVariantMap& tile)
{
    const QVariantMap fileData
        = tile.value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("file-data")).toMap();
    const QString text = fileData.value(QStringLiteral("_CFURLString")).toString();
    if (fileData.value(QStringLiteral("_CFURLStringType")).toInt() == 15)
        return QUrl(text).path(QUrl::FullyDecoded);
    return text;
}

// Paths equal but for one trailing "/" on one side.
bool differsByTrailingSlash(const QString& a, const QString& b)
{
    // "/Applications/Foo.app/" and "/Applications/Foo.app" differ in length by one, and the first
    // 21 characters are compared without regard to case. Equal paths give false here; samePath and
    // the add loop test for those first.
    if (a.size() == b.size() + 1 && a.endsWith(QLatin1Char('/')))
        return a.left(b.size()).compare(b, Qt::CaseInsensitive) == 0;
    if (b.size() == a.size() + 1 && b.endsWith(QLatin1Char('/')))
        return b.left(a.size()).compare(a, Qt::CaseInsensitive) == 0;
    return false;
}

bool samePath(const QString& a, const QString& b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    return differsByTrailingSlash(a, b);
}

QString bundleIdentifierAt(const QString& macPath)
{
    const QString host = Platform::rooted(macPath);
    if (!QFileInfo(host).isDir())
        return {};
    return Platform::Bundle(host).bundleIdentifier();
}

// A Unix time of 978307260 gives 60.
qint64 absoluteTime(const QDateTime& t) { return t.toSecsSinceEpoch() - kAbsoluteTimeEpoch; }

bool dockVersionAtLeast18()
{
    // A Dock whose version cannot be read counts as older than 1.8, so its tiles get plain paths.
    const Platform::Bundle dock(Platform::rooted(QStringLiteral("/System/Library/CoreServices/Dock.app")));
    const QString version = dock.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString();
    return !version.isEmpty() && ExtendTool::isGreaterThanOrEqual(version, QStringLiteral("1.8"));
}

} // namespace

int64_t DockUtility::findDockPID()
{
    const auto dock = runningDock();
    return dock ? dock->processIdentifier : 0;
}

// False both when no Dock runs and when the request to quit fails.
bool DockUtility::sendQuitEventToDock()
{
    const auto dock = runningDock();
    return dock && Platform::Workspace::terminate(*dock);
}

bool DockUtility::quitAndStopDockProcess()
{
    // Kept for its process identifier, which is how the loop below tells the relaunched Dock from
    // the one that was asked to quit.
    const auto old = runningDock();
    if (!old)
        return true;
    // The result is not needed here: a Dock that did not quit keeps its identifier, and the loop
    // runs out and reports it.
    sendQuitEventToDock();
    // At most 15 polls, each after a sleep, so with the default of 500 ms the wait ends after
    // about 7.5 seconds.
    for (int wait = 0; wait < 15; ++wait) {
        QThread::msleep(unsigned(relaunchPollMs.load()));
        const auto fresh = runningDock();
        // Between the quit and the relaunch there may be no Dock at all, and before that the old
        // one is still listed. Both cases just poll again.
        if (fresh && fresh->processIdentifier != old->processIdentifier) {
            if (!Platform::Workspace::sendSignal(*fresh, SIGSTOP)) {
                say(QStringLiteral("DockUtility: unable to stop the Dock process"));
                return false;
            }
            return true;
        }
    }
    say(QStringLiteral("DockUtility: Dock did not relaunch"));
    return false;
}

bool DockUtility::resumeAndKillDockProcess()
{
    const auto dock = runningDock();
    if (!dock)
        return false;
    bool ok = true;
    // SIGCONT has to come first, since a stopped process does not act on a SIGHUP until it is
    // continued. The second signal is sent even if the first fails, and either failure makes the
    // result false.
    if (!Platform::Workspace::sendSignal(*dock, SIGCONT)) {
        say(QStringLiteral("DockUtility: unable to resume the Dock process"));
        ok = false;
    }
    if (!Platform::Workspace::sendSignal(*dock, SIGHUP)) {
        say(QStringLiteral("DockUtility: unable to kill the Dock process"));
        ok = false;
    }
    return ok;
}

bool DockUtility::addTileWithItemAtPath(const QString& path, int options)
{
    // The usage bit wins over the others: the text is printed, nothing is added and the result is
    // false.
    if (options & kAddUsage) {
        say(QStringLiteral("DockUtility add: \"%1\"").arg(QLatin1String(kAddUsageText)));
        return false;
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        say(QStringLiteral("DockUtility: add: absolute file or folder path"));
        return false;
    }
    // Only the suffix decides the section, in either case of letters: "/Applications/Foo.APP" goes
    // to the apps, "/Users/Shared/notes.txt" to the others.
    const bool app = QFileInfo(path).suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0;
    return addTileToSection(app ? kApps : kOthers, path, options);
}

bool DockUtility::addTileToSection(const QString& section, const QString& path, int options)
{
    if (section.isNull() || path.isNull())
        return false;
    PL::Format format = PL::Format::Binary;
    Platform::UserFile file(domainPath());
    const auto read = readDomain(file, &format);
    // A section is never created here. It must already be in the domain, so a missing preference
    // file ends here too.
    if (!read || !read->contains(section)) {
        say(QStringLiteral("DockUtility: missing section \"%1\"").arg(section));
        return false;
    }
    QVariantMap domain = *read;
    const QVariantList tiles = domain.value(section).toList();
    const bool apps = section == kApps;
    const QString host = Platform::rooted(path);
    const Platform::Bundle bundle(QFileInfo(host).isDir() ? host : QString());
    // Stays null outside the apps section, so kAddNoDuplicate has an effect only on apps.
    const QString identifier = apps && bundle.isValid() ? bundle.bundleIdentifier() : QString();

    QVariantList kept;
    // Builds the new list from the tiles that stay. Leaving a tile out of it is how an old entry
    // gets replaced by the one appended at the end.
    for (const QVariant& t : tiles) {
        const QVariantMap tile = t.toMap();
        if (isEditableTile(tile)
            && tile.value(QStringLiteral("tile-data")).toMap().contains(QStringLiteral("file-data"))) {
            const QString there = tilePath(tile);
            // Returns before the item's existence is checked and before anything is written, so an
            // item already in the Dock gives true even when it is gone from disk.
            if (there.compare(path, Qt::CaseInsensitive) == 0)
                return true; // already in the Dock; nothing changes
            // The same item written with or without the final slash: the old tile is dropped and
            // the new one takes over, at the end of the section.
            if (differsByTrailingSlash(there, path))
                continue;
            // The same app at another path is replaced as well, judged by the identifier of the
            // bundle found on disk there, not by the one stored in the tile.
            if ((options & kAddNoDuplicate) && !identifier.isEmpty() && bundleIdentifierAt(there) == identifier)
                continue;
        }
        kept.append(t);
    }

    QVariantMap tileData;
    // Only the last suffix is removed, so "My.Tool.app" is labelled "My.Tool".
    tileData.insert(QStringLiteral("file-label"), QFileInfo(path).completeBaseName());
    if (apps && bundle.isValid()) {
        const QString plugIn = bundle.objectForInfoDictionaryKey(QStringLiteral("NSDockTilePlugIn")).toString();
        tileData.insert(QStringLiteral("dock-extra"), !plugIn.isEmpty());
        if (!identifier.isEmpty())
            tileData.insert(QStringLiteral("bundle-identifier"), identifier);
    }
    const QFileInfo item(host);
    // Nothing has been written yet, so this and the later failures leave the file unchanged.
    if (!item.exists()) {
        say(QStringLiteral("%1: No such file or directory").arg(path));
        return false;
    }
    tileData.insert(QStringLiteral("file-mod-date"), absoluteTime(item.lastModified()));
    tileData.insert(QStringLiteral("parent-mod-date"), absoluteTime(QFileInfo(item.absolutePath()).lastModified()));
    if (apps)
        tileData.insert(QStringLiteral("file-type"), 41);

    QVariantMap fileData;
    // Newer Docks get an encoded file URL marked 15, older ones the bare path marked 0. tilePath
    // reads both forms, so later adds and removes recognise either.
    if (dockVersionAtLeast18()) {
        fileData.insert(QStringLiteral("_CFURLString"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        fileData.insert(QStringLiteral("_CFURLStringType"), 15);
    } else {
        fileData.insert(QStringLiteral("_CFURLString"), path);
        fileData.insert(QStringLiteral("_CFURLStringType"), 0);
    }
    const QByteArray alias = Platform::AliasRecord::create(path);
    if (alias.isEmpty()) {
        say(QStringLiteral("DockUtility: memory too low to run operation"));
        return false;
    }
    fileData.insert(QStringLiteral("_CFURLAliasData"), alias);
    tileData.insert(QStringLiteral("file-data"), fileData);

    QVariantMap tile;
    // A folder becomes a directory tile only outside the apps section; an app bundle is a folder
    // too but has to stay a file tile.
    tile.insert(QStringLiteral("tile-type"),
        !apps && item.isDir() ? QStringLiteral("directory-tile") : QStringLiteral("file-tile"));
    tile.insert(QStringLiteral("tile-data"), tileData);
    kept.append(tile);
    domain.insert(section, kept);
    if (!writeDomain(file, domain, format)) {
        say(QStringLiteral("DockUtility: cannot write the Dock preferences"));
        return false;
    }
    return true;
}

bool DockUtility::removeTileWithItemAtPath(const QString& item, int options)
{
    if (options & kRemoveUsage) {
        say(QStringLiteral("DockUtility remove: \"%1\"").arg(QLatin1String(kRemoveUsageText)));
        return false;
    }
    if (item.isNull())
        return false;
    // The option for bundle identifiers wins over the look of the item. Without it,
    // "/Applications/Foo.app" is compared by path and "Foo" by label.
    Comparing comparing = ByLabel;
    if (options & kRemoveByBundleIdentifier)
        comparing = ByBundleIdentifier;
    else if (item.startsWith(QLatin1Char('/')))
        comparing = ByPath;
    return removeTiteWithItemAtPath(item, comparing, options);
}

bool DockUtility::removeTiteWithItemAtPath(const QString& item, Comparing comparing, int options)
{
    PL::Format format = PL::Format::Binary;
    Platform::UserFile file(domainPath());
    const auto read = readDomain(file, &format);
    if (!read) {
        say(QStringLiteral("DockUtility: cannot read the Dock preferences"));
        return false;
    }
    QVariantMap domain = *read;
    // Identifiers are looked for among the apps only; paths and labels are looked for in both
    // sections.
    const QStringList sections
        = comparing == ByBundleIdentifier ? QStringList { kApps } : QStringList { kApps, kOthers };
    // Anchored, so the whole value has to match: "Foo" does not remove "Foobar", but "Foo.*" does.
    // A pattern that does not compile matches nothing, and the call then gives true with the file
    // untouched.
    const QRegularExpression pattern((options & kRemoveRegex) ? QRegularExpression::anchoredPattern(item) : QString());

    bool changed = false;
    for (const QString& section : sections) {
        // Skipped so that the insert after the loop does not add an empty section to the domain.
        if (!domain.contains(section))
            continue;
        QVariantList kept;
        for (const QVariant& t : domain.value(section).toList()) {
            const QVariantMap tile = t.toMap();
            if (!isEditableTile(tile)) {
                kept.append(t);
                continue;
            }
            const QVariantMap data = tile.value(QStringLiteral("tile-data")).toMap();
            QString value;
            switch (comparing) {
            case ByPath:
                value = tilePath(tile);
                break;
            case ByLabel:
                value = data.value(QStringLiteral("file-label")).toString();
                break;
            case ByBundleIdentifier:
                value = data.value(QStringLiteral("bundle-identifier")).toString();
                // A tile without a stored identifier is judged by the bundle its path leads to. If
                // that is gone too, the value stays empty and a plain comparison does not match
                // it.
                if (value.isEmpty())
                    value = bundleIdentifierAt(tilePath(tile));
                break;
            }
            bool match = false;
            // A tile without a label is never removed by label, not even by a pattern such as ".*"
            // that accepts empty text.
            if (comparing == ByLabel && value.isEmpty())
                match = false;
            else if (options & kRemoveRegex)
                match = pattern.isValid() && pattern.match(value).hasMatch();
            else if (comparing == ByPath)
                match = samePath(value, item);
            else
                match = !value.isEmpty() && value == item;
            // The loop goes on after a match, so every matching tile in the searched sections is
            // removed, not just the first.
            if (match)
                changed = true;
            else
                kept.append(t);
        }
        domain.insert(section, kept);
    }
    // Untouched when nothing matched, so a Dock edit made meanwhile stays.
    if (changed && !writeDomain(file, domain, format)) {
        say(QStringLiteral("DockUtility: cannot write the Dock preferences"));
        return false;
    }
    return true;
}

// Held to at least 1 ms. A negative value would turn into a huge unsigned sleep: -1 would be about
// 49 days.
void DockUtility::setRelaunchPollInterval(int milliseconds) { relaunchPollMs = std::max(milliseconds, 1); }
