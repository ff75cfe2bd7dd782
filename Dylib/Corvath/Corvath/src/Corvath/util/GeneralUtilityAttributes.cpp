/*
 * Answers questions about files: their kind by extension, digests, attributes, sizes, entry counts
 * and whether a program is running, and also stores values in the user defaults. Attributes come
 * from two sources, the file system's own record and Platform::Metadata, and allAttributesOfFile
 * merges them. Sizes and recursive counts rest on the mac_file helpers, where an empty optional
 * means the walk gave no answer and 0 is a real result. The helper exists follows links while
 * commonAttributesOfFile does not, so a link can be treated differently from one method to the
 * next.
 */
#include "Corvath/util/GeneralUtilityAttributes.h"

#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/mac_file/utility/utility_detail.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtilityText.h"
#include "Corvath/util/SizeText.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/Metadata.h"
#include "Platform/Paths.h"
#include "Platform/RegularFile.h"
#include "Platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <span>

namespace {

// setCreatedDate writes this key and commonAttributesOfFile reads it back, so both must use the
// same one.
const QString kCreationKey = QStringLiteral("kMDItemContentCreationDate");

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The extension of the last path component, lower-cased; a leading dot is no extension.
QString lowerExtension(const QString& path)
{
    QString name = path;
    // Trailing slashes are cut first so that a folder path still yields its last name:
    // "/a/B.TAR.GZ/" gives "B.TAR.GZ" and then "gz". A path of only "/" is kept, as the loop stops
    // at one character.
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 or no dot at all gives no extension, so ".profile" has none; "name."
    // gives an empty one.
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

// The extensions of each kind, as the kind tests read them (lower case).
constexpr const char* kArchive[] = { "zip", "rar", "jar", "gz", "tar", "bz2", "exe", "com", "dmg", "iso", "ipa", "pkg",
    "pxl", "dog", "bin", "img", "tao", "dao", "cif", "cfd", "torrent", "z" };
constexpr const char* kPicture[] = { "png", "jpg", "jpeg", "icns", "tif", "pic", "gif", "bmp", "tiff", "pcx", "tga",
    "exif", "fpx", "svg", "psd", "cdr", "pcd", "dxf", "ufo", "eps", "raw", "ai" };
// "psd" is listed here and among the pictures, so both isTextFile and isPictureFile accept it.
constexpr const char* kText[]
    = { "rtf", "xml", "html", "htm", "doc", "css", "js", "eml", "vsd", "mdb", "ps", "dwg", "psd", "pdf", "pages", "ini",
          "jsp", "mf", "sql", "java", "bat", "properties", "class", "chm", "mxp", "docx", "wps", "xls", "xlsx", "ppt",
          "pptx", "hlp", "pst", "h", "c", "cpp", "py", "rb", "asm", "m", "mm", "vb", "sh", "in", "ac", "am", "txt",
          "odt", "inf", "dbx", "pwl", "json", "plist", "xib", "nib", "strings", "log", "dat", "pch", "xcscheme", "go" };
constexpr const char* kVideo[] = { "rmvb", "rm", "avi", "asf", "divx", "mpg", "mpeg", "mpe", "wmv", "mp4", "m4v", "mkv",
    "vob", "flv", "swf", "mov" };
constexpr const char* kAudio[]
    = { "mp3", "wav", "aif", "au", "wma", "mmf", "amr", "aac", "flac", "ram", "m4a", "m4r", "m4b", "mdi" };

// Judges the name alone and never touches the disk: a missing file or a folder called "x.zip"
// still counts as an archive. Only the last extension is compared, so "a.tar.gz" matches through
// "gz".
bool hasKind(const QString& path, std::span<const char* const> list)
{
    if (path.isEmpty())
        return false;
    const QString ext = lowerExtension(path);
    for (const char* e : list) {
        if (ext == QLatin1String(e))
            return true;
    }
    return false;
}

// Something exists at the path, links followed (a dangling link is nothing).
bool exists(const QString& path, struct stat* st = nullptr)
{
    struct stat s { };
    if (path.isEmpty() || ::stat(native(path).constData(), &s) != 0)
        return false;
    if (st)
        *st = s;
    return true;
}

// Keeps milliseconds and drops the finer part: 2 s and 345678901 ns become 2345 ms.
QDateTime timeOf(const struct timespec& ts)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, Qt::UTC);
}

