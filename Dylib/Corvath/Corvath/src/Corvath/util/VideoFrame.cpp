#include "Corvath/util/VideoFrame.h"

#include "Platform/RegularFile.h"

#include <QTransform>

#include <cerrno>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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
constexpr int kIoBuffer = 32 * 1024;
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = qint64(8192) * 8192;

// The containers movies come in; pictures, sound files, text and playlists are
// not asked.
constexpr const char* kContainers = "mov,mp4,avi,matroska,webm,mpeg,mpegts,flv,asf,ogg";

// The file as FFmpeg reads it: through our descriptor, within the budget.
struct Source {
    int fd = -1;
    qint64 size = 0;
    qint64 pos = 0;
    qint64 budget = kReadBudget;
    int seeks = 0;
    bool spent = false;
};

int readSome(void* opaque, uint8_t* buf, int n)
{
    auto* s = static_cast<Source*>(opaque);
    if (s->budget <= 0) {
        s->spent = true;
        return AVERROR_EXIT;
    }
    for (;;) {
        const ssize_t got = ::pread(s->fd, buf, size_t(std::min<qint64>(n, s->budget)), s->pos);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return AVERROR(EIO);
        if (got == 0)
            return AVERROR_EOF;
        s->pos += got;
        s->budget -= got;
        return int(got);
    }
}

int64_t seekTo(void* opaque, int64_t offset, int whence)
{
    auto* s = static_cast<Source*>(opaque);
    if (whence & AVSEEK_SIZE)
        return s->size;
    if (++s->seeks > kMaxSeeks) {
        s->spent = true;
        return AVERROR_EXIT;
    }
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

int interrupted(void* opaque) { return static_cast<Source*>(opaque)->spent ? 1 : 0; }

// Playlists and references to other files are not followed.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

struct Session {
    Source source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    ~Session()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (source.fd >= 0)
            ::close(source.fd);
    }
};

bool openMovie(Session& s, const QString& path)
{
    s.source.fd = Platform::openRegularFile(path);
    struct stat st { };
    if (s.source.fd < 0 || ::fstat(s.source.fd, &st) != 0)
        return false;
    s.source.size = st.st_size;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer)
        return false;
    s.io = avio_alloc_context(buffer, kIoBuffer, 0, &s.source, readSome, nullptr, seekTo);
    if (!s.io) {
        av_freep(&buffer);
        return false;
    }
    s.format = avformat_alloc_context();
    if (!s.format)
        return false;
    s.format->pb = s.io;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s.format->probesize = 4 << 20;
    s.format->max_analyze_duration = 5 * AV_TIME_BASE;
    s.format->format_whitelist = av_strdup(kContainers);
    s.format->io_open = refuseOpen;
    s.format->interrupt_callback = { interrupted, &s.source };
    // No name: a format is told by the bytes, never by the file's extension.
    if (avformat_open_input(&s.format, "", nullptr, nullptr) < 0) {
        s.format = nullptr; // freed by the failure
        return false;
    }
    return avformat_find_stream_info(s.format, nullptr) >= 0;
}

const AVStream* firstVideoTrack(const AVFormatContext* format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* st = format->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return st;
    }
    return nullptr;
}

bool sizeFits(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && qint64(w) * h <= kMaxPixels; }

bool decodeFirst(Session& s, const AVStream* track)
{
    const AVCodec* decoder = avcodec_find_decoder(track->codecpar->codec_id);
    s.codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.codec || !s.packet || !s.frame || avcodec_parameters_to_context(s.codec, track->codecpar) < 0)
        return false;
    s.codec->thread_count = 1;
    // A frame may claim another size than its track: none larger is allocated.
    s.codec->max_pixels = kMaxPixels;
    if (avcodec_open2(s.codec, decoder, nullptr) < 0)
        return false;
    for (int n = 0; n < kMaxPackets; ++n) {
        const int read = av_read_frame(s.format, s.packet);
        if (read < 0) {
            // The end: what the decoder still holds comes out now.
            avcodec_send_packet(s.codec, nullptr);
            return avcodec_receive_frame(s.codec, s.frame) >= 0;
        }
        const bool ours = s.packet->stream_index == track->index;
        const int sent = ours ? avcodec_send_packet(s.codec, s.packet) : 0;
        av_packet_unref(s.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
            return false;
        if (ours && avcodec_receive_frame(s.codec, s.frame) >= 0)
            return true;
    }
    return false;
}

QImage toImage(Session& s)
{
    const AVFrame* f = s.frame;
    if (!sizeFits(f->width, f->height) || f->format < 0)
        return QImage();
    s.scaler = sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height, AV_PIX_FMT_RGB32,
        SWS_BILINEAR, nullptr, nullptr, nullptr);
    QImage image(f->width, f->height, QImage::Format_ARGB32);
    if (!s.scaler || image.isNull())
        return QImage();
    uint8_t* const planes[] = { image.bits() };
    const int strides[] = { int(image.bytesPerLine()) };
    if (sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides) != f->height)
        return QImage();
    return image;
}

// The track's display matrix when it only turns or mirrors by quarter turns.
QImage turned(const QImage& image, const AVStream* track)
{
    size_t size = 0;
    const auto* m = reinterpret_cast<const int32_t*>(av_stream_get_side_data(track, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!m || size < 9 * sizeof(int32_t))
        return image;
    int unit[4];
    const int32_t entries[] = { m[0], m[1], m[3], m[4] };
    for (int i = 0; i < 4; ++i) {
        if (entries[i] != 0 && entries[i] != 0x10000 && entries[i] != -0x10000)
            return image;
        unit[i] = entries[i] / 0x10000;
    }
    const int determinant = unit[0] * unit[3] - unit[1] * unit[2];
    if (determinant != 1 && determinant != -1)
        return image;
    return image.transformed(QTransform(unit[0], unit[1], unit[2], unit[3], 0, 0));
}

} // namespace

QImage first(const QString& path)
{
    Session s;
    if (!openMovie(s, path))
        return QImage();
    const AVStream* track = firstVideoTrack(s.format);
    if (!track || !sizeFits(track->codecpar->width, track->codecpar->height) || !decodeFirst(s, track))
        return QImage();
    const QImage image = toImage(s);
    return image.isNull() ? image : turned(image, track);
}

} // namespace VideoFrame
