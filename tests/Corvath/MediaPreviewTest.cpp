#include "Corvath/util/GeneralUtilityMedia.h"

#include "support/ImageFixtures.h"

#include "support/HostileFiles.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray be(quint64 v, int width)
{
    QByteArray b;
    for (int i = width - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

QByteArray le(quint32 v, int width)
{
    QByteArray b;
    for (int i = 0; i < width; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

QByteArray box(const char* type, const QByteArray& body) { return be(quint64(8 + body.size()), 4) + type + body; }
QByteArray fullBox(const char* type, const QByteArray& body) { return box(type, QByteArray(4, 0) + body); }

QByteArray pngOf(QColor color)
{
    return ImageFixtures::encode(ImageFixtures::marked(8, 8, QPoint(), color, color), "png");
}

// A track of the handler with a fixed sample size.
QByteArray trak(const char* handler, quint32 scale, quint64 duration, quint32 sampleSize, quint32 samples,
    int width = 0, int height = 0, quint32 id = 0)
{
    const QByteArray entry = box(handler == QByteArray("vide") ? "avc1" : "mp4a",
        QByteArray(6, 0) + be(1, 2) + QByteArray(16, 0) + be(quint64(width), 2) + be(quint64(height), 2)
            + QByteArray(50, 0));
    const QByteArray stbl
        = box("stbl", fullBox("stsd", be(1, 4) + entry) + fullBox("stsz", be(sampleSize, 4) + be(samples, 4)));
    const QByteArray mdia = box("mdia",
        fullBox("mdhd", be(0, 8) + be(scale, 4) + be(duration, 4) + be(0, 4))
            + fullBox("hdlr", be(0, 4) + handler + QByteArray(13, 0)) + box("minf", stbl));
    return box("trak", fullBox("tkhd", be(0, 8) + be(id, 4) + QByteArray(68, 0)) + mdia);
}

QByteArray udta(const QByteArray& items)
{
    if (items.isEmpty())
        return QByteArray();
    return box("udta", fullBox("meta", fullBox("hdlr", be(0, 4) + "mdir" + QByteArray(13, 0)) + box("ilst", items)));
}

QByteArray moov(quint32 scale, quint64 duration, const QByteArray& tracks, const QByteArray& items = QByteArray())
{
    return box(
        "moov", fullBox("mvhd", be(0, 8) + be(scale, 4) + be(duration, 4) + QByteArray(80, 0)) + tracks + udta(items));
}

// A display matrix: a, b, c, d in 16.16.
QByteArray matrix(qint32 a, qint32 b, qint32 c, qint32 d)
{
    return be(quint32(a), 4) + be(quint32(b), 4) + be(0, 4) + be(quint32(c), 4) + be(quint32(d), 4) + be(0, 4)
        + be(0, 4) + be(0, 4) + be(0x40000000, 4);
}

// A QuickTime movie of the codec's samples of w x h, one a second, its index after
// the samples, its track shown through turn.
QByteArray movieOf(const char* codec, int w, int h, const QList<QByteArray>& frames,
    const QByteArray& turn = matrix(0x10000, 0, 0, 0x10000), const QByteArray& items = QByteArray())
{
    const QByteArray ftyp = box("ftyp", QByteArray("qt  ") + be(0, 4) + "qt  ");
    QByteArray samples, sizes, offsets;
    for (const QByteArray& f : frames) {
        sizes += be(quint64(f.size()), 4);
        offsets += be(quint64(ftyp.size() + 8 + samples.size()), 4);
        samples += f;
    }
    const auto n = quint64(frames.size());
    const QByteArray entry = box(codec,
        QByteArray(6, 0) + be(1, 2) + QByteArray(16, 0) + be(quint64(w), 2) + be(quint64(h), 2) + be(0x480000, 4)
            + be(0x480000, 4) + be(0, 4) + be(1, 2) + QByteArray(32, 0) + be(24, 2) + be(0xFFFF, 2));
    const QByteArray stbl = box("stbl",
        fullBox("stsd", be(1, 4) + entry) + fullBox("stts", be(1, 4) + be(n, 4) + be(600, 4))
            + fullBox("stsc", be(1, 4) + be(1, 4) + be(1, 4) + be(1, 4)) + fullBox("stsz", be(0, 4) + be(n, 4) + sizes)
            + fullBox("stco", be(n, 4) + offsets));
    const QByteArray mdia = box("mdia",
        fullBox("mdhd", be(0, 8) + be(600, 4) + be(600 * n, 4) + be(0, 4))
            + fullBox("hdlr", be(0, 4) + "vide" + QByteArray(13, 0)) + box("minf", stbl));
    const QByteArray tkhd = fullBox("tkhd",
        be(0, 8) + be(1, 4) + be(0, 4) + be(600 * n, 4) + QByteArray(16, 0) + turn + be(quint64(w) << 16, 4)
            + be(quint64(h) << 16, 4));
    const QByteArray mvhd = fullBox("mvhd",
        be(0, 8) + be(600, 4) + be(600 * n, 4) + be(0x10000, 4) + be(0x100, 2) + QByteArray(10, 0)
            + matrix(0x10000, 0, 0, 0x10000) + QByteArray(24, 0) + be(2, 4));
    return ftyp + box("mdat", samples) + box("moov", mvhd + box("trak", tkhd + mdia) + udta(items));
}

// A QuickTime movie of Motion-JPEG frames.
QByteArray jpegMovie(const QList<QImage>& frames, const QByteArray& turn = matrix(0x10000, 0, 0, 0x10000),
    const QByteArray& items = QByteArray())
{
    QList<QByteArray> jpegs;
    for (const QImage& f : frames)
        jpegs += ImageFixtures::encode(f, "jpg");
    return movieOf("jpeg", frames.first().width(), frames.first().height(), jpegs, turn, items);
}

// A frame whose left half is one colour and right half another.
QImage halves(QColor left, QColor right)
{
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(right);
    QPainter(&image).fillRect(0, 0, 16, 16, left);
    return image;
}

// JPEG keeps colours only near what they were.
::testing::AssertionResult near(QColor got, QColor want)
{
    if (std::abs(got.red() - want.red()) < 48 && std::abs(got.green() - want.green()) < 48
        && std::abs(got.blue() - want.blue()) < 48)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.name().toStdString() << " is not near " << want.name().toStdString();
}

QByteArray item(const char* name, quint32 kind, const QByteArray& value)
{
    return box(name, box("data", be(kind, 4) + be(0, 4) + value));
}

QByteArray id3Frame(const char* id, const QByteArray& body)
{
    return QByteArray(id) + be(quint64(body.size()), 4) + be(0, 2) + body;
}

QByteArray id3Tag(const QByteArray& frames)
{
    const auto n = quint32(frames.size());
    QByteArray size;
    for (int shift : { 21, 14, 7, 0 })
        size.append(char((n >> shift) & 0x7F));
    return QByteArray("ID3\x03\x00\x00", 6) + size + frames;
}

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, stereo: 417-byte frames.
QByteArray mpegFrames(int count, quint32 xingFrames = 0)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        QByteArray frame = QByteArray::fromHex("FFFB9000") + QByteArray(413, 0);
        if (i == 0 && xingFrames)
            frame.replace(36, 12, QByteArray(QByteArray("Xing") + be(1, 4) + be(xingFrames, 4)));
        out += frame;
    }
    return out;
}

// Other chunks go between the format and the samples.
QByteArray wave(quint32 rate, quint32 dataBytes, const QByteArray& between = QByteArray())
{
    const QByteArray fmt = QByteArray("fmt ") + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4)
        + le(2, 2) + le(16, 2) + between;
    const QByteArray data = QByteArray("data") + le(dataBytes, 4) + QByteArray(qsizetype(dataBytes), 0);
    return QByteArray("RIFF") + le(quint32(4 + fmt.size() + data.size()), 4) + "WAVE" + fmt + data;
}

// The zlib stream of n zero bytes in about n / 1032 bytes: one block whose codes
// make a literal zero two bits and a copy of the 258 bytes one back two bits.
QByteArray zeroStream(qint64 n)
{
    QByteArray out("\x78\x01", 2);
    quint64 acc = 0;
    int bits = 0;
    const auto put = [&](quint32 value, int count) { // least significant bit first
        acc |= quint64(value) << bits;
        for (bits += count; bits >= 8; bits -= 8, acc >>= 8)
            out.append(char(acc & 0xFF));
    };
    const auto code = [&](quint32 c, int count) { // Huffman codes go most significant bit first
        for (int i = count - 1; i >= 0; --i)
            put((c >> i) & 1u, 1);
    };
    const auto zeroBits = [&](qint64 count) {
        for (; count > 0 && bits > 0; --count)
            put(0, 1);
        out.append(QByteArray(count / 8, 0));
        put(0, int(count % 8));
    };
    put(1, 1); // the last block,
    put(2, 2); // of codes of its own:
    put(29, 5); // 286 literal or length codes,
    put(0, 5); // one distance code,
    put(14, 4); // coded by 18 code-length codes, listed as 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
    for (int length : { 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2 })
        put(length, 3);
    // Code lengths, coded "0" for a run of unused codes, "10" for 1, "11" for 2.
    const auto length = [&](int l) { code(l == 1 ? 0b10 : 0b11, 2); };
    const auto unused = [&](int count) {
        code(0, 1);
        put(count - 11, 7);
    };
    length(2); // the literal zero "10"
    unused(138);
    unused(117);
    length(2); // the end "11"
    unused(28);
    length(1); // 258 bytes "0"
    length(1); // from one back "0"
    code(0b10, 2);
    zeroBits(2 * ((n - 1) / 258));
    for (qint64 i = 0; i < (n - 1) % 258; ++i)
        code(0b10, 2);
    code(0b11, 2);
    zeroBits((8 - bits) % 8);
    return out + be((quint64(n % 65521) << 16) | 1, 4);
}

// A black RGB PNG of w x h: 16000 x 16000 in 744 KB.
QByteArray blackPng(int w, int h)
{
    const auto chunk = [](const char* type, const QByteArray& body) -> QByteArray {
        const QByteArray typed = type + body;
        return be(quint64(body.size()), 4) + typed + be(ImageFixtures::crc32(typed), 4);
    };
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
        + chunk("IHDR", be(quint64(w), 4) + be(quint64(h), 4) + QByteArray("\x08\x02\x00\x00\x00", 5))
        + chunk("IDAT", zeroStream(qint64(h) * (1 + 3 * qint64(w)))) + chunk("IEND", QByteArray());
}

// A fragmented movie of video tracks, each with a fragment run that claims
// samples of one byte, none of them in the file.
QByteArray fragmented(int tracks, quint32 samples)
{
    QByteArray traks, trexes, trafs;
    for (quint32 id = 1; id <= quint32(tracks); ++id) {
        traks += trak("vide", 600, 0, 0, 0, 64, 48, id);
        trexes += fullBox("trex", be(id, 4) + be(1, 4) + be(1, 4) + be(1, 4) + be(0, 4));
        trafs += box("traf", fullBox("tfhd", be(id, 4)) + fullBox("trun", be(samples, 4)));
    }
    return box("ftyp", QByteArray("isom") + be(0, 4) + "isom") + moov(600, 0, traks + box("mvex", trexes))
        + box("moof", fullBox("mfhd", be(1, 4)) + trafs) + box("mdat", QByteArray(64, 0));
}

// A movie of one video track whose sample table claims samples of one byte in
// one chunk, none of them in the file, shown through edits that each span them all.
QByteArray sampleTable(quint32 samples, int edits = 0)
{
    QByteArray elst = be(quint64(edits), 4);
    for (int i = 0; i < edits; ++i)
        elst += be(samples, 4) + be(0, 4) + be(0x10000, 4);
    const QByteArray entry
        = box("avc1", QByteArray(6, 0) + be(1, 2) + QByteArray(16, 0) + be(64, 2) + be(48, 2) + QByteArray(50, 0));
    const QByteArray stbl = box("stbl",
        fullBox("stsd", be(1, 4) + entry) + fullBox("stts", be(1, 4) + be(samples, 4) + be(1, 4))
            + fullBox("stsc", be(1, 4) + be(1, 4) + be(samples, 4) + be(1, 4))
            + fullBox("stsz", be(1, 4) + be(samples, 4)) + fullBox("stco", be(1, 4) + be(0, 4)));
    const QByteArray mdia = box("mdia",
        fullBox("mdhd", be(0, 8) + be(600, 4) + be(samples, 4) + be(0, 4))
            + fullBox("hdlr", be(0, 4) + "vide" + QByteArray(13, 0)) + box("minf", stbl));
    const QByteArray track = box("trak",
        fullBox("tkhd", be(0, 8) + be(1, 4) + QByteArray(68, 0)) + (edits ? box("edts", fullBox("elst", elst)) : "")
            + mdia);
    return box("ftyp", QByteArray("isom") + be(0, 4) + "isom") + moov(600, samples, track)
        + box("mdat", QByteArray(64, 0));
}

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    const QList<QByteArray> pages = statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ') : QList<QByteArray>();
    return pages.size() > 1 ? pages.at(1).toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// What a call costs, made in a child process of its own: whether it returned
// within 20 s, the size of the picture it gave, and how far the child's memory
// grew at its peak.
struct Cost {
    bool returned = false;
    QSize picture;
    qint64 grewMiB = 0;
};

Cost costOf(const std::function<QImage()>& call)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return Cost();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(20);
        const qint64 before = residentKiB();
        const QImage image = call();
        rusage use {};
        ::getrusage(RUSAGE_SELF, &use);
        const qint64 report[3] = { image.width(), image.height(), (use.ru_maxrss - before) >> 10 };
        ::_exit(::write(channel[1], report, sizeof report) == sizeof report ? 0 : 1);
    }
    ::close(channel[1]);
    qint64 report[3] = {};
    ssize_t got = -1;
    do
        got = child > 0 ? ::read(channel[0], report, sizeof report) : -1;
    while (got < 0 && errno == EINTR);
    ::close(channel[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    Cost cost;
    cost.returned = got == sizeof report && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    cost.picture = QSize(int(report[0]), int(report[1]));
    cost.grewMiB = report[2];
    return cost;
}

struct MediaFiles : ::testing::Test {
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

} // namespace

TEST_F(MediaFiles, MovieFactsFromTheIsoHeaders)
{
    // 3 h 2 min 5.2 s; video 640 x 360 at 25 frames of 2000 bytes (400000 bit/s), audio
    // 112000 bit/s: 512000 bit/s together.
    const double seconds = 10925.2;
    const QByteArray tracks = trak("vide", 600, quint64(seconds * 600), 2000, 273130, 640, 360)
        + trak("soun", 44100, quint64(seconds * 44100), 1, 152952800);
    const QString movie = write(QStringLiteral("Trip.mp4"),
        box("ftyp", "isom")
            + moov(600, quint64(seconds * 600), tracks,
                item("\xA9nam", 1, "Holiday") + item("covr", 14, pngOf(Qt::green))));
    const QVariantMap info = GeneralUtilityMedia::getMediaInfo(movie);
    EXPECT_EQ(info.value(QStringLiteral("mediaType")).toInt(), 2);
    EXPECT_EQ(info.value(QStringLiteral("width")).toDouble(), 640);
    EXPECT_EQ(info.value(QStringLiteral("height")).toDouble(), 360);
    EXPECT_DOUBLE_EQ(info.value(QStringLiteral("frameRate")).toDouble(), 25);
    EXPECT_EQ(info.value(QStringLiteral("bps")).toString(), QStringLiteral("500.00 kbps"));
    EXPECT_EQ(info.value(QStringLiteral("duration")).toString(), QStringLiteral("3:02:06"));
    EXPECT_EQ(info.value(QStringLiteral("title")).toString(), QStringLiteral("Holiday"));
    EXPECT_EQ(info.value(QStringLiteral("location")).toString(), movie);
    EXPECT_EQ(info.value(QStringLiteral("artwork-datatype")).toString(), QStringLiteral("image/png"));
    EXPECT_EQ(info.value(QStringLiteral("artwork")).value<QImage>().pixelColor(4, 4), QColor(Qt::green));
    EXPECT_GT(info.value(QStringLiteral("fileSize")).toLongLong(), 0);
    EXPECT_TRUE(GeneralUtilityMedia::getVideoPreviewImage(movie).isNull()); // a track without samples

    // Audio only, the index after the media data, no title: the file's name stands in.
    const QString song = write(QStringLiteral("Song.take2.m4a"),
        box("ftyp", "M4A ") + box("mdat", QByteArray(100, 1))
            + moov(1000, 3599000, trak("soun", 1000, 3599000, 16, 1000)));
    const QVariantMap audio = GeneralUtilityMedia::getMediaInfo(song);
    EXPECT_EQ(audio.value(QStringLiteral("mediaType")).toInt(), 1);
    EXPECT_EQ(audio.value(QStringLiteral("duration")).toString(), QStringLiteral("59:59"));
    EXPECT_EQ(audio.value(QStringLiteral("title")).toString(), QStringLiteral("Song.take2"));
    EXPECT_FALSE(audio.contains(QStringLiteral("frameRate")));
    EXPECT_FALSE(audio.contains(QStringLiteral("width")));

    // Broken or foreign headers give nothing, and never a read past the end.
    QByteArray cut = box("ftyp", "isom") + moov(600, 6000, tracks);
    cut.chop(40);
    EXPECT_TRUE(GeneralUtilityMedia::getMediaInfo(write(QStringLiteral("cut.mp4"), cut)).isEmpty());
    EXPECT_TRUE(GeneralUtilityMedia::getMediaInfo(
                    write(QStringLiteral("zero.mp4"), box("ftyp", "isom") + moov(0, 0, trak("vide", 0, 0, 0, 0))))
                    .value(QStringLiteral("duration"))
                    .toString()
        == QStringLiteral("00:00"));
}

TEST_F(MediaFiles, Mp3TagsArtworkAndDuration)
{
    const QByteArray utf16
        = QByteArray::fromHex("FFFE") + QByteArray::fromRawData(reinterpret_cast<const char*>(u"\u00C4rtist"), 12);
    const QByteArray tag = id3Tag(id3Frame("TIT2", QByteArray("\0Song", 5)) + id3Frame("TPE1", QByteArray(1, 1) + utf16)
        + id3Frame("TCON", QByteArray("\0Jazz", 5))
        + id3Frame("TYER",
            QByteArray("\0"
                       "2019",
                5))
        + id3Frame("TXXX",
            QByteArray("\0made\0"
                       "2019-05-01",
                17))
        + id3Frame("COMM", QByteArray("\0eng\0nice", 9))
        + id3Frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + pngOf(Qt::red)));
    // 2000 frames of 1152 samples at 44.1 kHz: 52.2 s.
    const QString vbr = write(QStringLiteral("vbr.mp3"), tag + mpegFrames(10, 2000));
    const QVariantMap info = GeneralUtilityMedia::getMediaInfo(vbr);
    EXPECT_EQ(info.value(QStringLiteral("mediaType")).toInt(), 1);
    EXPECT_EQ(info.value(QStringLiteral("duration")).toString(), QStringLiteral("00:53"));
    EXPECT_EQ(info.value(QStringLiteral("title")).toString(), QStringLiteral("Song"));
    EXPECT_EQ(info.value(QStringLiteral("artist")).toString(), QStringLiteral("\u00C4rtist"));
    EXPECT_EQ(info.value(QStringLiteral("genre")).toString(), QStringLiteral("Jazz"));
    EXPECT_EQ(info.value(QStringLiteral("year_recorded")).toString(), QStringLiteral("2019"));
    EXPECT_EQ(info.value(QStringLiteral("created")).toString(), QStringLiteral("2019-05-01"));
    EXPECT_EQ(info.value(QStringLiteral("comment")).toString(), QStringLiteral("nice"));
    EXPECT_EQ(info.value(QStringLiteral("artwork-datatype")).toString(), QStringLiteral("image/png"));
    EXPECT_TRUE(info.contains(QStringLiteral("bps")));
    EXPECT_EQ(GeneralUtilityMedia::getAudioPreviewImage(vbr).pixelColor(3, 3), QColor(Qt::red));

    // Constant rate without a count: 100 frames of 417 bytes at 128 kbit/s last 2.6 s.
    const QString cbr = write(QStringLiteral("plain.mp3"), mpegFrames(100));
    const QVariantMap plain = GeneralUtilityMedia::getMediaInfo(cbr);
    EXPECT_EQ(plain.value(QStringLiteral("duration")).toString(), QStringLiteral("00:03"));
    EXPECT_EQ(plain.value(QStringLiteral("bps")).toString(), QStringLiteral("125.00 kbps"));
    EXPECT_TRUE(GeneralUtilityMedia::getAudioPreviewImage(cbr).isNull());
}

