/*
 * Turns path text into real locations, decides whether an operation may touch them, and removes,
 * copies and moves entries through folders held open by descriptor. Text goes through absoluteOf,
 * then physicalPath resolves the links, and the permission checks compare the result with the real
 * Mac root and home. These two places come from the innermost RealPlaces living on the thread, or
 * are worked out anew for each check. Copying and moving fall back on removal to undo or finish
 * their work. Requests to the privileged helper pass mayAsk first, and a refusal comes back as
 * false or a null string.
 */
#include "Corvath/util/GeneralUtilityFileOpsSupport.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtilityHelper.h"

#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileops {

// The bytes live in a temporary: a pointer from constData() is good only within the same full
// expression, so keep the array when the pointer is needed longer.
static QByteArray native(const QString& p) { return QFile::encodeName(p); }

Presence presence(const QString& path)
{
    if (path.isEmpty())
        return Presence::Gone;
    struct stat st { };
    if (::lstat(native(path).constData(), &st) == 0)
        return Presence::Present;
    // ENOTDIR means a step on the way is not a folder, so nothing can lie below it. Other errors,
    // such as EACCES, prove nothing and must not pass for a finished removal.
    return errno == ENOENT || errno == ENOTDIR ? Presence::Gone : Presence::Unknown;
}

bool isFolder(const QString& path)
{
    struct stat st { };
    return !path.isEmpty() && ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const QString& path)
{
    struct stat st { };
    return !path.isEmpty() && ::stat(native(path).constData(), &st) == 0;
}

bool mayExist(const QString& path)
{
    struct stat st { };
    // errno is read only when stat has just failed, thanks to the order of the two sides of ||.
    return !path.isEmpty() && (::stat(native(path).constData(), &st) == 0 || errno == EACCES);
}

QString absoluteOf(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return QString();
    // Only the front and the end of the text are adjusted: "docs/x/" in "/home/u" gives
    // "/home/u/docs/x", while "." and ".." steps inside stay for later checks to see.
    QString abs = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    // "link/" would name what the link leads to, not the link.
    while (abs.size() > 1 && abs.endsWith(QLatin1Char('/')))
        abs.chop(1);
    return abs;
}

QString parentOf(const QString& absolute)
{
    // "/a/b" has its last slash at 2 and gives "/a"; "/a" has it at 0 and gives "/", as does text
    // with no slash at all. The parent of "/" is "/" again, so loops that climb need their own
    // stop.
    const qsizetype cut = absolute.lastIndexOf(QLatin1Char('/'));
    return cut <= 0 ? QStringLiteral("/") : absolute.left(cut);
}

// Empty for "/"; text without a slash comes back whole, since -1 + 1 starts at 0.
QString nameOf(const QString& absolute) { return absolute.mid(absolute.lastIndexOf(QLatin1Char('/')) + 1); }

static QString canonicalOrClean(const QString& p)
{
    // canonicalFilePath is empty for a path that does not exist; the text is then only tidied,
    // with no link resolved.
    const QString c = QFileInfo(p).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(p) : c;
}

