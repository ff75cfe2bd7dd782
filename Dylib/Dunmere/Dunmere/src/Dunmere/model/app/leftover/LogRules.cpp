#include "Dunmere/model/app/leftover/LogRules.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

#include "Platform/Paths.h"

using namespace UninstallMatch;

void LogRules::crashes(AppUninstallEntity& record)
{
    LeftoverRuleFrame frame(record, 5);
    const QString home = Platform::homeDirectory();
    const QStringList folders = { home + QStringLiteral("/Library/Application Support/CrashReporter"),
        home + QStringLiteral("/Library/Logs/DiagnosticReports") };
    using Visit = LeftoverRuleFrame::FolderEntryVisit;
    frame.forEachFolderEntry(folders, [&](const std::shared_ptr<AppItem>& bin) -> Visit {
        // A report names the application it is of at its start: "Foo_2023-01-02-103000_host.crash".
        const QString shown = bin->itemDisplayName();
        return [&, bin, shown](const QString& folder, const QString& x) {
            if (shown.isEmpty() || !x.toLower().startsWith(shown.toLower()))
                return true;
            // "Foobar_..." is Foobar's, not Foo's, while Foobar is installed.
            if (longerOwner(x, shown, frame.others()).isEmpty())
                frame.add(joined(folder, x), *bin);
            return true;
        };
    });
}

void LogRules::runningLogs(AppUninstallEntity& record)
{
    LeftoverRuleFrame frame(record, 7);
    const QStringList folders = { GeneralUtility::userHomePath() + QStringLiteral("/Library/Logs"),
        Platform::rooted(QStringLiteral("/Library/Logs")) };
    using Visit = LeftoverRuleFrame::FolderEntryVisit;
    frame.forEachFolderEntry(folders, [&](const std::shared_ptr<AppItem>& bin) -> Visit {
        const QString shown = bin->itemDisplayName();
        const QString name = bin->itemName();
        return [&, bin, shown, name](const QString& folder, const QString& x) {
            const QString lowered = x.toLower();
            QString by;
            if (!shown.isEmpty() && lowered.startsWith(shown.toLower()))
                by = shown;
            else if (!name.isEmpty() && lowered.startsWith(name.toLower()))
                by = name;
            if (!by.isEmpty() && longerOwner(x, by, frame.others()).isEmpty())
                frame.add(joined(folder, x), *bin);
            return true;
        };
    });
}