TEST_F(MediaFiles, CutAnywhereTheHeadersReadNothingBeyondTheirEnd)
{
    const QByteArray movie = box("ftyp", "isom")
        + moov(600, 6000, trak("vide", 600, 6000, 10, 250, 64, 48), item("\xA9nam", 1, "x") + item("covr", 13, "jpg"));
    const QByteArray song = id3Tag(id3Frame("TIT2", QByteArray("\0Song", 5))
                                + id3Frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + pngOf(Qt::red)))
        + mpegFrames(3, 100);
    for (const QByteArray& whole : { movie, song, wave(8000, 64) }) {
        for (qsizetype n = 0; n < whole.size(); n += 4) {
            const QString path = write(QStringLiteral("cut"), whole.left(n));
            GeneralUtilityMedia::getMediaInfo(path);
            GeneralUtilityMedia::getAudioPreviewImage(path);
        }
    }
}

TEST_F(MediaFiles, WaveAndWhatIsNoMedia)
{
    const QVariantMap info = GeneralUtilityMedia::getMediaInfo(write(QStringLiteral("tone.wav"), wave(8000, 48000)));
    EXPECT_EQ(info.value(QStringLiteral("mediaType")).toInt(), 1);
    EXPECT_EQ(info.value(QStringLiteral("duration")).toString(), QStringLiteral("00:03"));
    EXPECT_EQ(info.value(QStringLiteral("bps")).toString(), QStringLiteral("125.00 kbps"));

    EXPECT_TRUE(GeneralUtilityMedia::getMediaInfo(write(QStringLiteral("notes.txt"), "plain text\n")).isEmpty());
    EXPECT_TRUE(GeneralUtilityMedia::getMediaInfo(dir.filePath(QStringLiteral("missing.mp3"))).isEmpty());
    EXPECT_TRUE(GeneralUtilityMedia::getMediaInfo(QString()).isEmpty());
    EXPECT_TRUE(GeneralUtilityMedia::getMediaInfo(dir.path()).isEmpty()); // a folder is no media file
    EXPECT_TRUE(GeneralUtilityMedia::getAudioPreviewImage(QString()).isNull());
}

