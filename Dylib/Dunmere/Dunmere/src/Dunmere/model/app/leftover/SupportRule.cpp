#include "Dunmere/model/app/leftover/SupportRule.h"
#include "Corvath/util/PathText.h"

#include "Dunmere/model/app/leftover/LeftoverListing.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

#include "Platform/Paths.h"

#include <algorithm>

using namespace UninstallMatch;

void SupportRule::run(LeftoverRuleFrame& frame)
{
    const AppUninstallEntity& record = frame.record();
    const QString system = Platform::rooted(QStringLiteral("/Library/Application Support"));
    const QString user = PathText::home(QStringLiteral("Library/Application Support"));
    const QStringList systemNames = entriesOf(system);
    const QStringList userNames = entriesOf(user);
    const AppItemList& bins = frame.executables();
    const quint64 total = quint64(systemNames.size() + userNames.size()) * quint64(bins.size());
    quint64 n = 0;
    const bool office = record.appDisplayName() == QLatin1String("Microsoft Office");
    for (const auto& bin : bins) {
        if (frame.stopped())
            return;
        const QString name = bin->itemName();
        const QString identifier = bin->appBundleIdentifer();
        const QString vendor = vendorFromIdentifier(identifier);
        using Test = LeftoverListing::NameTest;
        const auto systemPicks = LeftoverListing::picksOf(
            system, { { name, Test::Whole }, { identifier, Test::Whole }, { vendor, Test::Whole } });
        for (qsizetype i = systemPicks.next(0, systemNames.size()); i < systemNames.size();
             i = systemPicks.next(i + 1, systemNames.size())) {
            const QString& x = systemNames.at(i);
            if (frame.stopped())
                return;
            if (namesApp(x, name, identifier)) {
                // Named after the application only: left to an installed one it serves.
                if (equalsLowered(x, identifier) || !claimedByInstalled(system, x, frame.others()))
                    frame.add(PathText::join(system, x), *bin);
                continue;
            }
            if (vendor.isEmpty() || x.toLower() != vendor || !isRealDir(PathText::join(system, x)))
                continue;
            // The vendor folder is shared by the vendor's applications: an entry
            // goes with this one when it is named after it, or when no other
            // installed application of the vendor (or of that name) stays.
            for (const QString& y : entriesOf(PathText::join(system, x))) {
                const bool own = namesApp(y, name, identifier);
                const bool shared = !own
                    && (namedByOther(y, frame.others())
                        || std::any_of(frame.others().cbegin(), frame.others().cend(),
                            [&](const InstalledApp& o) { return vendorFromIdentifier(o.identifier) == vendor; }));
                if (!shared)
                    frame.add(PathText::join(PathText::join(system, x), y), *bin);
            }
        }
        frame.progress(n += quint64(systemNames.size()), total);
        const QStringList parts = identifier.toLower().split(QLatin1Char('.'));
        const QStringList names = identifierNames(identifier);
        // The component that names the maker rather than the application.
        const QString makerPart = parts.size() >= 3 ? parts.at(1) : parts.size() == 2 ? parts.at(0) : QString();
        auto userPicks = LeftoverListing::picksOf(user, { { name, Test::Whole } });
        for (const QString& part : names)
            userPicks.add(LeftoverListing::picksOf(user, { { part, Test::Whole } }));
        for (qsizetype i = userPicks.next(0, userNames.size()); i < userNames.size();
             i = userPicks.next(i + 1, userNames.size())) {
            const QString& x = userNames.at(i);
            if (frame.stopped())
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
            // Found by one component of the identifier only: left when another
            // installed application is known by that name, or (the maker's
            // component) shares the maker.
            if (!byName && namedByOther(x, frame.others()))
                continue;
            // Found by a name, not the whole identifier: never what an installed
            // application is given (or a folder holding it), nor its vendor's folder.
            if (claimedByInstalled(user, x, frame.others()))
                continue;
            const bool onlyMaker = !byName && lowered == makerPart && names.count(lowered) == 1;
            if (onlyMaker && std::any_of(frame.others().cbegin(), frame.others().cend(), [&](const InstalledApp& o) {
                    return identifierNames(o.identifier).contains(lowered);
                }))
                continue;
            frame.add(PathText::join(user, x), *bin);
        }
        frame.progress(n += quint64(userNames.size()), total);
        const QString container = containerOf(identifier, frame.others());
        if (!container.isEmpty()) {
            if (frame.stopped())
                return;
            const QString data = container + QStringLiteral("/Data/Library/Application Support");
            if (isRealDir(data))
                frame.add(data, *bin, identifier);
        }
    }
}
