/*
 * Works out a media file's tracks, duration and metadata from its headers alone. read() opens the
 * file once, tries the ISO reader, then the WAVE reader, and falls back to the MP3 reader, all
 * filling the same Facts. The ISO and WAVE readers write to it only when they succeed, so a failed
 * try leaves nothing behind. A Box holds offsets, not data, and means something only together with
 * the buffer it was found in. The integer helpers return 0 outside their buffer, so a cut-off
 * field reads like a stored zero.
 */
#include "Corvath/util/MediaContainer.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/RegularFile.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>
#include <optional>

#include <unistd.h>

namespace MediaContainer {

namespace {

// Headers are small; a movie's index or a tag beyond this is not read.
constexpr qint64 kMaxHeaderBytes = Platform::kMaxRegularFileRead;
// Real files hold a handful of top-level boxes or chunks, and a box a few dozen
// children; a file of endless empty ones is no media file.
constexpr int kMaxChunks = 4096;

// Big-endian unsigned integer of width bytes, at most 8: the bytes 01 02 give 258.
quint64 be(const QByteArray& b, qsizetype at, int width)
{
    if (at < 0 || at + width > b.size())
        return 0;
    quint64 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// WAVE stores its numbers low byte first, so 10 00 00 00 gives 16.
quint32 le32(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

// An empty result stands for a bad range, a failed seek or a length over the limit. Near the end
// of the file it may be shorter than asked, so callers check its size.
QByteArray readAt(QFile& f, qint64 at, qint64 length)
{
    if (at < 0 || length <= 0 || length > kMaxHeaderBytes || !f.seek(at))
        return QByteArray();
    return f.read(length);
}

// ---- ISO media (MP4, M4A, MOV) ----

struct Box {
    QByteArray type;
    qsizetype body = 0; // offset of the body in the buffer
    // offset just past the body, in the same buffer
    qsizetype end = 0;
};

// The boxes of buf[from, to), in order; stops at the first malformed one.
QList<Box> boxes(const QByteArray& buf, qsizetype from, qsizetype to)
{
    QList<Box> out;
    qsizetype at = from;
    while (at + 8 <= to && out.size() < kMaxChunks) {
        quint64 size = be(buf, at, 4);
        qsizetype header = 8;
        // Size 1 means that a 64-bit size follows the type, so the header grows to 16 bytes; size
        // 0 means that the box runs to the end of the range.
        if (size == 1) {
            size = be(buf, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(to - at);
        }
        // The size includes the header, so a smaller one is malformed and could stall the loop at
        // 0. Comparing unsigned before the cast keeps a huge 64-bit size from turning negative.
        if (size < quint64(header) || size > quint64(to - at))
            break;
        out.append({ buf.mid(at + 4, 4), at + header, at + qsizetype(size) });
        at += qsizetype(size);
    }
    return out;
}

// A copy, so that it outlives the list it was found in.
std::optional<Box> child(const QList<Box>& list, const char* type)
{
    for (const Box& b : list)
        if (b.type == type)
            return b;
    return std::nullopt;
}

// Lists the boxes in a box's body after skip bytes of leading fields. A missing box gives an empty
// list, so lookups can be chained without a check at each level.
QList<Box> inside(const QByteArray& buf, const std::optional<Box>& box, qsizetype skip = 0)
{
    return box ? boxes(buf, box->body + skip, box->end) : QList<Box>();
}

// Time scale and duration of a full box laid out as mvhd and mdhd are.
double boxSeconds(const QByteArray& buf, const std::optional<Box>& box)
{
    if (!box)
        return 0;
    // Version 1 stores two 64-bit times ahead of the scale instead of two 32-bit ones, and a
    // 64-bit duration. Scale 600 with duration 6000 gives 10 seconds.
    const bool v1 = be(buf, box->body, 1) == 1;
    const qsizetype p = box->body + 4 + (v1 ? 16 : 8);
    const quint64 scale = be(buf, p, 4);
    const quint64 duration = be(buf, p + 4, v1 ? 8 : 4);
    return scale == 0 ? 0 : double(duration) / double(scale);
}

// Adds one Track for a video or sound trak and nothing for other handlers. Sample counts and sizes
// come from stsz and are divided by the track's own mdhd duration, not the movie's.
void readTrack(const QByteArray& buf, const Box& trak, Facts& facts)
{
    const QList<Box> parts = inside(buf, trak);
    const QList<Box> mdia = inside(buf, child(parts, "mdia"));
    const std::optional<Box> hdlr = child(mdia, "hdlr");
    // The handler type follows version and flags and one more 4-byte field.
    const QByteArray handler = hdlr ? buf.mid(hdlr->body + 8, 4) : QByteArray();
    if (handler != "vide" && handler != "soun")
        return;
    Track track;
    track.video = handler == "vide";
    const double seconds = boxSeconds(buf, child(mdia, "mdhd"));
    // If a level of this path is absent, the list is empty and the rates come out as 0.
    const QList<Box> stbl = inside(buf, child(inside(buf, child(mdia, "minf")), "stbl"));
    quint64 bytes = 0, samples = 0;
    if (const std::optional<Box> stsz = child(stbl, "stsz")) {
        const quint64 size = be(buf, stsz->body + 4, 4);
        samples = be(buf, stsz->body + 8, 4);
        // A nonzero size is shared by all samples; zero means that a table of one 4-byte size per
        // sample follows.
        if (size != 0) {
            bytes = size * samples;
        } else {
            // The box end bounds the loop too, so a sample count larger than the table does not
            // read into the next box.
            for (quint64 i = 0; i < samples && stsz->body + 12 + qsizetype(i) * 4 + 4 <= stsz->end; ++i)
                bytes += be(buf, stsz->body + 12 + qsizetype(i) * 4, 4);
        }
    }
    // Without a duration both rates keep their 0. 300 samples over 10 seconds give 30 frames per
    // second.
    if (seconds > 0) {
        track.dataRate = double(bytes) * 8 / seconds;
        if (track.video)
            track.frameRate = double(samples) / seconds;
    }
    if (track.video) {
        // The first visual sample description: width and height after 24 bytes of fields.
        if (const std::optional<Box> stsd = child(stbl, "stsd")) {
            // Skips version, flags and entry count. The 32 below is the entry's 8-byte box header
            // plus those 24 bytes.
            const qsizetype entry = stsd->body + 8;
            track.width = double(be(buf, entry + 32, 2));
            track.height = double(be(buf, entry + 34, 2));
        }
        // The track header is the fallback. It holds 16.16 fixed point, so 0x07800000 / 65536
        // gives 1920.
        if (track.width == 0 || track.height == 0) {
            if (const std::optional<Box> tkhd = child(parts, "tkhd")) {
                // Version 1 widens three time fields by 4 bytes each, which moves the width from
                // 72 to 84.
                const qsizetype p = tkhd->body + 4 + (be(buf, tkhd->body, 1) == 1 ? 84 : 72);
                track.width = double(be(buf, p, 4)) / 65536.0;
                track.height = double(be(buf, p + 4, 4)) / 65536.0;
            }
        }
    }
    facts.tracks.append(track);
}

// An unlisted name gives a null string; the item is still kept under its own key.
QString commonKeyOfItem(const QByteArray& name)
{
    if (name == "\xA9nam")
        return QStringLiteral("title");
    // The literal is split because a hex escape takes in every hex digit after it, and the A of
    // ART would be one. The n of nam and the g of gen are not.
    if (name
        == "\xA9"
           "ART")
        return QStringLiteral("artist");
    if (name
        == "\xA9"
           "alb")
        return QStringLiteral("albumName");
    if (name == "\xA9gen")
        return QStringLiteral("type");
    if (name == "covr")
        return QStringLiteral("artwork");
    return QString();
}

void readItemList(const QByteArray& buf, const std::optional<Box>& meta, Facts& facts)
{
    if (!meta)
        return;
    // An ISO meta box is a full box (4 bytes of version and flags); QuickTime's is not.
    QList<Box> parts = inside(buf, meta, 4);
    // No ilst after skipping 4 bytes: read the body again from its very start.
    if (!child(parts, "ilst"))
        parts = inside(buf, meta);
    for (const Box& item : inside(buf, child(parts, "ilst"))) {
        const std::optional<Box> data = child(inside(buf, item), "data");
        if (!data || data->end - data->body < 8)
            continue;
        // The low 24 bits are the type code. The value starts at 8, after this field and a 4-byte
        // locale.
        const quint64 kind = be(buf, data->body, 4) & 0xFFFFFF;
        const QByteArray value = buf.mid(data->body + 8, data->end - data->body - 8);
        MetadataItem m;
        m.commonKey = commonKeyOfItem(item.type);
        m.key = QString::fromLatin1(item.type);
        if (kind == 13 || kind == 14 || kind == 27) {
            m.value = value;
            m.dataType = kind == 13 ? QStringLiteral("image/jpeg")
                                    : (kind == 14 ? QStringLiteral("image/png") : QStringLiteral("image/bmp"));
        } else if (kind == 1) {
            m.value = QString::fromUtf8(value);
        } else {
            m.value = value;
        }
        facts.metadata.append(m);
    }
}

// Walks the top-level boxes by their headers, so a large mdat is stepped over unread, until moov
// turns up. Only moov is loaded whole.
bool readIsoMedia(QFile& f, Facts& facts)
{
    const qint64 size = f.size();
    qint64 at = 0;
    bool first = true;
    for (int count = 0; at + 8 <= size; ++count) {
        // 16 bytes cover a header with a 64-bit size; a short last box may give fewer, but not
        // under 8.
        const QByteArray head = readAt(f, at, 16);
        if (head.size() < 8 || count == kMaxChunks)
            return false;
        quint64 boxSize = be(head, 0, 4);
        const QByteArray type = head.mid(4, 4);
        // The first box type decides whether this is ISO media at all; other files go on to the
        // next reader.
        if (first && type != "ftyp" && type != "moov" && type != "mdat" && type != "wide" && type != "free")
            return false;
        first = false;
        if (boxSize == 1)
            boxSize = be(head, 8, 8);
        else if (boxSize == 0)
            boxSize = quint64(size - at);
        // Keeps each step moving forward and inside the file.
        if (boxSize < 8 || boxSize > quint64(size - at))
            return false;
        if (type == "moov") {
            const QByteArray moov = readAt(f, at, qint64(boxSize));
            // readAt returns nothing for a moov over the limit, so such a file is turned down
            // here.
            if (moov.size() != qsizetype(boxSize))
                return false;
            const QList<Box> top = boxes(moov, 0, moov.size());
            const QList<Box> parts = inside(moov, child(top, "moov"));
            facts.seconds = boxSeconds(moov, child(parts, "mvhd"));
            for (const Box& b : parts)
                if (b.type == "trak")
                    readTrack(moov, b, facts);
            // The item list may sit under udta or directly in moov; items from both are appended.
            readItemList(moov, child(inside(moov, child(parts, "udta")), "meta"), facts);
            readItemList(moov, child(parts, "meta"), facts);
            return true;
        }
        at += qint64(boxSize);
    }
    return false;
}

// ---- MP3: ID3v2 tag and MPEG audio frames ----

QString id3Text(const QByteArray& bytes, int encoding)
{
    QString text;
    switch (encoding) {
    case 1: {
        // The byte-order mark chooses the order and is dropped.
        QStringDecoder d(QStringDecoder::Utf16);
        text = d.decode(bytes);
        break;
    }
    case 2: {
        QStringDecoder d(QStringDecoder::Utf16BE);
        text = d.decode(bytes);
        break;
    }
    case 3:
        text = QString::fromUtf8(bytes);
        break;
    // Encoding 0 is Latin-1, and unknown values are read the same way.
    default:
        text = QString::fromLatin1(bytes);
        break;
    }
    while (text.endsWith(QChar(0)))
        text.chop(1);
    // Several values are separated by a NUL: the first stands for the frame.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// The end of a NUL-terminated field of the encoding starting at `at` (the terminator's
// first byte), or -1.
qsizetype terminator(const QByteArray& b, qsizetype at, int encoding)
{
    // UTF-16 ends with two zero bytes on a unit boundary, so the scan moves by 2: in 41 00 00 00
    // it finds offset 2, not the zero at 1.
    const bool wide = encoding == 1 || encoding == 2;
    for (qsizetype i = at; i + (wide ? 1 : 0) < b.size(); i += wide ? 2 : 1) {
        if (b[i] == 0 && (!wide || b[i + 1] == 0))
            return i;
    }
    return -1;
}

// Removes the zero byte stuffed in after 0xFF to avoid false MPEG syncs: FF 00 E0 becomes FF E0.
QByteArray withoutUnsynchronisation(const QByteArray& b)
{
    QByteArray out;
    out.reserve(b.size());
    for (qsizetype i = 0; i < b.size(); ++i) {
        out.append(b[i]);
        if (quint8(b[i]) == 0xFF && i + 1 < b.size() && b[i + 1] == 0)
            ++i;
    }
    return out;
}

// Four bytes of seven bits each, the top bit ignored: 00 00 02 01 is 2 * 128 + 1 = 257.
quint32 syncsafe(const QByteArray& b, qsizetype at)
{
    return quint32(be(b, at, 1) & 0x7F) << 21 | quint32(be(b, at + 1, 1) & 0x7F) << 14
        | quint32(be(b, at + 2, 1) & 0x7F) << 7 | quint32(be(b, at + 3, 1) & 0x7F);
}

// Expects a body with the frame-level coding already undone. APIC, COMM and TXXX carry a
// description to step over before the value; other T frames hold text right after the encoding
// byte. Other ids, and bodies without the needed terminator, add nothing.
void readId3Frame(const QByteArray& id, const QByteArray& body, Facts& facts)
{
    if (body.isEmpty())
        return;
    const int encoding = quint8(body[0]);
    MetadataItem m;
    m.key = QString::fromLatin1(id);
    if (id == "APIC") {
        // The MIME type ends in a single NUL whatever the encoding. One picture-type byte follows,
        // hence the + 2 for the description.
        const qsizetype mimeEnd = body.indexOf('\0', 1);
        if (mimeEnd < 0 || mimeEnd + 2 > body.size())
            return;
        const qsizetype descriptionEnd = terminator(body, mimeEnd + 2, encoding);
        if (descriptionEnd < 0)
            return;
        m.commonKey = QStringLiteral("artwork");
        m.dataType = QString::fromLatin1(body.mid(1, mimeEnd - 1));
        m.value = body.mid(descriptionEnd + (encoding == 1 || encoding == 2 ? 2 : 1));
    } else if (id == "COMM") {
        // The description comes after the encoding byte and a three-letter language code.
        const qsizetype descriptionEnd = terminator(body, 4, encoding);
        if (descriptionEnd < 0)
            return;
        m.value = id3Text(body.mid(descriptionEnd + (encoding == 1 || encoding == 2 ? 2 : 1)), encoding);
    } else if (id == "TXXX") {
        const qsizetype descriptionEnd = terminator(body, 1, encoding);
        if (descriptionEnd < 0)
            return;
        m.value = id3Text(body.mid(descriptionEnd + (encoding == 1 || encoding == 2 ? 2 : 1)), encoding);
    } else if (id.startsWith('T')) {
        m.value = id3Text(body.mid(1), encoding);
        if (id == "TIT2")
            m.commonKey = QStringLiteral("title");
        else if (id == "TPE1")
            m.commonKey = QStringLiteral("artist");
        else if (id == "TALB")
            m.commonKey = QStringLiteral("albumName");
        else if (id == "TCON")
            m.commonKey = QStringLiteral("type");
    } else {
        return;
    }
    facts.metadata.append(m);
}

// Reads an ID3v2.3 or 2.4 tag at the start; its whole length (0 when there is none).
qint64 readId3(QFile& f, Facts& facts)
{
    const QByteArray head = readAt(f, 0, 10);
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    const int major = quint8(head[3]);
    const int flags = quint8(head[5]);
    // The stored size leaves out the 10-byte header and the optional 10-byte footer; both are
    // added because readMp3 looks for audio from this offset.
    const qint64 length = 10 + qint64(syncsafe(head, 6)) + ((flags & 0x10) ? 10 : 0);
    // Other versions get no frames read, but their length still counts.
    if (major != 3 && major != 4)
        return length;
    // A tag over the read limit comes back empty: no frames are found, yet the returned length
    // stays right.
    QByteArray tag = readAt(f, 10, length - 10);
    if (major == 3 && (flags & 0x80))
        tag = withoutUnsynchronisation(tag);
    qsizetype at = 0;
    // Version 2.3 leaves the 4 size bytes out of its extended header size; 2.4 counts them in.
    if (flags & 0x40)
        at = major == 3 ? qsizetype(be(tag, 0, 4)) + 4 : qsizetype(syncsafe(tag, 0));
    while (at + 10 <= tag.size()) {
        const QByteArray id = tag.mid(at, 4);
        // A zero byte in place of an id marks the padding at the end of the tag.
        if (id.at(0) == 0)
            break;
        // The size bytes 00 00 01 00 mean 128 in version 2.4 and 256 in 2.3.
        const qsizetype size = major == 4 ? qsizetype(syncsafe(tag, at + 4)) : qsizetype(be(tag, at + 4, 4));
        const int frameFlags = int(be(tag, at + 8, 2));
        if (size <= 0 || at + 10 + size > tag.size())
            break;
        QByteArray body = tag.mid(at + 10, size);
        // Compressed or encrypted frames are skipped; 2.4 unsynchronises per frame.
        const bool skip = major == 4 ? (frameFlags & 0x0C) != 0 : (frameFlags & 0xC0) != 0;
        // Flag 0x01 puts a 4-byte data length ahead of the content; left in, it would be taken for
        // the encoding byte.
        if (major == 4 && (frameFlags & 0x01))
            body = body.mid(4);
        if (major == 4 && (frameFlags & 0x02))
            body = withoutUnsynchronisation(body);
        if (!skip)
            readId3Frame(id, body, facts);
        at += 10 + size;
    }
    return length;
}

struct MpegFrame {
    int bitrate = 0; // bits per second
    int sampleRate = 0;
    int samples = 0; // per frame
    int length = 0; // bytes
    bool mpeg1 = false;
    bool mono = false;
};

// A Layer III header (the layer every MP3 file is).
bool mpegFrame(const QByteArray& b, qsizetype at, MpegFrame& frame)
{
    // A frame starts with 11 set bits: the first byte and the top three of the second.
    if (at + 4 > b.size() || quint8(b[at]) != 0xFF || (quint8(b[at + 1]) & 0xE0) != 0xE0)
        return false;
    const int version = (quint8(b[at + 1]) >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (quint8(b[at + 1]) >> 1) & 3; // 1 Layer III
    const int bitrateIndex = quint8(b[at + 2]) >> 4;
    const int rateIndex = (quint8(b[at + 2]) >> 2) & 3;
    const int padding = (quint8(b[at + 2]) >> 1) & 1;
    // Refuses reserved values and bit rate index 0, which gives no length to compute. It also
    // keeps both indexes inside the tables below.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static const int v1[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
    static const int v2[] = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
    static const int rates[] = { 44100, 48000, 32000 };
    frame.mpeg1 = version == 3;
    frame.bitrate = (frame.mpeg1 ? v1 : v2)[bitrateIndex] * 1000;
    // MPEG-2 halves the base rate and MPEG-2.5 quarters it: 44100 becomes 22050 or 11025.
    frame.sampleRate = rates[rateIndex] >> (version == 3 ? 0 : (version == 2 ? 1 : 2));
    frame.samples = frame.mpeg1 ? 1152 : 576;
    // Whole division: 1152 / 8 * 128000 / 44100 gives 417 bytes, or 418 with padding.
    frame.length = frame.samples / 8 * frame.bitrate / frame.sampleRate + padding;
    frame.mono = (quint8(b[at + 3]) >> 6) == 3;
    return frame.length > 4;
}

// Has to run last, since it searches for a frame instead of checking a signature. Without a frame
// count, the duration assumes that the first frame's bit rate holds throughout.
bool readMp3(QFile& f, Facts& facts)
{
    const qint64 tag = readId3(f, facts);
    const QByteArray start = readAt(f, tag, 64 * 1024);
    MpegFrame frame;
    qsizetype at = 0;
    // The first header that the next one follows; a lone match may be chance.
    for (; at + 4 <= start.size(); ++at) {
        // Only tested, not kept. A header whose successor lies beyond the bytes read is accepted
        // unconfirmed.
        MpegFrame next;
        if (mpegFrame(start, at, frame)
            && (at + frame.length + 4 > start.size() || mpegFrame(start, at + frame.length, next)))
            break;
    }
    if (at + 4 > start.size()) {
        // Without an audio frame, what the ID3 tag gave is dropped too.
        facts.metadata.clear();
        return false;
    }
    qint64 audio = f.size() - tag - at;
    // An ID3v1 tag fills the last 128 bytes and is not audio.
    if (f.size() >= 128 && readAt(f, f.size() - 128, 3) == "TAG")
        audio -= 128;
    // A Xing or Info header in the first frame counts the frames of a variable rate.
    const qsizetype side = frame.mpeg1 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17);
    // The mark follows the 4-byte header and the side information. Its flags come next, and bit 0
    // says that a frame count follows them.
    const QByteArray mark = start.mid(at + 4 + side, 4);
    quint64 frames = 0;
    if ((mark == "Xing" || mark == "Info") && (be(start, at + 8 + side, 4) & 1))
        frames = be(start, at + 12 + side, 4);
    if (frames > 0) {
        // 1000 frames of 1152 samples at 44100 Hz last about 26.12 seconds.
        facts.seconds = double(frames) * frame.samples / frame.sampleRate;
        // The frame that carries the count holds no sound.
        audio -= frame.length;
    } else {
        facts.seconds = double(audio) * 8 / frame.bitrate;
    }
    Track track;
    track.dataRate = facts.seconds > 0 ? double(audio) * 8 / facts.seconds : 0;
    facts.tracks.append(track);
    return true;
}

// ---- WAVE ----

bool readWave(QFile& f, Facts& facts)
{
    const QByteArray head = readAt(f, 0, 12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    qint64 at = 12;
    quint32 byteRate = 0;
    for (int count = 0; at + 8 <= f.size(); ++count) {
        const QByteArray chunk = readAt(f, at, 20);
        if (chunk.size() < 8 || count == kMaxChunks)
            return false;
        const QByteArray id = chunk.left(4);
        const quint32 size = le32(chunk, 4);
        if (id == "fmt ")
            byteRate = le32(chunk, 16); // after format, channels and sample rate
        // The byte rate must already be known, so a data chunk ahead of fmt fails.
        if (id == "data") {
            if (byteRate == 0)
                return false;
            // A size past the end of the file is cut to the bytes present. 176400 bytes at 88200
            // per second give 2 seconds.
            const qint64 bytes = std::min<qint64>(size, f.size() - at - 8);
            facts.seconds = double(bytes) / byteRate;
            Track track;
            track.dataRate = double(byteRate) * 8;
            facts.tracks.append(track);
            return true;
        }
        // Odd chunks carry a pad byte that their size leaves out: size 5 moves on by 14.
        at += 8 + qint64(size) + (size & 1);
    }
    return false;
}

} // namespace

Facts read(const QString& path)
{
    Facts facts;
    const int fd = Platform::UserFile::openDeciding(path);
    if (fd < 0)
        return facts;
    QFile f;
    // Once open, f owns fd and closes it on return; after a failed open it is closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return facts;
    }
    if (readIsoMedia(f, facts) || readWave(f, facts))
        return facts;
    facts = Facts();
    readMp3(f, facts);
    return facts;
}

} // namespace MediaContainer