TEST_F(MediaFiles, FilePreviewFitsPicturesAndDrawings)
{
    const QString png
        = write(QStringLiteral("wide.png"), ImageFixtures::encode(ImageFixtures::marked(200, 100, QPoint()), "png"));
    EXPECT_EQ(GeneralUtilityMedia::getFilePreviewImage(png, 50, 50).size(), QSize(50, 25));
    EXPECT_EQ(GeneralUtilityMedia::getFilePreviewImage(png, 400, 400).size(), QSize(200, 100)); // never enlarged
    const QString svg = write(QStringLiteral("mark.svg"),
        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='80'><rect width='40' height='80' "
        "fill='blue'/></svg>");
    const QImage drawn = GeneralUtilityMedia::getFilePreviewImage(svg, 30, 30);
    EXPECT_EQ(drawn.size(), QSize(15, 30));
    EXPECT_EQ(drawn.pixelColor(7, 15), QColor(Qt::blue));
    EXPECT_TRUE(GeneralUtilityMedia::getFilePreviewImage(write(QStringLiteral("a.txt"), "text"), 30, 30).isNull());
    // A sound file shows its artwork.
    const QString song = write(QStringLiteral("song.mp3"),
        id3Tag(id3Frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + pngOf(Qt::red))) + mpegFrames(3));
    const QImage art = GeneralUtilityMedia::getFilePreviewImage(song, 4, 30);
    EXPECT_EQ(art.size(), QSize(4, 4));
    EXPECT_EQ(art.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_TRUE(GeneralUtilityMedia::getFilePreviewImage(png, 0, 30).isNull());
    EXPECT_TRUE(GeneralUtilityMedia::getFilePreviewImage(dir.filePath(QStringLiteral("none.png")), 30, 30).isNull());
}

