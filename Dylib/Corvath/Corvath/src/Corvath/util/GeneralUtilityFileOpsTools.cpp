// The file operations that run tools: modes, archives, thinning, launchd jobs,
// the helper's listing and the task runner.
#include "Corvath/util/GeneralUtilityFileOps.h"

#include "Corvath/util/GeneralUtilityFileOpsSupport.h"
#include "Corvath/util/GeneralUtilityHelper.h"

#include "Corvath/mac_file/arch_info.h"
#include "Corvath/mac_file/utility/utility.h"

#include "Platform/Tool.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

using namespace fileops;

namespace {

using Helper = GeneralUtilityHelper;

QString key(const char* k) { return QLatin1String(k); }

bool onlyOf(const QString& text, QLatin1String allowed)
{
    for (const QChar c : text) {
        if (!QString(allowed).contains(c))
            return false;
    }
    return true;
}

// chmod -R <mode> <path> as the user, else through the helper (command 16).
bool chmodTree(const QString& path, const QString& mode)
{
    const QString p = absoluteOf(path);
    if (p.isEmpty() || !isAllowed(p, Follow))
        return false;
    const QString tool = Platform::findTool(QStringLiteral("chmod"));
    if (tool.isEmpty())
        return false;
    const QStringList args { QStringLiteral("-R"), mode, p };
    if (GeneralUtilityFileOps::runTask(tool, args, {}, nullptr))
        return true;
    const QString cmd = Helper::helperArguments(args);
    if (cmd.isNull() || !isAllowed(p, Follow))
        return false;
    return helperFlag(
        { { key("command"), qlonglong(Helper::HelperRunTool) }, { key("launch"), tool }, { key("cmd"), cmd } });
}

// ---- archives ---------------------------------------------------------------

QStringList steps(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return name.split(separators, Qt::SkipEmptyParts);
}

// A member name that would land outside the folder: absolute, or with a ".." step.
bool nameLeadsOut(const QString& name)
{
    return name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || steps(name).contains(QStringLiteral(".."));
}

QString memberKey(const QString& name)
{
    QStringList s = steps(name);
    s.removeAll(QStringLiteral("."));
    return s.join(QLatin1Char('/'));
}

// Where a link member leads, walked from its own folder in the archive. A ".."
// that steps back over another link is not followed by name: refused too.
bool linkLeadsOut(const QString& member, const QString& target, const QSet<QString>& links)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1Char('\\')))
        return true;
    QStringList at = memberKey(member).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!at.isEmpty())
        at.removeLast();
    for (const QString& step : steps(target)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            if (at.isEmpty() || links.contains(at.join(QLatin1Char('/'))))
                return true;
            at.removeLast();
            continue;
        }
        at.append(step);
    }
    return false;
}

