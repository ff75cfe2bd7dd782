#include "Corvath/util/VideoFrame.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/RegularFile.h"

#include <QTransform>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace VideoFrame {

namespace {

// What reaching a first frame may cost. A movie's index and its first frames
// lie within a few MiB; a file that needs more to show one is not previewed.
constexpr qint64 kReadBudget = qint64(32) << 20;
constexpr int kMaxSeeks = 1024;
constexpr int kMaxPackets = 1024;
// A second of work, two of waiting for the disk: a file that takes longer is
// not previewed.
constexpr qint64 kWorkNs = 1000000000;
constexpr qint64 kWaitNs = 2000000000;
// Samples FFmpeg may index over all tracks, 32 bytes of its tables each: a
// five-hour movie at 60 frames a second with its sound. A file claims any
// number in a few bytes.
constexpr qint64 kMaxIndexed = qint64(1) << 21;
// FFmpeg parses a movie's tables from its reading buffer: one this small
// brings it back to us between any two tables of a file, so what they have
// cost is weighed before the next is built.
constexpr int kParseBuffer = 32;
constexpr int kProbeBuffer = 32 * 1024;
constexpr int kProbeSize = 4 << 20;
constexpr qint64 kReadAhead = 64 * 1024;
// Tracks a file may list; each costs the demuxer its own tables.
constexpr int kMaxTracks = 32;
constexpr int kMaxSide = 16384;
// The largest picture any level of H.264, HEVC or AV1 allows (8192 x 4352).
constexpr qint64 kMaxPixels = qint64(8192) * 4352;

// The containers movies come in; pictures, sound files, text and playlists are
// not asked.
constexpr const char* kContainers = "mov,mp4,avi,matroska,webm,mpeg,mpegts,flv,asf,ogg";

qint64 nowNs(clockid_t clock)
{
    timespec t {};
    ::clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 readAt(int fd, void* into, qint64 n, qint64 at)
{
    for (;;) {
        const ssize_t got = ::pread(fd, into, size_t(n), at);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// The file as FFmpeg reads it: through our descriptor, within the budget, the
// time allowed and the samples it may index.
struct Source {
    int fd = -1;
    qint64 size = 0;
    qint64 pos = 0;
    qint64 budget = kReadBudget;
    int seeks = 0;
    bool spent = false;
    qint64 workEnd = 0;
    qint64 waitEnd = 0;
    int calls = 0;
    // The file's bytes from aheadAt, read at once and served in FFmpeg's small
    // pieces.
    QByteArray ahead;
    qint64 aheadAt = 0;
    const AVFormatContext* format = nullptr;

    void startClock()
    {
        workEnd = nowNs(CLOCK_THREAD_CPUTIME_ID) + kWorkNs;
        waitEnd = nowNs(CLOCK_MONOTONIC) + kWaitNs;
    }
    qint64 indexed() const
    {
        qint64 n = 0;
        for (unsigned i = 0; format && i < format->nb_streams; ++i)
            n += avformat_index_get_entries_count(format->streams[i]);
        return n;
    }
    bool outOfTime() const { return nowNs(CLOCK_THREAD_CPUTIME_ID) > workEnd || nowNs(CLOCK_MONOTONIC) > waitEnd; }
    // Asked from FFmpeg every few bytes: the clocks only every few calls.
    bool overdue()
    {
        if (!spent && ++calls % 16 == 0)
            spent = outOfTime();
        if (!spent)
            spent = indexed() > kMaxIndexed;
        return spent;
    }
};

int readSome(void* opaque, uint8_t* buf, int n)
{
    auto* s = static_cast<Source*>(opaque);
    if (s->budget <= 0)
        s->spent = true;
    if (s->overdue())
        return AVERROR_EXIT;
    const qint64 want = std::min<qint64>(n, s->budget);
    qint64 got = 0;
    if (s->pos >= s->aheadAt && s->pos < s->aheadAt + s->ahead.size()) {
        got = std::min(want, s->aheadAt + s->ahead.size() - s->pos);
        std::memcpy(buf, s->ahead.constData() + (s->pos - s->aheadAt), size_t(got));
    } else if (want >= kReadAhead) {
        got = readAt(s->fd, buf, want, s->pos);
    } else {
        s->ahead.resize(kReadAhead);
        const qint64 read = readAt(s->fd, s->ahead.data(), kReadAhead, s->pos);
        s->ahead.resize(std::max<qint64>(read, 0));
        s->aheadAt = s->pos;
        got = read < 0 ? read : std::min(want, read);
        if (got > 0)
            std::memcpy(buf, s->ahead.constData(), size_t(got));
    }
    if (got < 0)
        return AVERROR(EIO);
    if (got == 0)
        return AVERROR_EOF;
    s->pos += got;
    s->budget -= got;
    return int(got);
}

int64_t seekTo(void* opaque, int64_t offset, int whence)
{
    auto* s = static_cast<Source*>(opaque);
    if (whence & AVSEEK_SIZE)
        return s->size;
    if (++s->seeks > kMaxSeeks)
        s->spent = true;
    if (s->overdue())
        return AVERROR_EXIT;
    qint64 base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = s->pos;
        break;
    case SEEK_END:
        base = s->size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    qint64 target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return AVERROR(EINVAL);
    s->pos = target;
    return target;
}

AVIOContext* readerOf(Source& source, int bufferSize)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(size_t(bufferSize)));
    AVIOContext* io = buffer ? avio_alloc_context(buffer, bufferSize, 0, &source, readSome, nullptr, seekTo) : nullptr;
    if (!io)
        av_freep(&buffer);
    return io;
}

void freeReader(AVIOContext** io)
{
    if (*io) {
        av_freep(&(*io)->buffer);
        avio_context_free(io);
    }
}

int interrupted(void* opaque) { return static_cast<Source*>(opaque)->overdue() ? 1 : 0; }

// Playlists and references to other files are not followed.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

struct Session {
    Source source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    const AVStream* track = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    ~Session()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        source.format = nullptr;
        avformat_close_input(&format);
        freeReader(&io);
        if (source.fd >= 0)
            ::close(source.fd);
    }
};

bool openMovie(Session& s, const QString& path)
{
    s.source.fd = Platform::UserFile::openDeciding(path);
    struct stat st { };
    if (s.source.fd < 0 || ::fstat(s.source.fd, &st) != 0)
        return false;
    s.source.size = st.st_size;
    // No name: a format is told by the bytes, never by the file's extension.
    // It is told through a reader of its own, whose large buffer FFmpeg would
    // otherwise go on parsing in one piece.
    AVIOContext* probe = readerOf(s.source, kProbeBuffer);
    // FFmpeg is loaded by now: the time allowed is the movie's own.
    s.source.startClock();
    const AVInputFormat* format = nullptr;
    if (!probe || av_probe_input_buffer2(probe, &format, "", nullptr, 0, kProbeSize) < 0)
        format = nullptr;
    freeReader(&probe);
    s.source.pos = 0;
    s.io = format ? readerOf(s.source, kParseBuffer) : nullptr;
    if (!s.io)
        return false;
    s.format = avformat_alloc_context();
    if (!s.format)
        return false;
    s.format->pb = s.io;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s.format->max_streams = kMaxTracks;
    s.format->format_whitelist = av_strdup(kContainers);
    s.format->io_open = refuseOpen;
    s.format->interrupt_callback = { interrupted, &s.source };
    s.source.format = s.format;
    // Edit lists and chapters only move or name what the first frame is taken
    // from, and are each a table the file sizes as it likes.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "ignore_editlist", "1", 0);
    av_dict_set(&options, "ignore_chapters", "1", 0);
    const int opened = avformat_open_input(&s.format, "", format, &options);
    av_dict_free(&options);
    if (opened < 0)
        s.format = nullptr; // freed by the failure
    // The streams' facts are not probed by decoding ahead
    // (avformat_find_stream_info): that decoder knows no size limit. The
    // track's own decoder, below, does.
    return opened >= 0;
}

bool isPictureTrack(const AVStream* st)
{
    return st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

const AVStream* firstVideoTrack(const AVFormatContext* format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (isPictureTrack(format->streams[i]))
            return format->streams[i];
    }
    return nullptr;
}

bool sizeFits(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && qint64(w) * h <= kMaxPixels; }

bool openDecoder(Session& s, const AVStream* track)
{
    // A size the container states must fit; the picture's own is held to the
    // same by the decoder before it allocates one.
    const AVCodecParameters* par = track->codecpar;
    if ((par->width || par->height) && !sizeFits(par->width, par->height))
        return false;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    s.codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!s.codec || avcodec_parameters_to_context(s.codec, par) < 0)
        return false;
    s.codec->thread_count = 1;
    s.codec->max_pixels = kMaxPixels;
    s.track = track;
    return avcodec_open2(s.codec, decoder, nullptr) >= 0;
}