QString typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return QStringLiteral("NSFileTypeRegular");
    if (S_ISDIR(mode))
        return QStringLiteral("NSFileTypeDirectory");
    if (S_ISLNK(mode))
        return QStringLiteral("NSFileTypeSymbolicLink");
    if (S_ISSOCK(mode))
        return QStringLiteral("NSFileTypeSocket");
    if (S_ISCHR(mode))
        return QStringLiteral("NSFileTypeCharacterSpecial");
    if (S_ISBLK(mode))
        return QStringLiteral("NSFileTypeBlockSpecial");
    // A named pipe also ends up here, as it has no type of its own in the list above.
    return QStringLiteral("NSFileTypeUnknown");
}

QString userName(uid_t uid)
{
    struct passwd pw { };
    struct passwd* res = nullptr;
    char buf[4096];
    // An id without an account, or a record too large for the buffer, gives a null name;
    // commonAttributesOfFile then leaves the name out. The reentrant call keeps the result in
    // local storage, so threads do not overwrite each other's.
    return getpwuid_r(uid, &pw, buf, sizeof buf, &res) == 0 && res ? QString::fromUtf8(pw.pw_name) : QString();
}

QString groupName(gid_t gid)
{
    struct group gr { };
    struct group* res = nullptr;
    char buf[4096];
    return getgrgid_r(gid, &gr, buf, sizeof buf, &res) == 0 && res ? QString::fromUtf8(gr.gr_name) : QString();
}

QString digestOf(const QString& path, QCryptographicHash::Algorithm algorithm)
{
    // A pipe or device in the file's place is refused: a digest never blocks on it.
    const int fd = Platform::UserFile::openDeciding(path);
    if (fd < 0)
        return QString();
    QFile f;
    // From a successful open on, the QFile owns the descriptor and closes it on every return. When
    // open fails the ownership has not passed, so the descriptor is closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QString();
    }
    QCryptographicHash h(algorithm);
    // Reads the file through to its end in pieces; a read error gives a null string rather than
    // the digest of a part.
    if (!h.addData(&f))
        return QString();
    return QString::fromLatin1(h.result().toHex());
}

// Catalog sizes: walked as removal goes; a file adds its data and resource forks.
std::optional<quint64> forkSize(const QByteArray& folder)
{
    // The tally is handed each file's bytes together with its stat record and decides what is
    // added at once. What it holds back is collected by takeSettled, which therefore has to come
    // after the walk.
    mac_file_detail::LinkTally links;
    long long sum = 0;
    const bool whole = mac_file_detail::walk_below(
        AT_FDCWD, folder.constData(), nullptr, [&](int dirfd, const char* name, const struct stat& st) {
            // Folders add nothing of their own; only the entries inside them count.
            if (S_ISDIR(st.st_mode))
                return;
            long long bytes = mac_file_detail::allocated_bytes(st);
            // The entry named through its open folder: no attribute call takes a folder descriptor.
            char entry[PATH_MAX];
            // A name that does not fit the buffer is cut by snprintf, which then returns the full
            // length; the fork is skipped rather than looked up under a wrong name, and the data
            // bytes still count.
            if (snprintf(entry, sizeof entry, "/proc/self/fd/%d/%s", dirfd, name) < int(sizeof entry)) {
                // With no buffer and size 0 the call returns the length of the attribute without
                // reading it. A negative answer, such as for a file without a fork, adds nothing.
                const ssize_t fork = ::lgetxattr(entry, "user.com.apple.ResourceFork", nullptr, 0);
                if (fork > 0)
                    bytes += fork;
            }
            sum += links.add(st, bytes);
        });
    // A walk that did not complete gives no number, so a partial sum is never taken for the size.
    if (!whole)
        return std::nullopt;
    return quint64(sum + links.takeSettled());
}