TEST_F(MediaFiles, EndlessEmptyBoxesAndChunksAreNoMedia)
{
    // Each file is sound but for 100,000 empty boxes or chunks before what it holds:
    // the walk gives up after a fixed number of them.
    const QByteArray frees = QByteArray("\0\0\0\x08"
                                        "free",
        8)
                                 .repeated(100000);
    const QByteArray junks = QByteArray("JUNK\0\0\0\0", 8).repeated(100000);
    const QByteArray track = trak("vide", 600, 6000, 10, 250, 64, 48);
    const struct {
        const char* kind;
        QByteArray bytes;
    } cases[] = {
        { "WAVE chunks", wave(8000, 64, junks) },
        { "top-level boxes", box("ftyp", "isom") + frees + moov(600, 6000, track) },
        { "boxes inside the movie", box("ftyp", "isom") + moov(600, 6000, frees + track) },
    };
    for (const auto& c : cases) {
        const QString path = write(QStringLiteral("crafted"), c.bytes);
        EXPECT_TRUE(GeneralUtilityMedia::getMediaInfo(path).isEmpty()) << c.kind;
    }

    // 64 GiB of nothing after a WAVE header reads as 8 G empty chunks, none on disk.
    const QString sparse = write(QStringLiteral("sparse.wav"), wave(8000, 0).chopped(8));
    const int fd = ::open(QFile::encodeName(sparse).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, qint64(64) << 30), 0);
    ::close(fd);
    EXPECT_TRUE(GeneralUtilityMedia::getMediaInfo(sparse).isEmpty());
}