bool decodeFirst(Session& s)
{
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.packet || !s.frame)
        return false;
    // A container without a header (MPEG streams, FLV) names its tracks as
    // their packets come: the first picture track to send one is shown.
    const bool listed = !(s.format->ctx_flags & AVFMTCTX_NOHEADER);
    if (listed) {
        const AVStream* track = firstVideoTrack(s.format);
        if (!track || !openDecoder(s, track))
            return false;
    }
    for (int n = 0; n < kMaxPackets && !s.source.spent && !s.source.outOfTime(); ++n) {
        const int read = av_read_frame(s.format, s.packet);
        if (read < 0) {
            // The end: what the decoder still holds comes out now.
            if (!s.codec)
                return false;
            avcodec_send_packet(s.codec, nullptr);
            return avcodec_receive_frame(s.codec, s.frame) >= 0 && !s.source.outOfTime();
        }
        const AVStream* from = s.format->streams[s.packet->stream_index];
        if (!s.track && isPictureTrack(from) && !openDecoder(s, from)) {
            av_packet_unref(s.packet);
            return false;
        }
        const bool ours = from == s.track;
        const int sent = ours ? avcodec_send_packet(s.codec, s.packet) : 0;
        av_packet_unref(s.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
            return false;
        if (ours && avcodec_receive_frame(s.codec, s.frame) >= 0)
            return !s.source.outOfTime();
    }
    return false;
}