// The type comes from lstat, so a link to a folder is not a folder here, and a missing path is not
// one either.
bool isFolderItself(const QString& path)
{
    return GeneralUtilityAttributes::commonAttributesOfFile(path).value(QStringLiteral("NSFileType"))
        == QLatin1String("NSFileTypeDirectory");
}

// The texts without a count of places: no decimals for kilobytes, one for
// megabytes, two for gigabytes, trailing zeros dropped.
QStringList chosenDecimals(const SizeText::Scaled& s)
{
    if (s.unit == SizeText::GB) {
        // "2.00" loses three characters and becomes "2", "2.50" loses one and becomes "2.5", and
        // "2.05" stays as it is.
        QString n = SizeText::fixed(s.value, 2);
        if (n.endsWith(QLatin1String("00")))
            n.chop(3);
        else if (n.endsWith(QLatin1Char('0')))
            n.chop(1);
        return { n, SizeText::unitName(s.unit) };
    }
    if (s.unit == SizeText::MB) {
        // One decimal only, so a closing zero takes the point with it: "3.0" becomes "3", while
        // "3.4" stays.
        QString n = SizeText::fixed(s.value, 1);
        if (n.endsWith(QLatin1Char('0')))
            n.chop(2);
        return { n, SizeText::unitName(s.unit) };
    }
    return { SizeText::fixed(s.value, 0), SizeText::unitName(s.unit) };
}

QStringList withDecimals(const SizeText::Scaled& s, quint32 decimals)
{
    // Bytes are whole, so the caller's count is ignored for them. The cap is applied before the
    // cast: 4294967295 becomes 64 places instead of a negative int.
    const int places = s.unit == SizeText::Bytes ? 0 : int(qMin<quint32>(decimals, 64));
    return { SizeText::fixed(s.value, places), SizeText::unitName(s.unit) };
}

} // namespace

bool GeneralUtilityAttributes::isArchiveFile(const QString& path) { return hasKind(path, kArchive); }

bool GeneralUtilityAttributes::isPictureFile(const QString& path) { return hasKind(path, kPicture); }

bool GeneralUtilityAttributes::isTextFile(const QString& path) { return hasKind(path, kText); }

bool GeneralUtilityAttributes::isVideoFile(const QString& path) { return hasKind(path, kVideo); }

bool GeneralUtilityAttributes::isAudioFile(const QString& path) { return hasKind(path, kAudio); }

// Takes the extension without its dot, in any case: "PSD" is lower-cased, found and answered as
// Picture, although isTextFile also accepts such a file. An unknown or empty extension gives None.
GeneralUtilityAttributes::FileKind GeneralUtilityAttributes::kindOfExtension(const QString& extension)
{
    // One table for all five tests, in the order they are asked: an extension
    // in two lists ("psd") takes the first.
    static const QHash<QString, FileKind> kinds = [] {
        // Built on first use and then only read; the language makes the setup of a static local
        // thread-safe. The contains test below is what lets the earlier list win, since a plain
        // insert would replace the entry.
        QHash<QString, FileKind> made;
        const std::pair<std::span<const char* const>, FileKind> lists[]
            = { { kArchive, FileKind::Archive }, { kAudio, FileKind::Audio }, { kVideo, FileKind::Video },
                  { kPicture, FileKind::Picture }, { kText, FileKind::Text } };
        for (const auto& [list, kind] : lists)
            for (const char* e : list)
                if (!made.contains(QLatin1String(e)))
                    made.insert(QLatin1String(e), kind);
        return made;
    }();
    return extension.isEmpty() ? FileKind::None : kinds.value(extension.toLower(), FileKind::None);
}

