#include "Dunmere/model/app/leftover/LogRules.h"
#include "Corvath/util/PathText.h"

#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

#include "Platform/Paths.h"

using namespace UninstallMatch;

void LogRules::crashes(LeftoverRuleFrame& frame)
{
    const QString home = Platform::homeDirectory();
    const QStringList folders = { home + QStringLiteral("/Library/Application Support/CrashReporter"),
        home + QStringLiteral("/Library/Logs/DiagnosticReports") };
    using Visit = LeftoverRuleFrame::FolderEntryVisit;
    const auto picks = [](const std::shared_ptr<AppItem>& bin, const QString& folder) {
        return LeftoverListing::picksOf(folder, { { bin->itemDisplayName(), LeftoverListing::NameTest::WordStart } });
    };
    frame.forEachFolderEntry(folders, picks, [&](const std::shared_ptr<AppItem>& bin) -> Visit {
        // A report names the application it is of at its start: "Foo_2023-01-02-103000_host.crash".
        const QString shown = bin->itemDisplayName();
        return [&, bin, shown](const QString& folder, const QString& x) {
            if (!beginsWithWord(x, shown))
                return true;
            // "Foo Helper_..." is Foo Helper's, not Foo's, while Foo Helper is installed.
            if (equalsLowered(x, shown) || prefixOwner(x, shown, frame.others()).isEmpty())
                frame.add(PathText::join(folder, x), *bin);
            return true;
        };
    });
}

void LogRules::runningLogs(LeftoverRuleFrame& frame)
{
    const QStringList folders
        = { PathText::home(QStringLiteral("Library/Logs")), Platform::rooted(QStringLiteral("/Library/Logs")) };
    using Visit = LeftoverRuleFrame::FolderEntryVisit;
    const auto picks = [](const std::shared_ptr<AppItem>& bin, const QString& folder) {
        using Test = LeftoverListing::NameTest;
        return LeftoverListing::picksOf(
            folder, { { bin->itemDisplayName(), Test::WordStart }, { bin->itemName(), Test::WordStart } });
    };
    frame.forEachFolderEntry(folders, picks, [&](const std::shared_ptr<AppItem>& bin) -> Visit {
        const QString shown = bin->itemDisplayName();
        const QString name = bin->itemName();
        return [&, bin, shown, name](const QString& folder, const QString& x) {
            QString by;
            if (beginsWithWord(x, shown))
                by = shown;
            else if (beginsWithWord(x, name))
                by = name;
            if (by.isEmpty())
                return true;
            // Named exactly after the application it is its own; found by a
            // prefix only, it is left while another application is given it;
            // either way never what the rules give an installed application.
            const bool exact = equalsLowered(x, shown) || equalsLowered(x, name);
            if ((exact || prefixOwner(x, by, frame.others()).isEmpty())
                && !claimedByInstalled(folder, x, frame.others()))
                frame.add(PathText::join(folder, x), *bin);
            return true;
        };
    });
}