// A pipe, a device or a folder where a picture, an archive or a movie is expected:
// every reader finds nothing at once and never opens the pipe.
TEST_F(MediaFiles, HostileFilesReadAsNothingAtOnce)
{
    const QString path = dir.filePath(QStringLiteral("hostile"));
    const struct {
        const char* reader;
        std::function<bool()> reads; // true when it got something
    } readers[] = {
        { "fingerprint", [&] { return !GeneralUtilityMedia::produceFingerprintForPicture(path).isNull(); } },
        { "archive artwork", [&] { return !GeneralUtilityMedia::getIpaPreviewImage(path).isNull(); } },
        { "audio artwork", [&] { return !GeneralUtilityMedia::getAudioPreviewImage(path).isNull(); } },
        { "video frame", [&] { return !GeneralUtilityMedia::getVideoPreviewImage(path).isNull(); } },
        { "file preview", [&] { return !GeneralUtilityMedia::getFilePreviewImage(path, 64, 64).isNull(); } },
        { "media facts", [&] { return !GeneralUtilityMedia::getMediaInfo(path).isEmpty(); } },
    };
    for (const auto& r : readers) {
        for (const HostileFile& h : hostileFiles()) {
            ASSERT_TRUE(h.make(path)) << r.reader << ", " << h.kind;
            bool got = true;
            const ReadOutcome out = watchRead(pipesOf(path), [&] { got = r.reads(); });
            EXPECT_TRUE(out.returned) << r.reader << ", " << h.kind;
            EXPECT_FALSE(out.pipeRead) << r.reader << ", " << h.kind;
            EXPECT_FALSE(got) << r.reader << ", " << h.kind;
        }
    }
}