// The permission bits are not consulted: whatever exists, is not a folder and has no extension
// passes, so a plain file called "README" does too. Links are followed, so the target's type
// decides.
bool GeneralUtilityAttributes::isExecutableFile(const QString& path)
{
    struct stat st { };
    return exists(path, &st) && !S_ISDIR(st.st_mode) && lowerExtension(path).isEmpty();
}

QString GeneralUtilityAttributes::generateMD5OfFile(const QString& path)
{
    return digestOf(path, QCryptographicHash::Md5);
}

QString GeneralUtilityAttributes::generateHashOfFile(const QString& path)
{
    return digestOf(path, QCryptographicHash::Sha1);
}

// Describes the entry itself, so a link reports its own type, size and owner and not those of its
// target. An empty map means the path is empty or could not be examined.
QVariantMap GeneralUtilityAttributes::commonAttributesOfFile(const QString& path)
{
    QVariantMap m;
    struct stat st { };
    if (path.isEmpty() || ::lstat(native(path).constData(), &st) != 0)
        return m;
    m.insert(QStringLiteral("NSFileType"), typeOf(st.st_mode));
    m.insert(QStringLiteral("NSFileSize"), qulonglong(st.st_size));
    m.insert(QStringLiteral("NSFileModificationDate"), timeOf(st.st_mtim));
    // The creation date is the one kept in the metadata; without it the modification date stands
    // in, so the key is present for every entry that can be examined.
    const QVariant created = Platform::Metadata::value(path, kCreationKey);
    m.insert(QStringLiteral("NSFileCreationDate"), created.isValid() ? created : QVariant(timeOf(st.st_mtim)));
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky:
    // mode 0100644 gives 0644, stored as the number 420.
    m.insert(QStringLiteral("NSFilePosixPermissions"), int(st.st_mode & 07777));
    m.insert(QStringLiteral("NSFileOwnerAccountID"), qulonglong(st.st_uid));
    m.insert(QStringLiteral("NSFileGroupOwnerAccountID"), qulonglong(st.st_gid));
    const QString owner = userName(st.st_uid), group = groupName(st.st_gid);
    if (!owner.isEmpty())
        m.insert(QStringLiteral("NSFileOwnerAccountName"), owner);
    if (!group.isEmpty())
        m.insert(QStringLiteral("NSFileGroupOwnerAccountName"), group);
    m.insert(QStringLiteral("NSFileReferenceCount"), qulonglong(st.st_nlink));
    m.insert(QStringLiteral("NSFileSystemNumber"), qulonglong(st.st_dev));
    m.insert(QStringLiteral("NSFileSystemFileNumber"), qulonglong(st.st_ino));
    m.insert(QStringLiteral("NSFileExtensionHidden"), false);
    return m;
}

QVariantMap GeneralUtilityAttributes::specialAttributesOfFile(const QString& path)
{
    return Platform::Metadata::attributes(path);
}

QVariantMap GeneralUtilityAttributes::allAttributesOfFile(const QString& path)
{
    if (!Platform::Metadata::hasItem(path))
        return QVariantMap();
    QVariantMap m = commonAttributesOfFile(path);
    // Inserted second on purpose: where both maps hold a key, the value from the metadata replaces
    // the one from the file system.
    m.insert(Platform::Metadata::attributes(path));
    return m;
}

QVariantMap GeneralUtilityAttributes::attributesOfApp(const QString& path)
{
    return Platform::Metadata::attributes(path);
}

QVariantMap GeneralUtilityAttributes::dicForMDItem(const QString& path, const QStringList& names)
{
    QVariantMap m;
    if (names.isEmpty() || !exists(path))
        return m;
    // A name without a value is left out, so the result can hold fewer entries than were asked
    // for, and a caller has to test for the key.
    for (const QString& n : names) {
        const QVariant v = Platform::Metadata::value(path, n);
        if (v.isValid())
            m.insert(n, v);
    }
    return m;
}

