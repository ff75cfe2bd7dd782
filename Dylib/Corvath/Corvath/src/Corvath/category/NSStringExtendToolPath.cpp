/*
 * Answers questions about an item from its path, and makes files and folders there. The type tests
 * use metadata, the name or up to 20 leading bytes, while typeOfPath and posixPermissions rely on
 * lstat and so describe a link itself. Whatever reads contents opens the file through openDeciding
 * and closes the descriptor before returning. Naming and creation are handed on to GeneralUtility.
 * Only constant tables outlive a call, so the functions can be used in any order.
 */
#include "Corvath/category/NSStringExtendToolPath.h"

#include "Corvath/category/NSStringExtendToolEdit.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/PathText.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/Metadata.h"
#include "Platform/RegularFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ExtendTool {

bool isAppFile(const QString& self)
{
    if (self.isEmpty() || !Platform::Metadata::hasItem(self))
        return false;
    const QVariant kind = Platform::Metadata::value(self, QStringLiteral("kMDItemKind"));
    // The type test comes first so that an absent or non-text kind gives false instead of being
    // converted to a string.
    return kind.typeId() == QMetaType::QString && kind.toString().toLower() == QLatin1String("application");
}

bool isAlias(const QString& self)
{
    return !self.isEmpty() && (Platform::Metadata::finderFlags(self) & Platform::Metadata::kIsAlias) != 0;
}

namespace {

// Signatures in upper-case hex, searched in this order; the first that the
// file's leading bytes begin with names the type.
struct Signature {
    const char* hex;
    const char* type;
};

// Order matters because the search stops at the first match. The digits must stay upper-case, as
// the file's bytes are compared in that form.
constexpr Signature kSignatures[] = {
    { "FFD8FF", "jpg" },
    { "89504E47", "png" },
    { "47494638", "gif" },
    { "49492A00", "tif" },
    { "4D4D002A", "tif" },
    { "424D", "bmp" },
    { "41433130", "dwg" },
    { "38425053", "psd" },
    { "7B5C727466", "rtf" },
    { "3C3F786D6C", "xml" },
    { "68746D6C3E", "html" },
    { "44656C69766572792D646174653A", "eml" },
    { "CFAD12FEC5FD746F", "dbx" },
    { "2142444E", "pst" },
    { "D0CF11E0A1B11AE1", "office" },
    { "2E7261FD", "ram" },
    { "000001BA", "mpg" },
    { "6D6F6F76", "mov" },
    { "4D546864", "mid" },
    { "7FFE340A", "doc" },
    { "1234567890FF", "doc" },
    { "31BE000000AB0000", "doc" },
    { "0902060000001000B9045C00", "xls" },
    { "0904060000001000F6055C00", "xls" },
    { "5374616E64617264204A", "mdb" },
    { "FF575043", "wpd" },
    { "255044462D312E", "pdf" },
    { "AC9EBD8F", "qdf" },
    { "E3828596", "pwl" },
    { "504B0304", "zip" },
    { "52617221", "rar" },
    { "1F8B08", "gz" },
    { "57415645", "wav" },
    { "41564920", "avi" },
    { "2E524D46", "rm" },
    { "000001B3", "mpg" },
    { "3026B2758E66CF11", "asf" },
};

// The first bytes of a regular file. A pipe or a device found by a scan is
// not read: opening it could block or consume what another program waits for.
QByteArray leadingBytes(const QString& path, int length)
{
    const int fd = Platform::UserFile::openDeciding(path);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    bytes.resize(length);
    qsizetype got = 0;
    // One read may deliver less than was asked for, so the loop goes on until the buffer is full
    // or a read brings nothing.
    while (got < length) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(length - got));
        if (n <= 0)
            break;
        got += n;
    }
    // Cuts the unfilled tail, so a 3-byte file gives 3 bytes and the padding can't take part in a
    // match.
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

QString sha1OfFile(const QString& path, size_t chunkSize)
{
    if (path.isEmpty())
        return QString();
    // A pipe or device is refused so that a digest never blocks on it.
    const int fd = Platform::UserFile::openDeciding(path);
    if (fd < 0)
        return QString();
    QByteArray chunk;
    chunk.resize(qsizetype(chunkSize));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunkSize);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the read before any data came, so the same chunk is asked for
            // again.
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        hash.addData(QByteArrayView(chunk.constData(), n));
    }
    ::close(fd);
    // After a failed read the hash covers only part of the file, so null is returned in place of a
    // misleading digest.
    return ok ? QString::fromLatin1(hash.result().toHex()) : QString();
}

} // namespace

QString fileExtension(const QString& self)
{
    if (self.isEmpty())
        return QString();
    // 20 bytes give 40 digits, enough for the longest signature, which has 28. toHex writes
    // lower-case, hence toUpper.
    const QByteArray hex = leadingBytes(self, 20).toHex().toUpper();
    for (const Signature& s : kSignatures) {
        if (hex.startsWith(s.hex))
            return QString::fromLatin1(s.type);
    }
    return QString();
}

