/*
 * Gives the frame the property lists that go with each executable, from the user's and the
 * system's Preferences folders and from the sandbox container. The two folders are listed once,
 * before the loop, and all executables are matched against those lists. For each folder a pick
 * first narrows the names, then the test lambda decides whether an entry is added or left to
 * another installed application. A stop is checked between entries, and what was added before it
 * stays in the frame.
 */
#include "Dunmere/model/app/leftover/PreferenceRule.h"
#include "Corvath/util/PathText.h"

#include "Dunmere/model/app/leftover/LeftoverListing.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

#include "Platform/Paths.h"

#include <algorithm>

using namespace UninstallMatch;

void PreferenceRule::run(LeftoverRuleFrame& frame)
{
    const AppUninstallEntity& record = frame.record();
    const QString user = PathText::home(QStringLiteral("Library/Preferences"));
    const QString system = Platform::rooted(QStringLiteral("/Library/Preferences"));
    const QStringList userNames = entriesOf(user);
    const QStringList systemNames = entriesOf(system);
    const AppItemList& bins = frame.executables();
    // Progress counts names times executables, without the container's entries. With 300 user
    // names, 100 system names and 2 executables the total is 800, and n reaches 300, 400, 700 and
    // 800.
    const quint64 total = quint64(userNames.size() + systemNames.size()) * quint64(bins.size());
    quint64 n = 0;
    const QVariantMap specialApps = record.specialApps();
    // Either spelling of the key is read, the second only when the first is absent. With neither,
    // the map and the domain list are empty, so the domain match stays off.
    const QVariantMap uninstall
        = specialApps.value(QStringLiteral("UninstallElement"), specialApps.value(QStringLiteral("UnInstallElement")))
              .toMap();
    const QStringList specialDomains = uninstall.value(QStringLiteral("Preferences")).toStringList();
    const QString domain = record.appDomain();
    const bool special = !domain.isEmpty() && specialDomains.contains(domain);
    auto isPlist = [](const QString& x) { return endsWithCaseless(x, QLatin1String(".plist")); };
    for (const auto& bin : bins) {
        if (frame.stopped())
            return;
        const QString identifier = bin->appBundleIdentifer();
        auto test = [&](const QString& folder, const QString& x) {
            if (!isPlist(x))
                return;
            // A name holding the identifier is settled here, even when a longer identifier owns
            // it: it is not tried again by the domain.
            if (containsWord(x, identifier)) {
                if (!longerIdentifierOwns(x, identifier, frame.others()))
                    frame.add(PathText::join(folder, x), *bin);
                return;
            }
            if (!special || !containsWord(x, domain))
                return;
            // Found by the maker's domain only: another of its applications may own it.
            const bool shared = std::any_of(frame.others().cbegin(), frame.others().cend(), [&](const InstalledApp& o) {
                const QString theirDomain = domainOf(o.identifier);
                return containsWord(x, o.identifier)
                    || (specialDomains.contains(theirDomain) && containsWord(x, theirDomain));
            });
            if (!shared)
                frame.add(PathText::join(folder, x), *bin);
        };
        using Test = LeftoverListing::NameTest;
        // Only a name holding the identifier, or the maker's domain where that counts, can pass.
        const auto picksIn = [&](const QString& folder) {
            return LeftoverListing::picksOf(
                folder, { { identifier, Test::Word }, { special ? domain : QString(), Test::Word } });
        };
        const auto userPicks = picksIn(user);
        for (qsizetype i = userPicks.next(0, userNames.size()); i < userNames.size();
             i = userPicks.next(i + 1, userNames.size())) {
            if (frame.stopped())
                return;
            test(user, userNames.at(i));
        }
        // The whole folder counts, however few names were picked, or progress would fall short of
        // the total.
        frame.progress(n += quint64(userNames.size()), total);
        const QString container = containerOf(identifier, frame.others());
        const QString data = container.isEmpty() ? QString() : container + QStringLiteral("/Data/Library/Preferences");
        if (!data.isEmpty() && isRealDir(data)) {
            for (const QString& x : entriesOf(data)) {
                if (frame.stopped())
                    return;
                // Names are not matched against the identifier here: being a property list in this
                // container is enough.
                if (isPlist(x))
                    frame.add(PathText::join(data, x), *bin);
            }
        }
        const auto systemPicks = picksIn(system);
        for (qsizetype i = systemPicks.next(0, systemNames.size()); i < systemNames.size();
             i = systemPicks.next(i + 1, systemNames.size())) {
            if (frame.stopped())
                return;
            test(system, systemNames.at(i));
        }
        frame.progress(n += quint64(systemNames.size()), total);
    }
}
