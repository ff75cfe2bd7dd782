#include "Corvath/category/NSStringExtendToolPath.h"

#include "Corvath/util/PathText.h"
#include "Platform/Metadata.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ExtendTool {

bool isAppFile(const QString& self)
{
    if (self.isEmpty() || !Platform::Metadata::hasItem(self))
        return false;
    const QVariant kind = Platform::Metadata::value(self, QStringLiteral("kMDItemKind"));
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    struct stat st { };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(length);
        qsizetype got = 0;
        while (got < length) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(length - got));
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

} // namespace

QString fileExtension(const QString& self)
{
    if (self.isEmpty())
        return QString();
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
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path == QLatin1String("/") ? path : PathText::withoutExtension(PathText::lastComponent(path));
}

} // namespace ExtendTool