TEST_F(MediaFiles, FirstFrameOfAMovie)
{
    const QList<QImage> frames { halves(Qt::red, Qt::blue), halves(Qt::green, Qt::green) };
    const QString movie = write(QStringLiteral("Clip.mov"), jpegMovie(frames));
    const QImage first = GeneralUtilityMedia::getVideoPreviewImage(movie);
    ASSERT_EQ(first.size(), QSize(32, 16));
    EXPECT_TRUE(near(first.pixelColor(4, 8), Qt::red));
    EXPECT_TRUE(near(first.pixelColor(28, 8), Qt::blue));

    // Phones store an upright clip lying down with a quarter turn clockwise to show it:
    // the left half comes on top.
    const QImage upright = GeneralUtilityMedia::getVideoPreviewImage(
        write(QStringLiteral("Upright.mov"), jpegMovie(frames, matrix(0, 0x10000, -0x10000, 0))));
    ASSERT_EQ(upright.size(), QSize(16, 32));
    EXPECT_TRUE(near(upright.pixelColor(8, 4), Qt::red));
    EXPECT_TRUE(near(upright.pixelColor(8, 28), Qt::blue));

    // The movie's facts take the first frame as artwork, unless it has artwork of its own.
    const QVariantMap info = GeneralUtilityMedia::getMediaInfo(movie);
    EXPECT_EQ(info.value(QStringLiteral("mediaType")).toInt(), 2);
    EXPECT_EQ(info.value(QStringLiteral("width")).toDouble(), 32);
    const QImage artwork = info.value(QStringLiteral("artwork")).value<QImage>();
    ASSERT_EQ(artwork.size(), QSize(32, 16));
    EXPECT_TRUE(near(artwork.pixelColor(4, 8), Qt::red));
    const QVariantMap covered = GeneralUtilityMedia::getMediaInfo(write(QStringLiteral("Covered.mov"),
        jpegMovie(frames, matrix(0x10000, 0, 0, 0x10000), item("covr", 14, pngOf(Qt::yellow)))));
    EXPECT_EQ(covered.value(QStringLiteral("artwork")).value<QImage>().pixelColor(2, 2), QColor(Qt::yellow));

    // The file preview is the frame fitted into the box.
    const QImage thumb = GeneralUtilityMedia::getFilePreviewImage(movie, 16, 16);
    ASSERT_EQ(thumb.size(), QSize(16, 8));
    EXPECT_TRUE(near(thumb.pixelColor(2, 4), Qt::red));
}

