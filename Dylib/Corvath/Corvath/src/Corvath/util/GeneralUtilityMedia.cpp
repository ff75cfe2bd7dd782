/*
 * Builds fingerprints, previews and fact maps from media files, and fetches pictures and files by
 * address. Embedded artwork, whether from an archive, a sound file or a fact map, passes through
 * artworkOf, which bounds its decoding and size. Both download functions share fetch and accept
 * only status 200. getFilePreviewImage tries its sources in a fixed order: drawing, picture, movie
 * frame, then sound artwork. No state is kept between calls, and failure comes back as a null
 * image or text, false, or an empty map.
 */
#include "Corvath/util/GeneralUtilityMedia.h"

#include "Corvath/network/UrlRequest.h"
#include "Corvath/util/ArchiveMembers.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtilityImages.h"
#include "Corvath/util/GeneralUtilityPaths.h"
#include "Corvath/util/MediaContainer.h"
#include "Corvath/util/VideoFrame.h"

#include "Platform/Doors/FileReplace.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The largest frame a movie's preview gives, and the largest artwork its facts
// keep: a larger picture is scaled down to fit.
constexpr int kLargestFrame = 4096;
constexpr int kLargestArtwork = 1024;
// What decoding a cover picture may allocate before it is scaled down.
constexpr int kArtworkDecodeMiB = 128;

// Shrinks to fit the box and never enlarges: a 3000 x 1500 cover becomes 1024 x 512, a 300 x 300
// one stays as it is. Bytes that no reader understands give a null image.
QImage artworkOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The reader opens the buffer itself and reads from it until read() returns, so the buffer
    // must outlive it.
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kArtworkDecodeMiB);
    // Told the size to read at, a reader may decode a smaller picture at once.
    const QSize box(kLargestArtwork, kLargestArtwork);
    // A format that cannot tell its size before decoding gives an invalid size, which fails the
    // test below; the check after read() catches those. The floor of 1 matters for thin pictures:
    // 5000 x 2 would otherwise scale to 1024 x 0.
    const QSize size = reader.size();
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.width() > box.width() || image.height() > box.height())
        return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The response is returned unjudged, with its body in memory; the callers test ok and status
// themselves.
UrlResponse fetch(const QString& url)
{
    UrlRequest request;
    request.url = QUrl(url);
    request.method = "GET";
    request.timeoutSeconds = 3;
    request.connectTimeoutSeconds = 3;
    // setValue takes the value first and the field name second.
    request.setValue("rUZ-Ideviz-ODE", "User-Agent");
    request.setValue("no-cache", "Cache-Control");
    return sendUrlRequest(request);
}

// A plain name inside the Caches folder (or a folder below it), nothing that steps out.
bool isCheckedCachePath(const QString& path)
{
    const QString caches = QDir::cleanPath(GeneralUtilityPaths::userCachesPath());
    const QString clean = QDir::cleanPath(path);
    // The path must already be in its clean form, so one with "/../" in it is refused, not
    // repaired. The added slash keeps a sibling such as "Caches2" from matching. An empty Caches
    // path has to fail here, since every absolute path starts with the bare slash that would
    // remain.
    if (caches.isEmpty() || clean != path || !clean.startsWith(caches + QLatin1Char('/')))
        return false;
    const QString name = QFileInfo(clean).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QChar(0x7F))
            return false;
    }
    return true;
}

} // namespace

QString GeneralUtilityMedia::produceFingerprintForPicture(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QString();
    const std::optional<QByteArray> bytes = Platform::UserFile::readDeciding(path);
    // Both sides are forced to 16 whatever the proportions, so copies of different sizes can be
    // compared pixel by pixel.
    const QImage small = bytes ? GeneralUtilityImages::scalingImage(QImage::fromData(*bytes), 16, 16) : QImage();
    if (small.isNull())
        return QString();
    qint32 values[256];
    for (int x = 0; x < 16; ++x) {
        // Pixels are compared as packed signed numbers, not as grey levels: opaque black is
        // -16777216 and opaque white is -1. At equal alpha, red therefore weighs more than green,
        // and green more than blue.
        for (int y = 0; y < 16; ++y)
            values[16 * x + y] = colorToInt(small.pixelColor(x, y));
    }
    const int a = average(values, 256);
    QString print(256, QLatin1Char('1'));
    // A pixel equal to the average keeps its "1", so a picture of one colour gives 256 ones. With
    // half the pixels opaque black and half opaque white, the average is -8388608: black turns to
    // "0" and white stays "1".
    for (int i = 0; i < 256; ++i) {
        if (a > values[i])
            print[i] = QLatin1Char('0');
    }
    return print;
}

// Counts over the positions of hash, so two fingerprints give 0 (equal) to 256. A position that
// withHashCode lacks counts as different: "1010" against "10" gives 2. The length test must stay
// first, because at() needs a valid index.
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
    // The bytes are shifted as unsigned numbers because alpha reaches the sign bit. Opaque red is
    // 0xFFFF0000, which comes back as -65536.
    const quint32 v = (quint32(color.alpha() & 0xFF) << 24) | (quint32(color.red() & 0xFF) << 16)
        | (quint32(color.green() & 0xFF) << 8) | quint32(color.blue() & 0xFF);
    return qint32(v);
}