QStringList lines(const QByteArray& out)
{
    QStringList l = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

struct Link {
    QString name, target;
    bool hard = false;
};

bool membersStayInside(const QStringList& names, const QList<Link>& found)
{
    QSet<QString> links;
    for (const QString& n : names) {
        if (nameLeadsOut(n))
            return false;
    }
    for (const Link& l : found)
        links.insert(memberKey(l.name));
    for (const Link& l : found) {
        if (l.hard ? nameLeadsOut(l.target) || l.target.isEmpty() : linkLeadsOut(l.name, l.target, links))
            return false;
    }
    return true;
}

bool tarStaysInside(const QString& archive)
{
    // tar tells the compression itself when reading.
    const auto names = Platform::runTool(QStringLiteral("tar"), { QStringLiteral("-tf"), archive });
    const auto verbose = Platform::runTool(QStringLiteral("tar"), { QStringLiteral("-tvf"), archive });
    if (!names.ok() || !verbose.ok())
        return false;
    const QStringList n = lines(names.out), v = lines(verbose.out);
    if (n.size() != v.size())
        return false;
    QList<Link> found;
    for (qsizetype i = 0; i < n.size(); ++i) {
        const QChar type = v[i].isEmpty() ? QChar() : v[i].front();
        if (type != QLatin1Char('l') && type != QLatin1Char('h'))
            continue;
        const bool hard = type == QLatin1Char('h');
        const QString marker = QLatin1Char(' ') + n[i] + (hard ? QStringLiteral(" link to ") : QStringLiteral(" -> "));
        const qsizetype at = v[i].indexOf(marker);
        if (at < 0)
            return false;
        found.append({ n[i], v[i].mid(at + marker.size()), hard });
    }
    return membersStayInside(n, found);
}

bool zipStaysInside(const QString& archive)
{
    const QString unzip = QStringLiteral("unzip");
    const auto names = Platform::runTool(unzip, { QStringLiteral("-Z1"), archive });
    const auto listing = Platform::runTool(unzip, { QStringLiteral("-Z"), archive });
    if (!names.ok() || !listing.ok())
        return false;
    const QStringList n = lines(names.out), l = lines(listing.out);
    // The listing: two heading lines, one line per member, one line of totals.
    if (l.size() < n.size() + 2)
        return false;
    QList<Link> found;
    for (qsizetype i = 0; i < n.size(); ++i) {
        const QString& line = l[i + 2];
        if (!line.endsWith(QLatin1Char(' ') + n[i]))
            return false;
        if (!line.startsWith(QLatin1Char('l')))
            continue;
        // unzip takes member names as patterns: a link's name must match only itself.
        if (n[i].contains(QRegularExpression(QStringLiteral("[*?\\[\\]\\\\]"))))
            return false;
        const auto target = Platform::runTool(unzip, { QStringLiteral("-p"), archive, n[i] });
        if (!target.ok())
            return false;
        found.append({ n[i], QString::fromUtf8(target.out), false });
    }
    return membersStayInside(n, found);
}

// The folder to extract into, made when missing (a file in its place is removed).
bool prepareFolder(const QString& folder)
{
    if (isFolder(folder))
        return true;
    if (presence(folder) != Presence::Gone && !GeneralUtilityFileOps::remove(folder))
        return false;
    return GeneralUtilityFileOps::mkdir(folder, true) == folder;
}

// Steps shared by both extractions: the archive, the folder, the members.
bool readyToExtract(const QString& a, const QString& folder, bool zip)
{
    // The archive itself is no folder: "preparing" it would remove it.
    if (folder.isEmpty() || !isAllowed(folder, Item) || physicalPath(folder, false) == physicalPath(a, false))
        return false;
    if (!(zip ? zipStaysInside(a) : tarStaysInside(a))) {
        qWarning("Refused to extract %s: a member would land outside the folder.", qPrintable(a));
        return false;
    }
    return prepareFolder(folder);
}

} // namespace

bool GeneralUtilityFileOps::chmode(const QString& path, const QString& user, const QString& group, const QString& other)
{
    for (const QString& part : { user, group, other }) {
        if (part.size() > 12 || !onlyOf(part, QLatin1String("rwxXstugo")))
            return false;
    }
    return chmodTree(path, QStringLiteral("u=") + user + QStringLiteral(",g=") + group + QStringLiteral(",o=") + other);
}

bool GeneralUtilityFileOps::chmod(const QString& path, const QString& flags)
{
    // Only mode text: anything else could reach chmod as an option.
    if (flags.isEmpty() || !onlyOf(flags, QLatin1String("01234567ugoarwxXst+-=,")))
        return false;
    const QString p = absoluteOf(path);
    if (p.isEmpty() || !mayExist(p))
        return false;
    return chmodTree(p, flags);
}

bool GeneralUtilityFileOps::unpark(const QString& archive, const QString& ofType, const QString& toFolder)
{
    static const QStringList kinds { QStringLiteral("zip"), QStringLiteral("tar"), QStringLiteral("tar.gz"),
        QStringLiteral("tar.bz2"), QStringLiteral("tar.Z"), QStringLiteral("tar.xz") };
    const QString a = absoluteOf(archive);
    // The type is checked before the folder is touched: an unknown one changes nothing.
    if (a.isEmpty() || !exists(a) || !kinds.contains(ofType))
        return false;
    const QString folder = toFolder.isEmpty() ? parentOf(a) : absoluteOf(toFolder);
    if (!readyToExtract(a, folder, ofType == QLatin1String("zip")))
        return false;
    // As the user only: never as root.
    return unpack(QFile::encodeName(a).constData(), ofType.toUtf8().constData(), QFile::encodeName(folder).constData())
        == 1;
}

