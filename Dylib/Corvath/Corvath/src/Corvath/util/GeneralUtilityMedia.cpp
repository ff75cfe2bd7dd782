#include "Corvath/util/GeneralUtilityMedia.h"

#include "Corvath/network/UrlRequest.h"
#include "Corvath/util/ArchiveMembers.h"
#include "Corvath/util/GeneralUtilityImages.h"
#include "Corvath/util/GeneralUtilityPaths.h"

#include "Dovudodo/Dovudodo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

UrlResponse fetch(const QString& url)
{
    UrlRequest request;
    request.url = QUrl(url);
    request.method = "GET";
    request.timeoutSeconds = 3;
    request.connectTimeoutSeconds = 3;
    request.setValue("rUZ-Ideviz-ODE", "User-Agent");
    request.setValue("no-cache", "Cache-Control");
    return sendUrlRequest(request);
}

// A plain name inside the Caches folder (or a folder below it), nothing that steps out.
bool isCheckedCachePath(const QString& path)
{
    const QString caches = QDir::cleanPath(GeneralUtilityPaths::userCachesPath());
    const QString clean = QDir::cleanPath(path);
    if (caches.isEmpty() || clean != path || !clean.startsWith(caches + QLatin1Char('/')))
        return false;
    const QString name = QFileInfo(clean).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QChar(0x7F))
            return false;
    }
    return QFileInfo(QFileInfo(clean).path()).isDir();
}

} // namespace

QString GeneralUtilityMedia::produceFingerprintForPicture(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QString();
    const QImage small = GeneralUtilityImages::scalingImage(QImage(path), 16, 16);
    if (small.isNull())
        return QString();
    qint32 values[256];
    for (int x = 0; x < 16; ++x) {
        for (int y = 0; y < 16; ++y)
            values[16 * x + y] = colorToInt(small.pixelColor(x, y));
    }
    const int a = average(values, 256);
    QString print(256, QLatin1Char('1'));
    for (int i = 0; i < 256; ++i) {
        if (a > values[i])
            print[i] = QLatin1Char('0');
    }
    return print;
}

int GeneralUtilityMedia::hammingDistance(const QString& hash, const QString& withHashCode)
{
    int differ = 0;
    for (qsizetype i = 0; i < hash.size(); ++i) {
        if (i >= withHashCode.size() || hash.at(i) != withHashCode.at(i))
            ++differ;
    }
    return differ;
}

qint32 GeneralUtilityMedia::colorToInt(const QColor& color)
{
    const quint32 v = (quint32(color.alpha() & 0xFF) << 24) | (quint32(color.red() & 0xFF) << 16)
        | (quint32(color.green() & 0xFF) << 8) | quint32(color.blue() & 0xFF);
    return qint32(v);
}

QColor GeneralUtilityMedia::intToColor(qint32 value)
{
    const auto v = quint32(value);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int((v >> 24) & 0xFF));
}

int GeneralUtilityMedia::rgbToGray(qint32 value)
{
    const auto v = quint32(value);
    return (30 * int((v >> 16) & 0xFF) + 59 * int((v >> 8) & 0xFF) + 11 * int(v & 0xFF)) / 100;
}

int GeneralUtilityMedia::average(const qint32* values, int count)
{
    if (!values || count < 1)
        return 0;
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return int(sum / count);
}

bool GeneralUtilityMedia::downloadUrl(const QString& url, const QString& localPath)
{
    if (url.isEmpty() || !isCheckedCachePath(localPath))
        return false;
    const UrlResponse r = fetch(url);
    if (!r.ok || r.status != 200)
        return false;
    QSaveFile out(localPath);
    return out.open(QIODevice::WriteOnly) && out.write(r.body) == r.body.size() && out.commit();
}

QImage GeneralUtilityMedia::getUrlImage(const QString& url)
{
    if (url.isEmpty())
        return QImage();
    const UrlResponse r = fetch(url);
    return r.ok && r.status == 200 ? QImage::fromData(r.body) : QImage();
}

QImage GeneralUtilityMedia::getIpaPreviewImage(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QImage();
    const QString kMember = QStringLiteral("iTunesArtwork");
    QList<ArchiveMembers::Member> members;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool read = fd >= 0 && ArchiveMembers::readZip(fd, &members);
    if (fd >= 0)
        ::close(fd);
    bool regular = false;
    for (const ArchiveMembers::Member& m : std::as_const(members)) {
        if (m.name == kMember)
            regular = m.kind == ArchiveMembers::Member::File;
    }
    if (!read || !regular)
        return QImage();
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return QImage();
    const QString work = GeneralUtilityPaths::tempPath() + QLatin1Char('/') + name;
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work))
        return QImage();
    const QString artwork = work + QLatin1Char('/') + kMember;
    if (!Dovudodo::unzipByFile(path, kMember, work) || !QFileInfo(artwork).isFile())
        return QImage();
    QFile f(artwork);
    const QImage image = f.open(QIODevice::ReadOnly) ? QImage::fromData(f.read(64 << 20)) : QImage();
    QDir(work).removeRecursively();
    return image;
}
