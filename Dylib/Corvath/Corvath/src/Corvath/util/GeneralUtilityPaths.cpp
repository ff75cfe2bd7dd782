/*
 * Answers where the standard Mac folders lie on the host. pathWithSearchDirectory looks a
 * directory number up in a fixed table and turns the entries of the wanted domains into host
 * paths, user folders below the home and the others below the Mac root. Most named getters take
 * the first result for one number and one domain; the rest join a fixed name to such a folder.
 * Only xcodeDeveloperPath tests here whether a folder exists, so other callers must check for
 * themselves.
 */
#include "Corvath/util/GeneralUtilityPaths.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/util/GeneralUtilitySystem.h"
#include "Corvath/util/PathText.h"

#include "Platform/Paths.h"

#include <QFileInfo>

namespace {

// Single bits, so domains can be combined: 3 asks for the user's and the local folder together.
enum Domain { User = 1, Local = 2, Network = 4, System = 8 };

// Where macOS keeps each search-path directory: the user's folder relative to
// the home, the others as Mac paths. Null where a domain has none.
struct SearchDirectory {
    int directory;
    // Has no leading slash, because it is handed to PathText::home; the other three are absolute
    // Mac paths handed to Platform::rooted.
    const char* user;
    const char* local;
    const char* network;
    // Null also where the answer depends on the system version; the lookup then asks
    // systemApplications.
    const char* system;
};

// Rows are found by their number, not by their position, so the numbers may have gaps. A getter
// that asks for a null entry answers with a null text.
const SearchDirectory kDirectories[] = {
    { 1, "Applications", "/Applications", "/Network/Applications", nullptr }, // system: by version
    { 2, "Applications/Demos", "/Applications/Demos", "/Network/Applications/Demos", nullptr },
    { 3, "Developer/Applications", "/Developer/Applications", "/Network/Developer/Applications",
        "/Developer/Applications" },
    { 4, "Applications/Utilities", "/Applications/Utilities", "/Network/Applications/Utilities", nullptr },
    { 5, "Library", "/Library", "/Network/Library", "/System/Library" },
    { 6, "Developer", "/Developer", "/Network/Developer", "/Developer" },
    { 7, nullptr, "/Users", "/Network/Users", nullptr },
    { 8, "Library/Documentation", "/Library/Documentation", "/Network/Library/Documentation",
        "/System/Library/Documentation" },
    { 9, "Documents", nullptr, nullptr, nullptr },
    { 10, nullptr, nullptr, nullptr, "/System/Library/CoreServices" },
    { 11, "Library/Autosave Information", nullptr, nullptr, nullptr },
    { 12, "Desktop", nullptr, nullptr, nullptr },
    { 13, "Library/Caches", "/Library/Caches", nullptr, "/System/Library/Caches" },
    { 14, "Library/Application Support", "/Library/Application Support", "/Network/Library/Application Support",
        nullptr },
    { 15, "Downloads", nullptr, nullptr, nullptr },
    { 16, "Library/Input Methods", "/Library/Input Methods", "/Network/Library/Input Methods",
        "/System/Library/Input Methods" },
    { 17, "Movies", nullptr, nullptr, nullptr },
    { 18, "Music", nullptr, nullptr, nullptr },
    { 19, "Pictures", nullptr, nullptr, nullptr },
    { 20, nullptr, "/Library/Printers/PPDs", nullptr, "/System/Library/Printers/PPDs" },
    { 21, "Public", nullptr, nullptr, nullptr },
    { 22, "Library/PreferencePanes", "/Library/PreferencePanes", nullptr, "/System/Library/PreferencePanes" },
    { 102, ".Trash", nullptr, nullptr, nullptr },
};

// From 10.15 on the system's own applications live under /System.
const char* systemApplications(int directory)
{
    // The comparison has to rank 10.9 below 10.15, which comparing plain text would not do.
    const bool moved = ExtendTool::isGreaterThanOrEqual(GeneralUtilitySystem::osVersion(), QStringLiteral("10.15"));
    if (directory == 1)
        return moved ? "/System/Applications" : "/Applications";
    if (directory == 4)
        return moved ? "/System/Applications/Utilities" : "/Applications/Utilities";
    // For other directories the null stands, and the system domain adds nothing to the list.
    return nullptr;
}

QString firstOf(int directory, int domain)
{
    // value(0) gives a null text for an empty list, where at(0) would break the rule for indexes.
    return GeneralUtilityPaths::pathWithSearchDirectory(directory, domain).value(0);
}

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

// The order is user, local, network, system. Directory 5 with mask 3 gives the Library in the
// home, then /Library. An unknown number, or a mask without a matching entry, gives an empty list.
QStringList GeneralUtilityPaths::pathWithSearchDirectory(int directory, int domainMask)
{
    QStringList out;
    for (const SearchDirectory& d : kDirectories) {
        if (d.directory != directory)
            continue;
        if ((domainMask & User) && d.user)
            out.append(PathText::home(QLatin1String(d.user)));
        if ((domainMask & Local) && d.local)
            out.append(Platform::rooted(QLatin1String(d.local)));
        if ((domainMask & Network) && d.network)
            out.append(Platform::rooted(QLatin1String(d.network)));
        if (domainMask & System) {
            // The table's own entry comes first. For directory 1 it is null, so on 10.15 this
            // yields /System/Applications.
            const char* system = d.system ? d.system : systemApplications(directory);
            if (system)
                out.append(Platform::rooted(QLatin1String(system)));
        }
    }
    return out;
}

// Each number in these getters must match a row of kDirectories that has an entry for the domain
// asked.
QString GeneralUtilityPaths::userDeskTopPath() { return firstOf(12, User); }
QString GeneralUtilityPaths::localApplicationPath() { return firstOf(1, Local); }
QString GeneralUtilityPaths::systemApplicationPath() { return firstOf(1, System); }
QString GeneralUtilityPaths::userApplicationPath() { return firstOf(1, User); }
QString GeneralUtilityPaths::userCachesPath() { return firstOf(13, User); }
QString GeneralUtilityPaths::userLibrary() { return firstOf(5, User); }
QString GeneralUtilityPaths::userApplicationSupportPath() { return firstOf(14, User); }
QString GeneralUtilityPaths::userDeveloperPath() { return firstOf(6, User); }
QString GeneralUtilityPaths::userMoviePath() { return firstOf(17, User); }
QString GeneralUtilityPaths::userMusicPath() { return firstOf(18, User); }
QString GeneralUtilityPaths::userPicturePath() { return firstOf(19, User); }
QString GeneralUtilityPaths::userDownlodsPath() { return firstOf(15, User); }
QString GeneralUtilityPaths::userDocumentPath() { return firstOf(9, User); }

QString GeneralUtilityPaths::userHomePath() { return Platform::homeDirectory(); }
QString GeneralUtilityPaths::tempPath() { return Platform::temporaryDirectory(); }
QString GeneralUtilityPaths::applicationUtilityPath()
{
    return PathText::join(localApplicationPath(), QStringLiteral("Utilities"));
}
QString GeneralUtilityPaths::userPreferencesPath()
{
    // The table has no row for preferences, so the folder is built from the user's Library.
    return PathText::join(userLibrary(), QStringLiteral("Preferences"));
}

QString GeneralUtilityPaths::appDockIconPlistPath()
{
    return PathText::join(userHomePath(), QStringLiteral("Library/Preferences/com.apple.dock.plist"));
}

QString GeneralUtilityPaths::userTrashPath()
{
    // Number 102 is a search-path directory from 10.8 on; earlier systems get the fixed name. Both
    // ways lead to .Trash in the home.
    if (ExtendTool::isGreaterThanOrEqual(GeneralUtilitySystem::osVersion(), QStringLiteral("10.8")))
        return firstOf(102, User);
    return PathText::join(userHomePath(), QStringLiteral(".Trash"));
}

QString GeneralUtilityPaths::xcodeDeveloperPath()
{
    // Developer/Xcode in the home is preferred, then Library/Developer/Xcode. The answer is null
    // when neither is a folder.
    const QString developer = userDeveloperPath();
    if (!developer.isEmpty() && isFolder(PathText::join(developer, QStringLiteral("Xcode"))))
        return PathText::join(developer, QStringLiteral("Xcode"));
    const QString library = userLibrary();
    if (library.isEmpty())
        return library;
    const QString inLibrary = PathText::join(library, QStringLiteral("Developer/Xcode"));
    return isFolder(inLibrary) ? inLibrary : QString();
}

QString GeneralUtilityPaths::iosBackupFoloder()
{
    // Built from a fixed name without looking at the disk, so the folder may not exist yet.
    return PathText::home(QStringLiteral("Library/Application Support/MobileSync/Backup"));
}