QColor GeneralUtilityMedia::intToColor(qint32 value)
{
    // The unsigned copy makes the right shifts bring in zeros, and QColor takes alpha last. -65536
    // gives opaque red again.
    const auto v = quint32(value);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int((v >> 24) & 0xFF));
}

int GeneralUtilityMedia::rgbToGray(qint32 value)
{
    const auto v = quint32(value);
    // The weights add up to 100, so the result stays within 0 to 255: white gives 255 and pure red
    // 7650 / 100 = 76. Alpha is ignored.
    return (30 * int((v >> 16) & 0xFF) + 59 * int((v >> 8) & 0xFF) + 11 * int(v & 0xFF)) / 100;
}

int GeneralUtilityMedia::average(const qint32* values, int count)
{
    if (!values || count < 1)
        return 0;
    // A 32-bit sum could overflow after two opaque dark pixels; a double holds the sum of 256 such
    // values exactly.
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i];
    return int(sum / count);
}

bool GeneralUtilityMedia::downloadUrl(const QString& url, const QString& localPath)
{
    if (url.isEmpty() || !isCheckedCachePath(localPath))
        return false;
    // The folder is reached from the home through real folders, so a Caches
    // folder on the way that is a link refuses; the file is written beside its
    // name and renamed over it, so a link or another name of a file standing
    // there is replaced, never written through.
    QByteArray name;
    // The folder is opened before the request, so a refused target costs no download. It stays
    // open during the fetch, and the file is placed through this descriptor, not by looking the
    // path up again.
    const DescriptorWalk::Folder dir
        = DescriptorWalk::parentBelow(DescriptorWalk::anchorOf(localPath), localPath, &name);
    if (!dir.isOpen() || name.isEmpty())
        return false;
    const UrlResponse r = fetch(url);
    // Leaving here keeps a file already standing at localPath untouched.
    if (!r.ok || r.status != 200)
        return false;
    return Platform::FileReplace::replaceEntryWith(dir.fd(), name, r.body);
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
    // The artwork is read from the archive opened once, never from its name
    // again: what is put in its place meanwhile is not what is shown.
    const int fd = Platform::UserFile::openDeciding(path);
    if (fd < 0)
        return QImage();
    // The descriptor belongs to this function and is closed right after this read, whether or not
    // the member was found. Decoding needs only the bytes.
    const std::optional<QByteArray> bytes
        = ArchiveMembers::readZipMember(fd, QStringLiteral("iTunesArtwork"), Platform::kMaxRegularFileRead);
    ::close(fd);
    return bytes ? artworkOf(*bytes) : QImage();
}

QImage GeneralUtilityMedia::getAudioPreviewImage(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QImage();
    QByteArray artwork;
    for (const MediaContainer::MetadataItem& item : MediaContainer::read(path).metadata) {
        // The first artwork item holding bytes wins; artwork of another value type is passed over.
        if (item.commonKey == QLatin1String("artwork") && item.value.typeId() == QMetaType::QByteArray) {
            artwork = item.value.toByteArray();
            break;
        }
    }
    // Decoded bounded and kept small, as a movie's cover is.
    return artwork.isEmpty() ? QImage() : artworkOf(artwork);
}

QImage GeneralUtilityMedia::getVideoPreviewImage(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QImage();
    return VideoFrame::first(path, QSize(kLargestFrame, kLargestFrame));
}

