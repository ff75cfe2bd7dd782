/*
 * Finds cache entries for each executable of the record and hands them to the frame. The user's
 * cache folder is listed once and searched per executable by identifier, by name and through the
 * vendor's folder. After that the caches inside the executable's container are added. A stop
 * request is checked at each entry and ends the run at once.
 */
#include "Dunmere/model/app/leftover/CacheRule.h"
#include "Corvath/util/PathText.h"

#include "Dunmere/model/app/leftover/LeftoverListing.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

using namespace UninstallMatch;

void CacheRule::run(LeftoverRuleFrame& frame)
{
    const AppUninstallEntity& record = frame.record();
    const QString caches = PathText::home(QStringLiteral("Library/Caches"));
    const QStringList names = entriesOf(caches);
    const AppItemList& bins = frame.executables();
    const quint64 total = quint64(names.size()) * quint64(bins.size());
    quint64 n = 0;
    // Taken from the record's domain, so it is the same for each executable and stays outside the
    // loop.
    const QString vendor = vendorFromDomain(record.appDomain());
    for (const auto& bin : bins) {
        if (frame.stopped())
            return;
        const QString name = bin->itemName();
        const QString identifier = bin->appBundleIdentifer();
        using Test = LeftoverListing::NameTest;
        // Narrows the listing to positions worth a look; the loop still applies the full tests to
        // each of them.
        const auto picks = LeftoverListing::picksOf(
            caches, { { identifier, Test::Word }, { name, Test::Whole }, { vendor, Test::Whole } });
        for (qsizetype i = picks.next(0, names.size()); i < names.size(); i = picks.next(i + 1, names.size())) {
            const QString& x = names.at(i);
            if (frame.stopped())
                return;
            const bool byIdentifier = containsWord(x, identifier, Qt::CaseInsensitive);
            if (byIdentifier || equalsLowered(x, name)) {
                // The closest identifier owns the entry; one found by the name
                // alone is left to an installed application that it serves.
                const bool theirs = byIdentifier
                    ? longerIdentifierOwns(x, identifier, frame.others(), Qt::CaseInsensitive)
                    : claimedByInstalled(caches, x, frame.others());
                if (!theirs)
                    frame.add(PathText::join(caches, x), *bin);
                // An entry matched by identifier or name is settled here, even when it was left to
                // another application, and does not reach the vendor test.
                continue;
            }
            // The vendor's folder itself is not taken: with vendor "acme" and name "Foo",
            // "Acme/Foo" is added but "Acme" stays. Just the entry is lowered, so vendor has to be
            // in lower case to match.
            if (vendor.isEmpty() || x.toLower() != vendor || !isRealDir(PathText::join(caches, x)))
                continue;
            // Inside the vendor's folder only the entry named like the application.
            for (const QString& y : entriesOf(PathText::join(caches, x))) {
                if (frame.stopped())
                    return;
                if (equalsLowered(y, name)) {
                    frame.add(PathText::join(PathText::join(caches, x), y), *bin);
                    break;
                }
            }
        }
        // Counts whole listings: 200 names and 3 executables report 200, 400 and 600 of 600.
        frame.progress(n += quint64(names.size()), total);
        const QString container = containerOf(identifier, frame.others());
        const QString data = container.isEmpty() ? QString() : container + QStringLiteral("/Data/Library/Caches");
        if (!data.isEmpty() && isRealDir(data)) {
            // The container was already chosen by identifier, so its entries need no name test.
            for (const QString& x : entriesOf(data)) {
                if (frame.stopped())
                    return;
                frame.add(PathText::join(data, x), *bin);
            }
        }
    }
}