static bool isUnder(const QString& path, const QString& base)
{
    // "/" already ends in the slash that the general test looks for just after the base, so it
    // needs a case of its own.
    if (base == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The character after the base must be a slash: "/a/bc" starts with "/a/b" but has "c" at
    // index 4, so it is not under it. A path counts as under itself.
    return path.startsWith(base) && (path.size() == base.size() || path.at(base.size()) == QLatin1Char('/'));
}

// Resolves the longest leading part that realpath accepts and puts the remaining steps back by
// name. With "/l" linking to "/r" and "new" missing, "/l/new/f" without follow strips "f", then
// "new", resolves "/l" and gives "/r/new/f". Null means the location could not be told.
QString physicalPath(const QString& absolute, bool follow)
{
    if (absolute.isEmpty() || !absolute.startsWith(QLatin1Char('/')))
        return QString();
    QString head = absolute;
    QStringList tail;
    auto strip = [&]() {
        tail.prepend(nameOf(head));
        head = parentOf(head);
    };
    // Taking the last step off first keeps realpath from following a link there; only its folder
    // is resolved.
    if (!follow && head != QLatin1String("/"))
        strip();
    for (;;) {
        char buf[PATH_MAX];
        if (::realpath(native(head).constData(), buf)) {
            QString r = QFile::decodeName(buf);
            for (const QString& step : std::as_const(tail)) {
                // Behind a step that could not be resolved, nobody can tell where ".." leads, so
                // no location is given.
                if (step == QLatin1String(".."))
                    return QString();
                if (step.isEmpty() || step == QLatin1String("."))
                    continue;
                if (!r.endsWith(QLatin1Char('/')))
                    r += QLatin1Char('/');
                r += step;
            }
            return r;
        }
        // A folder we may not look into: its entry is taken by name.
        const bool cannotLook = errno == EACCES && follow && tail.isEmpty();
        if (!cannotLook && errno != ENOENT && errno != ENOTDIR)
            return QString();
        // Stripping "/" would yield "/" again and the loop would never end.
        if (head == QLatin1String("/"))
            return QString();
        strip();
    }
}

bool walkRoute(const QString& absolute, QString* anchor, QString* walked)
{
    // cleanPath below drops ".." together with the step before it by text alone; if that step were
    // a link, the result would name another place. The outputs are left untouched here.
    if (absolute.isEmpty() || nameOf(absolute) == QLatin1String("..") || absolute.contains(QLatin1String("/../")))
        return false;
    const QString clean = QDir::cleanPath(absolute);
    *anchor = DescriptorWalk::anchorOf(clean);
    if (!anchor->isNull()) {
        *walked = clean;
        return true;
    }
    *anchor = QStringLiteral("/");
    *walked = physicalPath(clean, false);
    return !walked->isEmpty();
}

bool isWithin(const QString& inner, const QString& outer)
{
    // Neither last step is followed, so a link counts as lying where the link itself is. An
    // unresolved side gives false, which therefore does not prove that the two are apart.
    const QString i = physicalPath(inner, false), o = physicalPath(outer, false);
    return !i.isEmpty() && !o.isEmpty() && isUnder(i, o);
}

namespace {
// Asked for every item of a clean: the library is loaded at start, so its
// thread's copy is reached directly, not through __tls_get_addr.
thread_local const RealPlaces* t_places __attribute__((tls_model("initial-exec"))) = nullptr;
}

// Objects nest like a stack on one thread: each remembers the one before it and its destructor
// puts that back. They must end in reverse order on the thread that made them, or t_places would
// point to a dead object.
RealPlaces::RealPlaces()
    : root(canonicalOrClean(Platform::macRoot()))
    , home(canonicalOrClean(Platform::homeDirectory()))
    , rootIsSystem(Platform::rootIsSystem())
    , m_previous(t_places)
{
    t_places = this;
}

RealPlaces::~RealPlaces() { t_places = m_previous; }

const RealPlaces* RealPlaces::current() { return t_places; }

static QString realRoot() { return t_places ? t_places->root : canonicalOrClean(Platform::macRoot()); }

static QString realHome() { return t_places ? t_places->home : canonicalOrClean(Platform::homeDirectory()); }

static bool rootIsSystem() { return t_places ? t_places->rootIsSystem : Platform::rootIsSystem(); }

// Destroying the root or the home, or a folder holding either, is never wanted.
static bool destroysRootOrHome(const QString& phys, const QString& root, const QString& home)
{
    // The arguments are turned round on purpose: the question is whether the root or home lies
    // under phys. With the home at "/home/u", both "/home/u" and "/home" are refused, "/home/u/x"
    // is not.
    return phys == QLatin1String("/") || isUnder(root, phys) || isUnder(home, phys);
}

bool isAllowed(const QString& absolute, int checks)
{
    auto refuse = [&absolute]() {
        qWarning("Refused to touch %s: outside the Mac tree or not a single item.", qPrintable(absolute));
        return false;
    };
    if (absolute.isEmpty())
        return false;
    const QString name = nameOf(absolute);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return refuse();
    // With Follow the checks below judge what a link leads to, without it the link's own place;
    // the flag must match what the operation does.
    const QString phys = physicalPath(absolute, checks & Follow);
    if (phys.isEmpty())
        return refuse();
    const QString root = realRoot();
    const QString home = realHome();
    // This holds for every kind of root, so it stands before the test that a system root skips.
    if ((checks & Destroy) && destroysRootOrHome(phys, root, home))
        return refuse();
    // Both the text as given and the resolved location must pass: a path inside the tree by text
    // may lead out through a link.
    if (!Platform::rootIsSystem()
        && (!Platform::isInsideMacTree(absolute) || !(isUnder(phys, root) || isUnder(phys, home))))
        return refuse();
    return true;
}

bool isAllowedLocation(const QString& physical, int checks)
{
    if (physical.isEmpty() || !physical.startsWith(QLatin1Char('/')))
        return false;
    const QString root = realRoot();
    const QString home = realHome();
    // Nothing is resolved here: the caller must pass a location already free of links, otherwise
    // the comparison by text means nothing.
    const bool ok = !((checks & Destroy) && destroysRootOrHome(physical, root, home))
        && (rootIsSystem() || isUnder(physical, root) || isUnder(physical, home));
    if (!ok)
        qWarning("Refused to touch %s: outside the Mac tree or not a single item.", qPrintable(physical));
    return ok;
}

bool allowsAnyEntry(const QString& physical, int checks)
{
    if (physical.isEmpty() || !physical.startsWith(QLatin1Char('/')))
        return false;
    const QString root = realRoot();
    const QString home = realHome();
    // An entry holds the root or the home only where one lies deeper than the folder.
    const qsizetype prefix = physical == QLatin1String("/") ? 1 : physical.size() + 1;
    // For "/home" the prefix is 6, and "/home/u" is longer with a slash at index 5, so it lies
    // deeper. The folder itself does not count: entries inside the home may go, the home may not.
    const auto deeper = [&](const QString& place) {
        return place.size() > prefix && place.startsWith(physical) && place.at(prefix - 1) == QLatin1Char('/');
    };
    // One entry would hold the root or home, so no single answer fits all entries; the caller has
    // to ask isAllowedLocation for each.
    if ((checks & Destroy) && (deeper(root) || deeper(home)))
        return false;
    return rootIsSystem() || isUnder(physical, root) || isUnder(physical, home);
}

// ---- removing -------------------------------------------------------------

bool removeTree(const QString& absolute)
{
    QString anchor, walked;
    // Without a route nothing is removed. Success is then claimed only if the entry is already
    // gone and its text cannot stand for other bytes on disk.
    if (!walkRoute(absolute, &anchor, &walked))
        return presence(absolute) == Presence::Gone && !DescriptorWalk::mayStandForOtherBytes(absolute);
    const auto done = DescriptorWalk::removeBelow(anchor, walked);
    // Looked up once more after the walk, so an entry that is back, or cannot be looked at, counts
    // as failure.
    return done == DescriptorWalk::Outcome::Done && presence(absolute) == Presence::Gone;
}

// ---- copying --------------------------------------------------------------

static void copyTimes(int dirFd, const char* name, const struct stat& st)
{
    // Access time first, then modification time, as utimensat expects. The result is ignored: a
    // copy with other times still counts as a copy.
    const timespec times[2] = { st.st_atim, st.st_mtim };
    ::utimensat(dirFd, name, times, AT_SYMLINK_NOFOLLOW);
}

static bool copyFileData(int in, int out)
{
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take less than offered: of 65536 bytes read, a first write of 40000 leaves
        // 25536 for the next round.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes would make no progress and loop for ever, so it counts as
            // failure.
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

// Both sides relative to open folders, never through a link: a folder swapped
// for a link meanwhile is neither read from nor written into.
// made: the target entry was created here (so it may be taken away again).
static bool copyEntry(int sDir, const char* s, int dDir, const char* d, bool& made)
{
    made = false;
    struct stat st { };
    if (::fstatat(sDir, s, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // For example 04755 becomes 0755; the sticky bit is kept.
    const mode_t mode = st.st_mode & 01777; // no set-user or set-group bits on a copy
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(qsizetype(st.st_size) + 1, '\0');
        const ssize_t n = ::readlinkat(sDir, s, target.data(), size_t(target.size()));
        // The buffer has one byte more than the size lstat gave. Filling it means the link is
        // longer than reported and the text may be cut short.
        if (n < 0 || n >= target.size())
            return false;
        target.truncate(n);
        if (::symlinkat(target.constData(), dDir, d) != 0)
            return false;
        made = true;
        copyTimes(dDir, d, st);
        return true;
    }
    if (S_ISREG(st.st_mode)) {
        const int in = ::openat(sDir, s, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0)
            return false;
        // O_EXCL makes an existing target fail instead of being overwritten. With 0600 nobody else
        // can open the half-written copy; the real mode follows once the data is in.
        const int out = ::openat(dDir, d, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            ::close(in);
            return false;
        }
        made = true;
        bool ok = copyFileData(in, out) && ::fchmod(out, mode) == 0;
        ::close(in);
        // close can report a write error that came late, so it counts too. It stands first so that
        // the descriptor is closed even when ok is already false; the times are set afterwards,
        // since writing changes them.
        ok = ::close(out) == 0 && ok;
        copyTimes(dDir, d, st);
        return ok;
    }
    if (S_ISDIR(st.st_mode)) {
        // The folder starts as 0700 so that children can be created even when the source's mode,
        // say 0555, forbids writing.
        if (::mkdirat(dDir, d, 0700) != 0)
            return false;
        made = true;
        const int in = ::openat(sDir, s, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int out = ::openat(dDir, d, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // On success the stream owns the descriptor and closedir closes it; on failure it still
        // has to be closed by itself.
        DIR* dir = in >= 0 ? ::fdopendir(in) : nullptr;
        if (!dir || out < 0) {
            if (dir)
                ::closedir(dir);
            else if (in >= 0)
                ::close(in);
            if (out >= 0)
                ::close(out);
            return false;
        }
        // The names are read in full before any child is copied. Each level keeps two descriptors
        // open while it descends, so a deep tree needs many.
        std::vector<QByteArray> names;
        while (const dirent* e = ::readdir(dir)) {
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        }
        bool ok = true;
        for (const QByteArray& n : names) {
            bool childMade = false;
            // The call stands before && so that one failed child does not keep its siblings from
            // being copied. childMade goes unused: undoing removes the outermost entry with all
            // below it.
            ok = copyEntry(::dirfd(dir), n.constData(), out, n.constData(), childMade) && ok;
        }
        ::closedir(dir);
        // Mode and times come after the children: a read-only mode would block creating them, and
        // each new entry changes the folder's modification time.
        ok = ::fchmod(out, mode) == 0 && ok;
        const timespec times[2] = { st.st_atim, st.st_mtim };
        ::futimens(out, times);
        ::close(out);
        return ok;
    }
    return false; // devices, pipes and sockets are not copied
}

bool copyTree(const QString& source, const QString& target)
{
    // A copy into the source itself would never end.
    if (isWithin(target, source))
        return false;
    const QString from = physicalPath(source, false), to = physicalPath(target, false);
    QByteArray s, d;
    const DescriptorWalk::Folder sDir = DescriptorWalk::parentBelow(QStringLiteral("/"), from, &s);
    const DescriptorWalk::Folder dDir = DescriptorWalk::parentBelow(QStringLiteral("/"), to, &d);
    if (!sDir.isOpen() || !dDir.isOpen())
        return false;
    // Where the copy really lands must be ours to write.
    const QString at = DescriptorWalk::locationOf(dDir.fd());
    // The location is asked of the open folder, not of the path text, which may name something
    // else by now. For "/" the text is emptied so that the result is "/name", not "//name".
    if (!isAllowedLocation((at == QLatin1String("/") ? QString() : at) + QLatin1Char('/') + QFile::decodeName(d), Item))
        return false;
    return copyBetween(sDir.fd(), s, dDir.fd(), d);
}

bool copyBetween(int sDir, const QByteArray& s, int dDir, const QByteArray& d)
{
    bool made = false;
    if (copyEntry(sDir, s.constData(), dDir, d.constData(), made))
        return true;
    // Only what this call created is taken away. When the target existed beforehand, made is still
    // false and that entry stays as it was.
    if (made) {
        const Platform::WalkContext::Unstoppable undoing;
        DescriptorWalk::removeEntry(dDir, d);
    }
    return false;
}

bool moveItem(const QString& source, const QString& target)
{
    const QByteArray s = native(source);
    const QString from = physicalPath(source, false), to = physicalPath(target, false);
    if (from.isEmpty() || to.isEmpty())
        return false;
    const auto done = DescriptorWalk::renameBelow(QStringLiteral("/"), from, QStringLiteral("/"), to);
    if (done == DescriptorWalk::Outcome::Done)
        return true;
    // Only a rename across file systems goes on to copying. errno still belongs to renameBelow, so
    // no other call may come between the two.
    if (done == DescriptorWalk::Outcome::Refused || errno != EXDEV)
        return false;
    struct stat st { };
    // Noted before the removal, which may leave nothing to look at.
    const bool folder = ::lstat(s.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!copyTree(source, target))
        return false;
    // With the copy made, the move is finished whatever a stop asks.
    const Platform::WalkContext::Unstoppable finishing;
    // For a folder, true therefore means that the target is complete, not that the source has
    // vanished.
    if (removeTree(source) || presence(source) == Presence::Gone)
        return true;
    // A file that could not be removed is still whole: undo the copy. A folder
    // may be partly gone, so its copy is the only whole one and stays.
    if (!folder) {
        removeTree(target);
        return false;
    }
    return true;
}

// ---- the privileged fall-back ---------------------------------------------

// What must hold of the entries a request names beyond the way to them.
static int rootChecksFor(const QVariantMap& request, Seen seen)
{
    switch (request.value(QStringLiteral("command")).toLongLong()) {
    case GeneralUtilityHelper::HelperRemove:
    case GeneralUtilityHelper::HelperMove:
    case GeneralUtilityHelper::HelperCopy:
        // Acts on the entry whole, never through a link at its name.
        return seen == Seen::Inside ? DescriptorWalk::WayOnly : DescriptorWalk::Inside;
    default:
        return DescriptorWalk::NotALink;
    }
}

static bool mayAsk(const QVariantMap& request, Seen seen = Seen::Nothing)
{
    if (!GeneralUtilityHelper::helperRequestIsSafe(request)) {
        qWarning("Refused an unsafe request to the privileged helper.");
        return false;
    }
    if (!GeneralUtilityHelper::checkHelperConnect())
        return false;
    // Last, as close to the request as may be: the helper acts on what the path names then.
    for (const char* key : { "path", "topath" }) {
        const QString path = request.value(QLatin1String(key)).toString();
        // A key missing from the request gives a null string and is skipped; an empty but non-null
        // path is still checked.
        if (!path.isNull() && !DescriptorWalk::onlyRootCanChange(path, rootChecksFor(request, seen))) {
            qWarning("Left %s as it is: someone other than root may change what it names.", qPrintable(path));
            return false;
        }
    }
    return true;
}

bool helperFlag(const QVariantMap& request, Seen seen)
{
    if (!mayAsk(request, seen))
        return false;
    bool answer = false;
    // The callback writes into a local variable, so it must have run before sendMessage returns.
    // If it is not called, the answer stays false.
    GeneralUtilityHelper::sendMessage(request, [&answer](bool result, const QString&) { answer = result; });
    return answer;
}

QString helperPath(const QVariantMap& request)
{
    // No Seen is passed, so the strictest check for the command applies. A null result can mean a
    // refusal as well as a "no" from the helper.
    if (!mayAsk(request))
        return QString();
    QString answer;
    GeneralUtilityHelper::sendMessage(
        request, [&answer](bool result, const QString& object) { answer = result ? object : QString(); });
    return answer;
}

QVariantMap request(qlonglong command, const QString& path)
{
    // The command is stored as a qlonglong, the type rootChecksFor reads back; callers may insert
    // further keys before sending.
    return { { QStringLiteral("command"), command }, { QStringLiteral("path"), path } };
}

} // namespace fileops