QImage GeneralUtilityMedia::getFilePreviewImage(const QString& path, double width, double height)
{
    // Written as a negated comparison so that a NaN size is refused too.
    if (path.isEmpty() || !(width >= 1) || !(height >= 1))
        return QImage();
    // Unreadable bytes do not end the attempt: the drawing and picture readers get empty data, and
    // the later sources work from the path.
    const std::optional<QByteArray> bytes = Platform::UserFile::readDeciding(path);
    const QSizeF box(width, height);
    QSvgRenderer svg(bytes.value_or(QByteArray()));
    // Drawings are fitted to the box in both directions, unlike pictures, which only shrink. In a
    // 64 x 64 box, both a 200 x 100 and a 20 x 10 drawing come out as 64 x 32.
    if (svg.isValid() && !svg.defaultSize().isEmpty()) {
        const QSize size = QSizeF(svg.defaultSize()).scaled(box, Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before the drawing is painted
        // over it.
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p, QRectF(QPointF(), size));
        return image;
    }
    QBuffer buffer;
    buffer.setData(bytes.value_or(QByteArray()));
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture, which may swap its sides; the size test at
    // the end sees the turned image.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // A movie shows its first frame, a sound file its artwork.
    if (image.isNull()) {
        // The cap comes before the conversion to int, which a huge or infinite size would
        // overflow. A fraction is rounded up, 100.5 to 101, and the last step trims any excess.
        const QSize frameBox(int(std::ceil(std::min(width, double(kLargestFrame)))),
            int(std::ceil(std::min(height, double(kLargestFrame)))));
        image = VideoFrame::first(path, frameBox);
    }
    if (image.isNull())
        image = getAudioPreviewImage(path);
    // The target size is worked out first and then filled exactly, so the floor of 1 pixel holds.
    // A 4000 x 3000 picture in a 200 x 200 box becomes 200 x 150.
    if (!image.isNull() && (image.width() > width || image.height() > height))
        image = image.scaled(QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1)),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QVariantMap GeneralUtilityMedia::getMediaInfo(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QVariantMap();
    const MediaContainer::Facts facts = MediaContainer::read(path);
    QVariantMap info;
    double frameRate = 0, dataRate = 0;
    bool sized = false;
    for (const MediaContainer::Track& t : facts.tracks) {
        if (!t.video)
            continue;
        info[QStringLiteral("mediaType")] = 2;
        // Width and height come from the first video track only, while data rates add up over all
        // tracks.
        if (!sized) {
            info[QStringLiteral("width")] = t.width;
            info[QStringLiteral("height")] = t.height;
            sized = true;
        }
        frameRate += t.frameRate;
        dataRate += t.dataRate;
    }
    for (const MediaContainer::Track& t : facts.tracks) {
        if (t.video)
            continue;
        // Set only when no video track was seen, so a movie with sound stays 2 whatever the order
        // of its tracks.
        if (!info.contains(QStringLiteral("mediaType")))
            info[QStringLiteral("mediaType")] = 1;
        dataRate += t.dataRate;
    }
    if (!info.contains(QStringLiteral("mediaType")))
        return QVariantMap();
    info[QStringLiteral("location")] = path;
    if (frameRate > 0)
        info[QStringLiteral("frameRate")] = frameRate;
    // A total of 131072 reads "128.00 kbps".
    if (dataRate > 0)
        info[QStringLiteral("bps")] = QString::asprintf("%.2f kbps", dataRate / 1024);
    struct stat st { };
    // This is the space taken on disk, counted in blocks of 512 bytes, not the file's length: a
    // 1-byte file occupying 8 blocks reports 4096. The key is left out when stat fails.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        info[QStringLiteral("fileSize")] = qint64(st.st_blocks) * 512;

    // Part seconds round up: 61.2 becomes 62 and reads "01:02", 3600.5 becomes 3601 and reads
    // "1:00:01". An unknown, negative or infinite length reads "00:00".
    const qint64 t = std::isfinite(facts.seconds) && facts.seconds > 0 ? qint64(std::ceil(facts.seconds)) : 0;
    const qint64 hours = t / 3600, minutes = t / 60 % 60, seconds = t % 60;
    info[QStringLiteral("duration")] = hours > 0 ? QString::asprintf("%lld:%02lld:%02lld", hours, minutes, seconds)
                                                 : QString::asprintf("%02lld:%02lld", minutes, seconds);

    // Common keys are tried before raw tag keys, so a raw key counts only for an item whose common
    // key matched nothing above. When two items fill the same entry, the later one stays.
    for (const MediaContainer::MetadataItem& item : facts.metadata) {
        if (item.commonKey == QLatin1String("artwork")) {
            if (!item.dataType.isEmpty())
                info[QStringLiteral("artwork-datatype")] = item.dataType;
            if (item.value.typeId() == QMetaType::QByteArray)
                info[QStringLiteral("artwork")] = artworkOf(item.value.toByteArray());
        } else if (item.commonKey == QLatin1String("title") || item.commonKey == QLatin1String("artist")
            || item.commonKey == QLatin1String("albumName")) {
            info[item.commonKey] = item.value;
        } else if (item.commonKey == QLatin1String("type")) {
            info[QStringLiteral("genre")] = item.value;
        } else if (item.key == QLatin1String("TXXX")) {
            info[QStringLiteral("created")] = item.value;
        } else if (item.key == QLatin1String("TYER")) {
            info[QStringLiteral("year_recorded")] = item.value;
        } else if (item.key == QLatin1String("COMM")) {
            info[QStringLiteral("comment")] = item.value;
        }
    }
    if (!info.contains(QStringLiteral("title"))) {
        // Only the last extension is dropped: "song.live.mp3" gives "song.live". A name like
        // ".mp3" leaves nothing, and then no title is set.
        const QString name = QFileInfo(path).completeBaseName();
        if (!name.isEmpty())
            info[QStringLiteral("title")] = name;
    }
    // Must follow the metadata loop, so that a cover found there is preferred to decoding a frame.
    if (!info.contains(QStringLiteral("artwork")) && info.value(QStringLiteral("mediaType")).toInt() == 2) {
        const QImage frame = VideoFrame::first(path, QSize(kLargestArtwork, kLargestArtwork));
        if (!frame.isNull())
            info[QStringLiteral("artwork")] = frame;
    }
    return info;
}