// Cut, huge or no movie at all: no frame, at once, and no artwork stands in.
TEST_F(MediaFiles, NoFrameWithoutAWholeMovie)
{
    const QByteArray movie = jpegMovie({ halves(Qt::red, Qt::blue) });
    for (qsizetype n = 0; n < movie.size(); n += 29) {
        const QString path = write(QStringLiteral("cut.mov"), movie.left(n));
        EXPECT_TRUE(GeneralUtilityMedia::getVideoPreviewImage(path).isNull()) << "cut at " << n;
        EXPECT_FALSE(GeneralUtilityMedia::getMediaInfo(path).contains(QStringLiteral("artwork"))) << "cut at " << n;
    }
    const struct {
        const char* kind;
        QByteArray bytes;
    } others[] = {
        { "PNG picture", pngOf(Qt::red) },
        { "JPEG picture", ImageFixtures::encode(halves(Qt::red, Qt::blue), "jpg") },
        { "MP3 with artwork",
            id3Tag(id3Frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + pngOf(Qt::red))) + mpegFrames(3) },
        { "WAVE", wave(8000, 4000) },
        { "sound-only movie", box("ftyp", "M4A ") + moov(1000, 3000, trak("soun", 1000, 3000, 16, 10)) },
        { "text", "plain text\n" },
    };
    for (const auto& o : others)
        EXPECT_TRUE(GeneralUtilityMedia::getVideoPreviewImage(write(QStringLiteral("other"), o.bytes)).isNull())
            << o.kind;

    // A movie whose samples fill 64 GiB, none of them on disk.
    const QString huge
        = write(QStringLiteral("huge.mov"), box("ftyp", "qt  ") + be(1, 4) + "mdat" + be(qint64(64) << 30, 8));
    const int fd = ::open(QFile::encodeName(huge).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (qint64(64) << 30) + 12), 0);
    ::close(fd);
    EXPECT_TRUE(GeneralUtilityMedia::getVideoPreviewImage(huge).isNull());
}

