#include "Dunmere/model/app/leftover/PreferenceRule.h"
#include "Corvath/util/PathText.h"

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
    const quint64 total = quint64(userNames.size() + systemNames.size()) * quint64(bins.size());
    quint64 n = 0;
    const QVariantMap specialApps = record.specialApps();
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
        for (const QString& x : userNames) {
            frame.progress(++n, total);
            if (frame.stopped())
                return;
            test(user, x);
        }
        const QString container = containerOf(identifier, frame.others());
        const QString data = container.isEmpty() ? QString() : container + QStringLiteral("/Data/Library/Preferences");
        if (!data.isEmpty() && isRealDir(data)) {
            for (const QString& x : entriesOf(data)) {
                if (frame.stopped())
                    return;
                if (isPlist(x))
                    frame.add(PathText::join(data, x), *bin);
            }
        }
        for (const QString& x : systemNames) {
            frame.progress(++n, total);
            if (frame.stopped())
                return;
            test(system, x);
        }
    }
}