bool GeneralUtilityAttributes::setCreatedDate(const QDateTime& date, const QString& path)
{
    // Linux keeps no settable creation date; the metadata's creation date stands for it.
    if (!exists(path) || !date.isValid())
        return false;
    return Platform::Metadata::setValue(path, kCreationKey, date.toUTC());
}

bool GeneralUtilityAttributes::setModifiedDate(const QDateTime& date, const QString& path)
{
    if (!exists(path) || !date.isValid())
        return false;
    const qint64 ms = date.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; without this mark the zero above would be written as a date
    // in 1970.
    times[0].tv_nsec = UTIME_OMIT;
    // Nanoseconds may not be negative, so a time before 1970 is rounded down to the earlier second
    // and the rest is counted forward. For -1500 ms the division gives -1 and the remainder is
    // -500, so the seconds become -2 and the nanoseconds 500000000, which together are -1.5 s.
    times[1].tv_sec = time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    times[1].tv_nsec = long(((ms % 1000) + 1000) % 1000) * 1000000;
    return ::utimensat(AT_FDCWD, native(path).constData(), times, 0) == 0;
}

bool GeneralUtilityAttributes::setLastOpenedDate(const QDateTime&, const QString&) { return false; }

namespace {

// A file mounted over its own name (bound from elsewhere or from inside the
// item): removal cannot take it, so it frees nothing.
bool isMountedFile(const QByteArray& path, const struct stat& st, int mountRoot)
{
    if (mountRoot > 0)
        return true;
    const int slash = path.lastIndexOf('/');
    // Splits off the parent by hand: "a" gives ".", "/a" gives "/" and "/x/a" gives "/x". The name
    // passed on below starts after the slash, and with a slash of -1 that is the whole path.
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    // O_PATH only names the folder, so no read permission on it is needed. If even that fails, the
    // file counts as not mounted and its bytes are included.
    const int dirFd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    struct stat dirSt { };
    const bool mounted = ::fstat(dirFd, &dirSt) == 0
        && DescriptorWalk::fileOnOtherMount(dirFd, dirSt, path.constData() + slash + 1, st, mountRoot);
    ::close(dirFd);
    return mounted;
}

} // namespace

// An empty path or a missing entry has size 0; an empty optional can come only from the helpers
// that do the measuring. A link is measured as itself, not as its target, and a folder is handed
// to the recursive helper.
std::optional<quint64> GeneralUtilityAttributes::sizeOfFileWithPath(const QString& path, bool* keepsOwn)
{
    struct stat st { };
    int mountRoot = -1;
    const QByteArray p = native(path);
    if (path.isEmpty() || !DescriptorWalk::statEntry(AT_FDCWD, p.constData(), AT_SYMLINK_NOFOLLOW, &st, &mountRoot))
        return 0;
    if (S_ISDIR(st.st_mode))
        return mac_file_detail::allocated_below(AT_FDCWD, p.constData(), nullptr, nullptr, keepsOwn);
    // Ownership matters only to a caller that passes keepsOwn. A file this user may not clean then
    // sets the flag and counts as 0; without the pointer the same file is measured in full. The
    // flag is not cleared on this path, so the caller sets it to false beforehand.
    if (keepsOwn && !Platform::mayClean(st.st_uid, Platform::userId())) {
        *keepsOwn = true;
        return 0;
    }
    // A link leading nowhere has no size.
    if (S_ISLNK(st.st_mode) && !exists(path))
        return 0;
    // Links are left out of the mount test, which is meant for a file covered by another one.
    if (!S_ISLNK(st.st_mode) && isMountedFile(p, st, mountRoot))
        return 0;
    return mac_file_detail::allocated_entry(AT_FDCWD, p.constData(), st);
}

std::optional<quint64> GeneralUtilityAttributes::folderSizeOfFSRef(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    return forkSize(native(folder));
}