QString itemNameWithoutExtension(const QString& self)
{
    if (self.isEmpty())
        return QStringLiteral("");
    // A trailing "/" ends no component: "/a/b/" names "b", "/" names itself.
    QString path = self;
    // Stopping at one character keeps the root: "/a/b/" becomes "/a/b", and "//" becomes "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path == QLatin1String("/") ? path : PathText::withoutExtension(PathText::lastComponent(path));
}

QString solePath(const QString& self) { return self.isEmpty() ? self : GeneralUtility::generateSolePath(self); }

QString makeDir(const QString& self, bool replace, bool hide)
{
    if (self.isEmpty())
        return self;
    return hide ? GeneralUtility::mkHideDir(self, replace) : GeneralUtility::mkdir(self, replace);
}

QString makeFile(const QString& self, bool replace, bool hide)
{
    if (self.isEmpty())
        return self;
    return hide ? GeneralUtility::mkHideFile(self, replace) : GeneralUtility::mkfile(self, replace);
}

QString normalize(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("");
    QStringList parts;
    // A leading "/" yields an empty first component, which is dropped, so an absolute path comes
    // out relative.
    for (const QString& component : path.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
            continue;
        const QString clean = replaceSpecialChar(component);
        // A component made up only of removed characters vanishes here; appending it would leave a
        // double "/" in the result.
        if (!clean.isEmpty())
            parts.append(clean);
    }
    return parts.join(QLatin1Char('/'));
}

bool isImageFile(const QString& self)
{
    if (self.isEmpty())
        return false;
    const QString ext = QFileInfo(PathText::lastComponent(self)).suffix().toLower();
    // An extension settles the answer without opening the file, so a PNG named "a.txt" gives
    // false. Only a name without one is judged by its bytes.
    if (ext.isEmpty()) {
        const QByteArray hex = leadingBytes(self, 20).toHex().toUpper();
        // These are the image entries at the head of kSignatures, repeated here; a new image
        // signature has to be added in both places.
        for (const char* sig : { "FFD8FF", "89504E47", "47494638", "49492A00", "4D4D002A", "424D" }) {
            if (hex.startsWith(sig))
                return true;
        }
        return false;
    }
    static const QStringList kImageExtensions = { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("icns"), QStringLiteral("tif"), QStringLiteral("pic"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("tiff"), QStringLiteral("pcx"), QStringLiteral("tga"),
        QStringLiteral("exif"), QStringLiteral("fpx"), QStringLiteral("svg"), QStringLiteral("psd"),
        QStringLiteral("cdr"), QStringLiteral("pcd"), QStringLiteral("dxf"), QStringLiteral("ufo"),
        QStringLiteral("eps"), QStringLiteral("raw"), QStringLiteral("ai") };
    return kImageExtensions.contains(ext);
}

uint32_t typeOfPath(const QString& self)
{
    // lstat doesn't follow links, which is what lets the S_IFLNK case below be reached.
    struct stat st { };
    if (self.isEmpty() || ::lstat(QFile::encodeName(self).constData(), &st) != 0)
        return PathTypeUnknown;
    // The type bits form one value, not separate flags, so they are masked out and compared whole.
    switch (st.st_mode & S_IFMT) {
    case S_IFREG:
        return PathTypeRegular;
    case S_IFDIR:
        return PathTypeDirectory;
    case S_IFLNK:
        return PathTypeLink;
    case S_IFSOCK:
        return PathTypeSocket;
    case S_IFIFO:
        return PathTypeFifo;
    case S_IFCHR:
        return PathTypeChar;
    case S_IFBLK:
        return PathTypeBlock;
    default:
        return PathTypeUnknown;
    }
}

QString posixPermissions(const QString& self)
{
    static constexpr std::array<const char*, 8> kPermStrs = { "---", "--x", "-w-", "-wx", "r--", "r-x", "rw-", "rwx" };
    struct stat st { };
    // Stays 0 when lstat fails, which makes all three groups below "---".
    mode_t mode = 0;
    bool directory = false;
    if (!self.isEmpty() && ::lstat(QFile::encodeName(self).constData(), &st) == 0) {
        mode = st.st_mode;
        directory = S_ISDIR(st.st_mode);
    }
    QString text = directory ? QStringLiteral("d") : QStringLiteral("-");
    // Owner, group and others take three bits each. Mode 0755 gives 7, 5 and 5, so "rwx", "r-x"
    // and "r-x" are appended.
    for (int shift : { 6, 3, 0 })
        text += QLatin1String(kPermStrs[(mode >> shift) & 7]);
    return text;
}

QString sha1OfPath(const QString& self)
{
    // Read-only: a file we may not write still has a digest.
    return sha1OfFile(self, 10 * 1024 * 1024);
}

QString sha1OfPathWithChunkSize(const QString& self, unsigned chunkSize)
{
    // With a size of 0 the first read would return 0 and look like the end of the file, giving the
    // digest of no data.
    return sha1OfFile(self, chunkSize == 0 ? 4096 : chunkSize);
}

} // namespace ExtendTool
