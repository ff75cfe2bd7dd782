// The file operations that run tools: modes, archives, thinning, launchd jobs,
// the helper's listing and the task runner.
#include "Corvath/util/GeneralUtilityFileOps.h"

#include "Corvath/util/ArchiveMembers.h"
#include "Corvath/util/DescriptorWalk.h"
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fileops;

namespace {

using Helper = GeneralUtilityHelper;

// A large archive may take a while, but nothing may block for ever.
constexpr int ExtractLimitMs = 10 * 60 * 1000;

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
    // The system's own chmod, never whatever PATH offers first.
    const QString tool = QStringLiteral("/bin/chmod");
    const QStringList args { QStringLiteral("-R"), mode, p };
    if (GeneralUtilityFileOps::runTask(tool, args, {}, nullptr))
        return true;
    const QString cmd = Helper::helperArguments(args);
    // The tool goes through the whole tree as root, following a link at its name.
    if (cmd.isNull() || !isAllowed(p, Follow)
        || !DescriptorWalk::onlyRootCanChange(p, DescriptorWalk::Inside | DescriptorWalk::NotALink))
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

bool membersStayInside(const QList<ArchiveMembers::Member>& members)
{
    QSet<QString> links;
    for (const auto& m : members) {
        // Devices and pipes are nothing an archive for us holds.
        if (nameLeadsOut(m.name) || m.kind == ArchiveMembers::Member::Special)
            return false;
        if (m.kind == ArchiveMembers::Member::Link)
            links.insert(memberKey(m.name));
    }
    for (const auto& m : members) {
        if (m.kind == ArchiveMembers::Member::HardLink && (m.target.isEmpty() || nameLeadsOut(m.target)))
            return false;
        if (m.kind == ArchiveMembers::Member::Link && linkLeadsOut(m.name, m.target, links))
            return false;
    }
    return true;
}

// An open file or folder as a path any process of this user can open.
QString pathOfOpen(int fd) { return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fd); }

// An archive opened once: a regular file (a pipe would block the reader for
// ever), read and extracted through the same open file.
class OpenArchive {
public:
    explicit OpenArchive(const QString& path)
    {
        // Looked at before it is opened, so a pipe never meets a reader; should
        // one be put in its place meanwhile, the open does not wait for a writer.
        const QByteArray native = QFile::encodeName(path);
        struct stat st { };
        if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return;
        m_fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenArchive()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The same file for a tool, whatever takes its name meanwhile.
    QString path() const { return pathOfOpen(m_fd); }

private:
    int m_fd = -1;
};

bool staysInside(const OpenArchive& a, bool zip)
{
    QList<ArchiveMembers::Member> members;
    const bool read = zip ? ArchiveMembers::readZip(a.fd(), &members) : ArchiveMembers::readTarFile(a.fd(), &members);
    return read && membersStayInside(members);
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

// A folder that is a link, or that really lies outside the Mac tree, would
// take the members somewhere nobody chose.
bool extractsInside(const QString& folder)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        qWarning("Refused to extract into %s: a link.", qPrintable(folder));
        return false;
    }
    return isAllowed(folder, Item | Follow);
}

// Steps shared by both extractions: the archive, the folder, the members.
// The folder is then held open and handed to the tool as that open folder, so
// nothing put in its place afterwards receives the members.
bool readyToExtract(
    const QString& a, const OpenArchive& archive, const QString& folder, bool zip, DescriptorWalk::Folder* into)
{
    // The archive itself is no folder: "preparing" it would remove it.
    if (!archive.isOpen() || folder.isEmpty() || !extractsInside(folder)
        || physicalPath(folder, false) == physicalPath(a, false))
        return false;
    if (!staysInside(archive, zip)) {
        qWarning("Refused to extract %s: a member would land outside the folder.", qPrintable(a));
        return false;
    }
    if (!prepareFolder(folder) || !extractsInside(folder))
        return false;
    *into = DescriptorWalk::Folder(
        ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return into->isOpen() && isAllowedLocation(DescriptorWalk::locationOf(into->fd()), Item);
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
    const OpenArchive open(a);
    DescriptorWalk::Folder into;
    if (!readyToExtract(a, open, folder, ofType == QLatin1String("zip"), &into))
        return false;
    // As the user only: never as root. The tool reads the very file that was
    // checked, into the very folder that was checked.
    return unpack(QFile::encodeName(open.path()).constData(), ofType.toUtf8().constData(),
               QFile::encodeName(pathOfOpen(into.fd())).constData())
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
    const OpenArchive open(a);
    DescriptorWalk::Folder into;
    if (!readyToExtract(a, open, folder, false, &into))
        return false;
    // "-C folder" first: tar works in the folder as its current directory.
    QStringList args { QStringLiteral("-C"), pathOfOpen(into.fd()), withParmas, open.path() };
    if (!withRelativePath.isEmpty())
        args << QStringLiteral("--") << withRelativePath;
    Platform::runTool(QStringLiteral("tar"), args, ExtractLimitMs);
    return true;
}

bool GeneralUtilityFileOps::archiveStaysInside(const QString& archive, bool zip)
{
    const OpenArchive open(absoluteOf(archive));
    return open.isOpen() && staysInside(open, zip);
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
    // The tool rewrites the file as root.
    if (cmd.isNull() || !isAllowed(f, Follow) || !DescriptorWalk::onlyRootCanChange(f, DescriptorWalk::NotALink))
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
    if (!Helper::helperRequestIsSafe(r) || !Helper::checkHelperConnect()
        || !DescriptorWalk::onlyRootCanChange(r.value(key("path")).toString(), DescriptorWalk::NotALink))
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