// A large frame comes scaled down where it is kept as a movie's artwork, and
// fitted where a preview box is asked; a cover picture is kept as small.
TEST_F(MediaFiles, LargeFramesAndCoversAreKeptSmall)
{
    const QString movie = write(QStringLiteral("Wide.mov"), movieOf("png ", 2048, 1024, { blackPng(2048, 1024) }));
    EXPECT_EQ(GeneralUtilityMedia::getVideoPreviewImage(movie).size(), QSize(2048, 1024));
    const QImage artwork = GeneralUtilityMedia::getMediaInfo(movie).value(QStringLiteral("artwork")).value<QImage>();
    EXPECT_EQ(artwork.size(), QSize(1024, 512));
    EXPECT_EQ(artwork.pixelColor(512, 256), QColor(Qt::black));
    EXPECT_EQ(GeneralUtilityMedia::getFilePreviewImage(movie, 100, 100).size(), QSize(100, 50));

    const QVariantMap covered = GeneralUtilityMedia::getMediaInfo(write(QStringLiteral("Covered.mov"),
        movieOf("png ", 32, 16, { blackPng(32, 16) }, matrix(0x10000, 0, 0, 0x10000),
            item("covr", 14, blackPng(2048, 1024)))));
    EXPECT_EQ(covered.value(QStringLiteral("artwork")).value<QImage>().size(), QSize(1024, 512));

    // A song's cover too, in its preview as in its facts.
    const QString song = write(QStringLiteral("Covered.mp3"),
        id3Tag(id3Frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + blackPng(2048, 1024))) + mpegFrames(3, 100));
    const QImage cover = GeneralUtilityMedia::getAudioPreviewImage(song);
    EXPECT_EQ(cover.size(), QSize(1024, 512));
    EXPECT_EQ(cover.pixelColor(512, 256), QColor(Qt::black));
    EXPECT_EQ(GeneralUtilityMedia::getMediaInfo(song).value(QStringLiteral("artwork")).value<QImage>().size(),
        QSize(1024, 512));
}

// Tables and pictures that claim far more than the file holds give no picture, at
// once and with little memory: FFmpeg left to itself fills up to 2.7 GB over 12 s
// on these before it gives up.
TEST_F(MediaFiles, ClaimsBeyondTheFileCostLittle)
{
    // FFmpeg is loaded here, before the children start.
    ASSERT_FALSE(GeneralUtilityMedia::getVideoPreviewImage(
        write(QStringLiteral("warm.mov"), jpegMovie({ halves(Qt::red, Qt::blue) })))
                     .isNull());
    const struct {
        const char* kind;
        QByteArray bytes;
    } movies[] = {
        { "a fragment run of 84 million samples", fragmented(1, 0x5000000) },
        { "fragment runs of 2.6 million samples in 8 tracks", fragmented(8, 2600000) },
        { "a table of 84 million samples of one size", sampleTable(0x5000000) },
        { "60 edits over a million samples", sampleTable(1 << 20, 60) },
        { "a 16000 x 16000 picture", movieOf("png ", 16000, 16000, { blackPng(16000, 16000) }) },
        { "a 16000 x 16000 picture in a 64 x 64 track", movieOf("png ", 64, 64, { blackPng(16000, 16000) }) },
    };
    for (const auto& m : movies) {
        const QString path = write(QStringLiteral("claims.mov"), m.bytes);
        const Cost cost = costOf([&] { return GeneralUtilityMedia::getVideoPreviewImage(path); });
        EXPECT_TRUE(cost.returned) << m.kind;
        EXPECT_TRUE(cost.picture.isEmpty()) << m.kind;
        EXPECT_LT(cost.grewMiB, 256) << m.kind;
    }

    // A picture no video format allows is not kept as artwork.
    const QString large = write(QStringLiteral("large.mov"), movieOf("png ", 8192, 8192, { blackPng(8192, 8192) }));
    const Cost facts = costOf(
        [&] { return GeneralUtilityMedia::getMediaInfo(large).value(QStringLiteral("artwork")).value<QImage>(); });
    EXPECT_TRUE(facts.returned);
    EXPECT_TRUE(facts.picture.isEmpty());
    EXPECT_LT(facts.grewMiB, 256);
}
