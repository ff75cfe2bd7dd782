// The leftover rules by folder and name: application support, preferences,
// caches, libraries, crash logs and running logs.
//
// Two guards sit on top of the names the rules compare. An identifier is
// looked for as a whole word, so "com.acme.foo" does not take the files of
// "com.acme.foobar". And what is found only through the maker (a folder named
// after the vendor, the entries of a vendor folder, a domain) is left alone
// while another installed application would be given it by the same rule:
// removing one application must not take the data of another that stays.
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include "Platform/Paths.h"
#include "Platform/Workspace.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace UninstallMatch;
using Others = std::shared_ptr<const QList<InstalledApp>>;

namespace {

// A folder of its own, not a link to one: the rules never descend through links.
bool isRealDir(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString joined(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// The sandbox container of an identifier: the entry named so, else the first
// whose name holds it as a whole word.
QString containerOf(const QString& identifier)
{
    if (identifier.isEmpty())
        return {};
    const QString folder = GeneralUtility::userHomePath() + QStringLiteral("/Library/Containers");
    const QStringList names = entriesOf(folder);
    QString found;
    if (names.contains(identifier))
        found = identifier;
    for (qsizetype i = 0; found.isEmpty() && i < names.size(); ++i) {
        if (containsWord(names.at(i), identifier))
            found = names.at(i);
    }
    return !found.isEmpty() && isRealDir(joined(folder, found)) ? joined(folder, found) : QString();
}

bool namesApp(const QString& entry, const QString& name, const QString& identifier)
{
    return equalsLowered(entry, name) || equalsLowered(entry, identifier);
}

} // namespace

void AppUninstallEntity::emptyItems(qint64 itemType)
{
    if (!validItemType(itemType))
        return;
    std::lock_guard lock(m_itemsLock);
    if (m_items[itemType] && !m_items[itemType]->isEmpty())
        m_items[itemType]->clear();
}

bool AppUninstallEntity::addLeftover(qint64 itemType, const QString& path, const AppItem& by, const QString& itemName)
{
    if (!validItemType(itemType))
        return false;
    auto item = std::make_shared<AppItem>();
    item->setAppBundleIdentifer(by.appBundleIdentifer());
    item->setIconImg(Platform::Workspace::iconForFile(path));
    item->setPath(path);
    item->setItemName(itemName.isEmpty() ? QFileInfo(path).fileName() : itemName);
    {
        std::lock_guard lock(m_itemsLock);
        AppItemArray& items = m_items[itemType];
        if (items && checkRepeatPath(path, *items))
            return false;
        if (!items)
            items = std::make_shared<AppItemList>();
        items->append(item);
    }
    reportItem(itemType, item);
    return true;
}

bool AppUninstallEntity::forEachFolderEntry(
    const QStringList& folders, const std::function<FolderEntryVisit(const std::shared_ptr<AppItem>&)>& visitorFor)
{
    QList<QStringList> listings;
    quint64 entries = 0;
    for (const QString& f : folders) {
        listings.append(entriesOf(f));
        entries += quint64(listings.last().size());
    }
    const AppItemList bins = itemsOfType(0);
    const quint64 total = entries * quint64(bins.size());
    quint64 n = 0;
    for (const auto& bin : bins) {
        if (getStopState())
            return false;
        const FolderEntryVisit visit = visitorFor(bin);
        for (qsizetype f = 0; f < folders.size(); ++f) {
            for (const QString& x : listings.at(f)) {
                sendRuleProgress(++n, total);
                if (getStopState())
                    return false;
                if (!visit(folders.at(f), x))
                    return false;
            }
        }
    }
    return true;
}

void AppUninstallEntity::matchAppSupportWithAllRulesInPath()
{
    emptyItems(2);
    const QString system = Platform::rooted(QStringLiteral("/Library/Application Support"));
    const QString user = GeneralUtility::userHomePath() + QStringLiteral("/Library/Application Support");
    const QStringList systemNames = entriesOf(system);
    const QStringList userNames = entriesOf(user);
    const AppItemList bins = itemsOfType(0);
    const quint64 total = quint64(systemNames.size() + userNames.size()) * quint64(bins.size());
    quint64 n = 0;
    Others others;
    auto othersNow = [&] { return others ? others : (others = installedOthers()); };
    const bool office = appDisplayName() == QLatin1String("Microsoft Office");
    for (const auto& bin : bins) {
        if (getStopState())
            return;
        const QString name = bin->itemName();
        const QString identifier = bin->appBundleIdentifer();
        const QString vendor = vendorFromIdentifier(identifier);
        for (const QString& x : systemNames) {
            sendRuleProgress(++n, total);
            if (getStopState())
                return;
            if (namesApp(x, name, identifier)) {
                addLeftover(2, joined(system, x), *bin);
                continue;
            }
            if (vendor.isEmpty() || x.toLower() != vendor || !isRealDir(joined(system, x)))
                continue;
            // The vendor folder is shared by the vendor's applications: an entry
            // goes with this one when it is named after it, or when no other
            // installed application of the vendor (or of that name) stays.
            for (const QString& y : entriesOf(joined(system, x))) {
                const bool own = namesApp(y, name, identifier);
                const bool shared
                    = !own && std::any_of(othersNow()->cbegin(), othersNow()->cend(), [&](const InstalledApp& o) {
                          return vendorFromIdentifier(o.identifier) == vendor || namesApp(y, o.name, o.identifier);
                      });
                if (!shared)
                    addLeftover(2, joined(joined(system, x), y), *bin);
            }
        }
        const QStringList parts = identifier.toLower().split(QLatin1Char('.'));
        const QStringList names = identifierNames(identifier);
        // The component that names the maker rather than the application.
        const QString makerPart = parts.size() >= 3 ? parts.at(1) : parts.size() == 2 ? parts.at(0) : QString();
        for (const QString& x : userNames) {
            sendRuleProgress(++n, total);
            if (getStopState())
                return;
            if (x == QLatin1String("Microsoft") && !office)
                continue;
            const QString lowered = x.toLower();
            const bool byName = equalsLowered(x, name);
            const bool byPart = names.contains(lowered);
            if (!byName && !byPart)
                continue;
            if (identifier.startsWith(QLatin1String("com.zidezozi.")) && lowered == QLatin1String("zidezozi"))
                continue;
            const bool onlyMaker = !byName && lowered == makerPart && names.count(lowered) == 1;
            if (onlyMaker && std::any_of(othersNow()->cbegin(), othersNow()->cend(), [&](const InstalledApp& o) {
                    return equalsLowered(x, o.name) || identifierNames(o.identifier).contains(lowered);
                }))
                continue;
            addLeftover(2, joined(user, x), *bin);
        }
        const QString container = containerOf(identifier);
        if (!container.isEmpty()) {
            if (getStopState())
                return;
            const QString data = container + QStringLiteral("/Data/Library/Application Support");
            if (isRealDir(data))
                addLeftover(2, data, *bin, identifier);
        }
    }
}

void AppUninstallEntity::matchPreferencesWithAllRulesInPath()
{
    emptyItems(3);
    const QString user = GeneralUtility::userHomePath() + QStringLiteral("/Library/Preferences");
    const QString system = Platform::rooted(QStringLiteral("/Library/Preferences"));
    const QStringList userNames = entriesOf(user);
    const QStringList systemNames = entriesOf(system);
    const AppItemList bins = itemsOfType(0);
    const quint64 total = quint64(userNames.size() + systemNames.size()) * quint64(bins.size());
    quint64 n = 0;
    const QVariantMap uninstall
        = m_specialApps
              .value(QStringLiteral("UninstallElement"), m_specialApps.value(QStringLiteral("UnInstallElement")))
              .toMap();
    const QStringList specialDomains = uninstall.value(QStringLiteral("Preferences")).toStringList();
    const QString domain = appDomain();
    const bool special = !domain.isEmpty() && specialDomains.contains(domain);
    Others others;
    auto othersNow = [&] { return others ? others : (others = installedOthers()); };
    auto isPlist = [](const QString& x) { return QFileInfo(x).suffix().toLower() == QLatin1String("plist"); };
    for (const auto& bin : bins) {
        if (getStopState())
            return;
        const QString identifier = bin->appBundleIdentifer();
        auto test = [&](const QString& folder, const QString& x) {
            if (!isPlist(x))
                return;
            if (containsWord(x, identifier)) {
                addLeftover(3, joined(folder, x), *bin);
                return;
            }
            if (!special || !containsWord(x, domain))
                return;
            // Found by the maker's domain only: another of its applications may own it.
            const bool shared = std::any_of(othersNow()->cbegin(), othersNow()->cend(), [&](const InstalledApp& o) {
                const QString theirDomain = domainOf(o.identifier);
                return containsWord(x, o.identifier)
                    || (specialDomains.contains(theirDomain) && containsWord(x, theirDomain));
            });
            if (!shared)
                addLeftover(3, joined(folder, x), *bin);
        };
        for (const QString& x : userNames) {
            sendRuleProgress(++n, total);
            if (getStopState())
                return;
            test(user, x);
        }
        const QString container = containerOf(identifier);
        const QString data = container.isEmpty() ? QString() : container + QStringLiteral("/Data/Library/Preferences");
        if (!data.isEmpty() && isRealDir(data)) {
            for (const QString& x : entriesOf(data)) {
                if (getStopState())
                    return;
                if (isPlist(x))
                    addLeftover(3, joined(data, x), *bin);
            }
        }
        for (const QString& x : systemNames) {
            sendRuleProgress(++n, total);
            if (getStopState())
                return;
            test(system, x);
        }
    }
}

void AppUninstallEntity::matchCachesWithAllRulesInPath()
{
    emptyItems(4);
    const QString caches = GeneralUtility::userHomePath() + QStringLiteral("/Library/Caches");
    const QStringList names = entriesOf(caches);
    const AppItemList bins = itemsOfType(0);
    const quint64 total = quint64(names.size()) * quint64(bins.size());
    quint64 n = 0;
    const QString vendor = vendorFromDomain(appDomain());
    for (const auto& bin : bins) {
        if (getStopState())
            return;
        const QString name = bin->itemName();
        const QString identifier = bin->appBundleIdentifer();
        for (const QString& x : names) {
            sendRuleProgress(++n, total);
            if (getStopState())
                return;
            if (equalsLowered(x, name) || containsWord(x, identifier, Qt::CaseInsensitive)) {
                addLeftover(4, joined(caches, x), *bin);
                continue;
            }
            if (vendor.isEmpty() || x.toLower() != vendor || !isRealDir(joined(caches, x)))
                continue;
            // Inside the vendor's folder only the entry named like the application.
            for (const QString& y : entriesOf(joined(caches, x))) {
                if (getStopState())
                    return;
                if (equalsLowered(y, name)) {
                    addLeftover(4, joined(joined(caches, x), y), *bin);
                    break;
                }
            }
        }
        const QString container = containerOf(identifier);
        const QString data = container.isEmpty() ? QString() : container + QStringLiteral("/Data/Library/Caches");
        if (!data.isEmpty() && isRealDir(data)) {
            for (const QString& x : entriesOf(data)) {
                if (getStopState())
                    return;
                addLeftover(4, joined(data, x), *bin);
            }
        }
    }
}

void AppUninstallEntity::matchLibrariesWithAllRulesInPath()
{
    emptyItems(8);
    const QString library = GeneralUtility::userHomePath() + QStringLiteral("/Library");
    const QString vendor = vendorFromDomain(appDomain());
    Others others;
    auto othersNow = [&] { return others ? others : (others = installedOthers()); };
    forEachFolderEntry({ library }, [&](const std::shared_ptr<AppItem>& bin) -> FolderEntryVisit {
        const QString name = bin->itemName();
        const QString identifier = bin->appBundleIdentifer();
        return [&, bin, name, identifier](const QString&, const QString& x) {
            if (vendor.isEmpty() || x.toLower() != vendor || !isRealDir(joined(library, x)))
                return true;
            for (const QString& y : entriesOf(joined(library, x))) {
                if (getStopState())
                    return false;
                const bool own = namesApp(y, name, identifier);
                const bool shared
                    = !own && std::any_of(othersNow()->cbegin(), othersNow()->cend(), [&](const InstalledApp& o) {
                          return vendorFromDomain(domainOf(o.identifier)) == vendor
                              || namesApp(y, o.name, o.identifier);
                      });
                if (!shared)
                    addLeftover(8, joined(joined(library, x), y), *bin);
            }
            return true;
        };
    });
}

void AppUninstallEntity::matchCrashesWithAllRulesInPath()
{
    emptyItems(5);
    const QString home = Platform::homeDirectory();
    const QStringList folders = { home + QStringLiteral("/Library/Application Support/CrashReporter"),
        home + QStringLiteral("/Library/Logs/DiagnosticReports") };
    const Others others = installedOthers();
    forEachFolderEntry(folders, [&](const std::shared_ptr<AppItem>& bin) -> FolderEntryVisit {
        // A report names the application it is of at its start: "Foo_2023-01-02-103000_host.crash".
        const QString shown = bin->itemDisplayName();
        return [&, bin, shown](const QString& folder, const QString& x) {
            if (shown.isEmpty() || !x.toLower().startsWith(shown.toLower()))
                return true;
            // "Foobar_..." is Foobar's, not Foo's, while Foobar is installed.
            if (longerOwner(x, shown, *others).isEmpty())
                addLeftover(5, joined(folder, x), *bin);
            return true;
        };
    });
}

void AppUninstallEntity::matchLogItemsWithAllRulesInPath()
{
    emptyItems(7);
    const QStringList folders = { GeneralUtility::userHomePath() + QStringLiteral("/Library/Logs"),
        Platform::rooted(QStringLiteral("/Library/Logs")) };
    const Others others = installedOthers();
    forEachFolderEntry(folders, [&](const std::shared_ptr<AppItem>& bin) -> FolderEntryVisit {
        const QString shown = bin->itemDisplayName();
        const QString name = bin->itemName();
        return [&, bin, shown, name](const QString& folder, const QString& x) {
            const QString lowered = x.toLower();
            QString by;
            if (!shown.isEmpty() && lowered.startsWith(shown.toLower()))
                by = shown;
            else if (!name.isEmpty() && lowered.startsWith(name.toLower()))
                by = name;
            if (!by.isEmpty() && longerOwner(x, by, *others).isEmpty())
                addLeftover(7, joined(folder, x), *bin);
            return true;
        };
    });
}