bool GeneralUtilityFileOps::unpark(
    const QString& archive, const QString& withRelativePath, const QString& withParmas, const QString& toFolder)
{
    // Only extraction switches: no option that takes a program, a file or absolute names.
    static const QRegularExpression params(QStringLiteral("^-[xvzjJZfpok]*x[xvzjJZfpok]*$"));
    const QString a = absoluteOf(archive);
    if (a.isEmpty() || !exists(a) || !params.match(withParmas).hasMatch() || !withParmas.contains(QLatin1Char('f')))
        return false;
    if (!withRelativePath.isEmpty()
        && (withRelativePath.startsWith(QLatin1Char('-')) || nameLeadsOut(withRelativePath)))
        return false;
    const QString folder = toFolder.isEmpty() ? parentOf(a) : absoluteOf(toFolder);
    if (!readyToExtract(a, folder, false))
        return false;
    // "-C folder" first: tar works in the folder as its current directory.
    QStringList args { QStringLiteral("-C"), folder, withParmas, a };
    if (!withRelativePath.isEmpty())
        args << withRelativePath;
    Platform::runTool(QStringLiteral("tar"), args);
    return true;
}

bool GeneralUtilityFileOps::thinBinary(const QString& file, const QString& toPlatform, const QString& withLipo)
{
    static const QRegularExpression arch(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString f = absoluteOf(file);
    const QString lipo = withLipo.isEmpty() ? QString() : Platform::findTool(withLipo);
    if (f.isEmpty() || !exists(f) || lipo.isEmpty() || !arch.match(toPlatform).hasMatch() || !isAllowed(f, Follow))
        return false;
    const QStringList args { f, QStringLiteral("-thin"), toPlatform, QStringLiteral("-output"), f };
    const QString shared = Platform::findTool(mac_file_detail::lipo_program());
    const bool thinned
        = !shared.isEmpty() && QFileInfo(shared).canonicalFilePath() == QFileInfo(lipo).canonicalFilePath()
        ? thin_binary_with_path(QFile::encodeName(f).constData(), toPlatform.toUtf8().constData()) == 1
        : runTask(lipo, args, {}, nullptr);
    if (thinned)
        return true;
    const QString cmd = Helper::helperArguments(args);
    if (cmd.isNull() || !isAllowed(f, Follow))
        return false;
    return helperFlag(
        { { key("command"), qlonglong(Helper::HelperRunTool) }, { key("launch"), lipo }, { key("cmd"), cmd } });
}

static bool jobRequest(const QString& path, qlonglong command)
{
    const QString p = absoluteOf(path);
    if (p.isEmpty() || !exists(p) || !isAllowed(p, Follow))
        return false;
    return helperFlag(request(command, p));
}

bool GeneralUtilityFileOps::loadPlist(const QString& path) { return jobRequest(path, Helper::HelperLoadJob); }

bool GeneralUtilityFileOps::unloadPlist(const QString& path) { return jobRequest(path, Helper::HelperUnloadJob); }

QVariantMap GeneralUtilityFileOps::ls(const QString& folder, bool calSize, bool hasSubPath)
{
    QVariantMap listing;
    QVariantMap r = request(Helper::HelperList, absoluteOf(folder));
    r.insert(key("hasSubPath"), hasSubPath);
    r.insert(key("size"), calSize);
    if (!Helper::helperRequestIsSafe(r) || !Helper::checkHelperConnect())
        return listing;
    Helper::sendMessage(r, [&listing](bool, const QString& object) {
        const QJsonDocument doc = QJsonDocument::fromJson(object.toUtf8());
        if (!doc.isObject())
            return;
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // Sizes only: the caller adds them up.
            if (it.value().isDouble())
                listing.insert(it.key(), qlonglong(it.value().toDouble()));
        }
    });
    return listing;
}

bool GeneralUtilityFileOps::runTask(
    const QString& tool, const QStringList& arguments, const QStringList& filters, QByteArray* withOutput)
{
    if (tool.isEmpty())
        return false;
    const Platform::ToolResult run = Platform::runTool(tool, arguments);
    if (filters.isEmpty()) {
        if (!run.ok())
            return false;
        if (withOutput)
            *withOutput = run.out;
        return true;
    }
    // The tool's own status is not looked at: grep's says whether a line matched.
    const Platform::ToolResult grep = Platform::runTool(QStringLiteral("grep"), filters, -1, run.out);
    if (!grep.ok())
        return false;
    if (withOutput)
        *withOutput = grep.out;
    return true;
}
