#include "Dunmere/model/app/leftover/LaunchItemRule.h"
#include "Corvath/util/PathText.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/Tool.h"

#include <QFileInfo>

#include <algorithm>

using namespace UninstallMatch;

namespace {

// The processes launchd runs for a job label: the lines of "launchctl list"
// ("PID<tab>Status<tab>Label") whose label is exactly the given one and whose
// process number is not "-". Read in-process; the label reaches no command line.
QList<qint64> runningProcessesOf(const QString& label)
{
    QList<qint64> pids;
    if (label.isEmpty())
        return pids;
    const Platform::ToolResult r = Platform::runTool(QStringLiteral("launchctl"), { QStringLiteral("list") });
    if (!r.ok())
        return pids;
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() < 3 || cols.at(2).trimmed() != label)
            continue;
        bool ok = false;
        const qint64 pid = cols.at(0).trimmed().toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    return pids;
}

} // namespace

void LaunchItemRule::run(LeftoverRuleFrame& frame)
{
    const QStringList folders = { PathText::home(QStringLiteral("Library/LaunchAgents")),
        Platform::rooted(QStringLiteral("/Library/LaunchDaemons")),
        Platform::rooted(QStringLiteral("/Library/LaunchAgents")),
        Platform::rooted(QStringLiteral("/System/Library/LaunchAgents")) };
    using Visit = LeftoverRuleFrame::FolderEntryVisit;
    frame.forEachFolderEntry(folders, [&](const std::shared_ptr<AppItem>& bin) -> Visit {
        const QString identifier = bin->appBundleIdentifer();
        const QString key = loginKey(identifier);
        return [&, bin, identifier, key](const QString& folder, const QString& x) {
            // A whole word: the key "com.acme" is not in "com.acmesoft.agent.plist".
            const QString lowered = x.toLower();
            if (key.isEmpty() || !containsWord(lowered, key))
                return true;
            if (containsWord(lowered, identifier.toLower())) {
                // The closest identifier owns it: com.acme.foo.beta's agent is not com.acme.foo's.
                if (longerIdentifierOwns(lowered, identifier, frame.others(), Qt::CaseInsensitive))
                    return true;
            } else {
                // Matched by the vendor key alone: another installed application
                // of the vendor is given the same item, so it is not ours to take.
                const auto& others = frame.others();
                const bool shared = std::any_of(others.cbegin(), others.cend(), [&](const InstalledApp& o) {
                    const QString theirs = loginKey(o.identifier);
                    return !theirs.isEmpty() && containsWord(lowered, theirs);
                });
                if (shared)
                    return true;
            }
            frame.add(folder + QLatin1Char('/') + x, *bin);
            return true;
        };
    });
}

void LaunchItemRule::restartService(const QString& path)
{
    // A job of the home is read only when the user may remove it and it is
    // reached without a link (UserFile); the system's folders are root's.
    const QVariant plist = path.startsWith(Platform::homeDirectory() + QLatin1Char('/'))
        ? Platform::UserFile(path, Platform::UserFile::Owners::UserOrSystem).propertyList()
        : Platform::PropertyList::readResource(path);
    if (plist.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap job = plist.toMap();
    if (!job.contains(QStringLiteral("Label")))
        return;
    if (runningProcessesOf(job.value(QStringLiteral("Label")).toString()).isEmpty())
        return;
    if (!QFileInfo::exists(path))
        return;
    GeneralUtility::unloadPlist(path);
    GeneralUtility::loadPlist(path);
}
