/*
 * Finds an application's leftovers in the user's Library in two passes: web data named by its
 * identifier, then the contents of the folder named after its vendor. Both passes weigh the claims
 * of other installed applications before adding an entry. Only the second reports progress, as it
 * runs through the frame's folder walk.
 */
#include "Dunmere/model/app/leftover/LibraryRule.h"
#include "Corvath/util/PathText.h"

#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

#include <algorithm>

using namespace UninstallMatch;

void LibraryRule::run(LeftoverRuleFrame& frame)
{
    const AppUninstallEntity& record = frame.record();
    const QString library = PathText::home(QStringLiteral("Library"));
    // What the system keeps for an application's web views, under its identifier:
    // "Cookies/<id>.binarycookies", "HTTPStorages/<id>" (and its cookies), "WebKit/<id>".
    for (const char* kind : { "Cookies", "HTTPStorages", "WebKit" }) {
        const QString folder = PathText::join(library, QLatin1String(kind));
        const QStringList names = entriesOf(folder);
        for (const auto& bin : frame.executables()) {
            const QString identifier = bin->appBundleIdentifer();
            // An empty identifier would leave just "." as the prefix and match hidden entries.
            if (identifier.isEmpty())
                continue;
            for (const QString& x : names) {
                if (frame.stopped())
                    return;
                // The dot keeps "com.foo.apple" from passing as "com.foo.app". It still lets in
                // "com.foo.app.helper", which may be another application's, hence the next test.
                const bool own = x.compare(identifier, Qt::CaseInsensitive) == 0
                    || x.startsWith(identifier + QLatin1Char('.'), Qt::CaseInsensitive);
                if (own && !longerIdentifierOwns(x, identifier, frame.others(), Qt::CaseInsensitive))
                    frame.add(PathText::join(folder, x), *bin);
            }
        }
    }
    const QString vendor = vendorFromDomain(record.appDomain());
    using Visit = LeftoverRuleFrame::FolderEntryVisit;
    const auto picks = [&](const std::shared_ptr<AppItem>&, const QString& folder) {
        // Must stay at least as wide as the visitor's own name test, or entries would be passed
        // over unseen.
        return LeftoverListing::picksOf(folder, { { vendor, LeftoverListing::NameTest::Whole } });
    };
    frame.forEachFolderEntry({ library }, picks, [&](const std::shared_ptr<AppItem>& bin) -> Visit {
        const QString name = bin->itemName();
        const QString identifier = bin->appBundleIdentifer();
        // The item's values are captured by copy because the visit runs after this lambda has
        // returned.
        return [&, bin, name, identifier](const QString&, const QString& x) {
            if (vendor.isEmpty() || x.toLower() != vendor || !isRealDir(PathText::join(library, x)))
                return true;
            for (const QString& y : entriesOf(PathText::join(library, x))) {
                if (frame.stopped())
                    return false;
                const bool own = namesApp(y, name, identifier);
                // An entry naming this application is taken outright. Any other stays if another
                // application names it, or if an installed one has the same vendor.
                const bool shared = !own
                    && (namedByOther(y, frame.others())
                        || std::any_of(frame.others().cbegin(), frame.others().cend(),
                            [&](const InstalledApp& o) { return vendorFromDomain(domainOf(o.identifier)) == vendor; }));
                if (!shared)
                    frame.add(PathText::join(PathText::join(library, x), y), *bin);
            }
            return true;
        };
    });
}