// The picture, scaled down in one step to fit within (turned a quarter when
// the track is shown so).
QImage toImage(Session& s, QSize within, bool quarterTurned)
{
    const AVFrame* f = s.frame;
    if (!sizeFits(f->width, f->height) || f->format < 0 || within.isEmpty())
        return QImage();
    if (quarterTurned)
        within.transpose();
    QSize size(f->width, f->height);
    if (size.width() > within.width() || size.height() > within.height())
        size = size.scaled(within, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const bool shrunk = size != QSize(f->width, f->height);
    s.scaler = sws_getContext(f->width, f->height, AVPixelFormat(f->format), size.width(), size.height(),
        AV_PIX_FMT_RGB32, shrunk ? SWS_AREA : SWS_BILINEAR, nullptr, nullptr, nullptr);
    QImage image(size, QImage::Format_ARGB32);
    if (!s.scaler || image.isNull())
        return QImage();
    uint8_t* const planes[] = { image.bits() };
    const int strides[] = { int(image.bytesPerLine()) };
    if (sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides) != size.height())
        return QImage();
    return image;
}

// The track's display matrix as a quarter-turn or mirror transform; none when
// it is not one.
std::optional<QTransform> turnOf(const AVStream* track)
{
    size_t size = 0;
    const auto* m = reinterpret_cast<const int32_t*>(av_stream_get_side_data(track, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!m || size < 9 * sizeof(int32_t))
        return std::nullopt;
    int unit[4];
    const int32_t entries[] = { m[0], m[1], m[3], m[4] };
    for (int i = 0; i < 4; ++i) {
        if (entries[i] != 0 && entries[i] != 0x10000 && entries[i] != -0x10000)
            return std::nullopt;
        unit[i] = entries[i] / 0x10000;
    }
    const int determinant = unit[0] * unit[3] - unit[1] * unit[2];
    if (determinant != 1 && determinant != -1)
        return std::nullopt;
    return QTransform(unit[0], unit[1], unit[2], unit[3], 0, 0);
}

} // namespace

QImage first(const QString& path, QSize within)
{
    Session s;
    if (!openMovie(s, path) || !decodeFirst(s))
        return QImage();
    const std::optional<QTransform> turn = turnOf(s.track);
    const QImage image = toImage(s, within, turn && turn->m11() == 0);
    return image.isNull() || !turn || turn->isIdentity() ? image : image.transformed(*turn);
}

} // namespace VideoFrame