// Nothing there counts as 0 and anything but a folder as 1, with a link to a folder among the
// latter. Only a real folder is walked, and an empty optional passes on that the walk gave no
// count.
std::optional<quint64> GeneralUtilityAttributes::countOfFileWithPath(const QString& path)
{
    if (!Platform::Metadata::hasItem(path))
        return 0;
    if (!isFolderItself(path))
        return 1;
    const std::optional<long long> n = get_file_count(GeneralUtilityText::convertStringToCstring(path).constData());
    if (!n)
        return std::nullopt;
    // Clamped before the cast, as a negative number would turn into a huge unsigned one.
    return *n > 0 ? quint64(*n) : 0;
}

quint64 GeneralUtilityAttributes::countOfItemNotContainSubItemWithPath(const QString& path)
{
    if (!isFolderItself(path))
        return 0;
    // The helper answers -2 when ls printed nothing: that is no entries, not 2^64 - 2.
    const long long n
        = get_item_count_not_contain_sub_item(GeneralUtilityText::convertStringToCstring(path).constData());
    return n > 0 ? quint64(n) : 0;
}

// Returns two texts, the number and then its unit. This pair of overloads takes the places from
// the caller and keeps trailing zeros; the pair without a count chooses the places by unit and
// drops them.
QStringList GeneralUtilityAttributes::getSizeAndUnitFor1024(quint64 bytes, quint32 decimals)
{
    return withDecimals(SizeText::scale(bytes, SizeText::Scale::BinarySingle), decimals);
}

QStringList GeneralUtilityAttributes::getSizeAndUnitFor1000(quint64 bytes, quint32 decimals)
{
    return withDecimals(SizeText::scale(bytes, SizeText::Scale::Decimal), decimals);
}

QStringList GeneralUtilityAttributes::getSizeAndUnitFor1024(quint64 bytes)
{
    const SizeText::Scaled s = SizeText::scale(bytes, SizeText::Scale::BinarySingle);
    return s.unit == SizeText::Bytes ? withDecimals(s, 0) : chosenDecimals(s);
}

QStringList GeneralUtilityAttributes::getSizeAndUnitFor1000(quint64 bytes)
{
    const SizeText::Scaled s = SizeText::scale(bytes, SizeText::Scale::Decimal);
    return s.unit == SizeText::Bytes ? withDecimals(s, 0) : chosenDecimals(s);
}

bool GeneralUtilityAttributes::appIsRunningAtPath(const QString& executablePath)
{
    if (executablePath.isEmpty())
        return false;
    // The running processes' executables, as the kernel names them.
    const QByteArray wanted = native(executablePath);
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (const struct dirent* e = ::readdir(proc)) {
        // Process folders are named by number and no process id starts with 0, so the first
        // character is enough to pass over entries such as "self" or "meminfo".
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        char target[4096];
        const QByteArray link = QByteArray("/proc/") + e->d_name + "/exe";
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        // readlink adds no terminator, so the length it returns marks the end. A result that fills
        // the buffer may have been cut and is not compared, and a link that cannot be read gives
        // -1 and is passed over.
        if (n > 0 && n < ssize_t(sizeof target) && wanted == QByteArray(target, int(n))) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

void GeneralUtilityAttributes::saveData(const QVariant& object, const QString& key)
{
    // An invalid value is ignored and leaves what was stored before; clearing a key is the work of
    // removeDataForKey.
    if (!object.isValid() || key.isEmpty())
        return;
    Platform::UserDefaults::standard().setValue(key, object);
}

QVariant GeneralUtilityAttributes::readDataForKey(const QString& key)
{
    // An invalid QVariant answers an empty key, under which saveData stores nothing either.
    return key.isEmpty() ? QVariant() : Platform::UserDefaults::standard().value(key);
}

void GeneralUtilityAttributes::removeDataForKey(const QString& key)
{
    if (!key.isEmpty())
        Platform::UserDefaults::standard().remove(key);
}
