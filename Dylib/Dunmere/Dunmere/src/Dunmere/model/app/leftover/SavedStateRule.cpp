/*
 * Gives the frame the saved state entries that go with each executable, found by its identifier or
 * by its exact name without regard to case. The folder is listed once and the list serves all
 * executables; a pick narrows it, and each picked entry is tested again before it is added.
 */
#include "Dunmere/model/app/leftover/SavedStateRule.h"
#include "Corvath/util/PathText.h"

#include "Dunmere/model/app/leftover/LeftoverListing.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

using namespace UninstallMatch;

void SavedStateRule::run(LeftoverRuleFrame& frame)
{
    const QString folder = PathText::home(QStringLiteral("Library/Saved Application State"));
    const QStringList names = entriesOf(folder);
    const AppItemList& bins = frame.executables();
    const quint64 total = quint64(names.size()) * quint64(bins.size());
    quint64 n = 0;
    for (const auto& bin : bins) {
        if (frame.stopped())
            return;
        const QString identifier = bin->appBundleIdentifer();
        const QString name = bin->itemName();
        using Test = LeftoverListing::NameTest;
        const auto picks = LeftoverListing::picksOf(folder, { { identifier, Test::Word }, { name, Test::Whole } });
        for (qsizetype i = picks.next(0, names.size()); i < names.size(); i = picks.next(i + 1, names.size())) {
            const QString& entry = names.at(i);
            if (frame.stopped())
                return;
            // The identifier as a whole word: "com.acme.foo" is not in "com.acme.foobar.savedState".
            const bool byIdentifier = containsWord(entry, identifier);
            if (!byIdentifier && !equalsLowered(entry, name))
                continue;
            // The identifier is the stronger evidence, so such an entry is lost only to a longer
            // identifier. One found by name alone is left when an installed application claims it.
            const bool theirs = byIdentifier ? longerIdentifierOwns(entry, identifier, frame.others())
                                             : claimedByInstalled(folder, entry, frame.others());
            if (!theirs)
                frame.add(folder + QLatin1Char('/') + entry, *bin);
        }
        frame.progress(n += quint64(names.size()), total);
    }
}
