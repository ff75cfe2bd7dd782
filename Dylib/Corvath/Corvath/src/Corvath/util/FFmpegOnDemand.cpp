// FFmpeg's libraries are opened on the first video frame asked for rather than
// with the program: together they bring dozens of codec libraries that only a
// media preview needs. These are the entry points VideoFrame uses, each
// forwarding to FFmpeg's own. They stay inside this library (hidden), so an
// FFmpeg loaded by anything else keeps its own names. The sonames are those of
// the headers built against, so the structures agree.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

// Two steps are needed because # does not expand its own argument. RRZ_SONAME expands the version
// macro first, so a major version of 58 gives "libavutil.so.58" and not the macro's name.
#define RRZ_STR(x) #x
#define RRZ_SONAME(lib, major) "lib" lib ".so." RRZ_STR(major)

namespace {

// RTLD_NOW resolves the library's symbols at once, so an unusable library fails here with null and
// not in the middle of a decode. RTLD_LOCAL keeps its names from being used to resolve libraries
// loaded later.
void* openLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Members are initialised in the order they are declared, and this order matters: the handles,
// then `complete`, then the entry pointers that `get` fills by reading both. The constructor body
// runs last. The handles are never closed, so the pointers stay valid for the life of the process.
struct FFmpeg {
    void* util = openLibrary(RRZ_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR));
    void* codec = openLibrary(RRZ_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR));
    void* format = openLibrary(RRZ_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR));
    void* scale = openLibrary(RRZ_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR));
    // All or nothing: a half-opened set answers as none.
    bool complete = util && codec && format && scale;
    // Null when the set is incomplete or the library lacks the name. The first test is needed
    // because on glibc a null handle means RTLD_DEFAULT, and dlsym would then search the program's
    // global symbols.
    template <typename Fn> Fn get(void* lib, const char* name) const
    {
        return complete ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
    }
// Declares a pointer member with the entry's own name and the type FFmpeg's header gives it. The
// leading :: makes decltype look at the header's function and not at the member being declared. An
// entry needs both a line here, under the library that exports it, and a forwarder below.
#define RRZ_FFMPEG_ENTRY(lib, name) decltype(&::name) name = get<decltype(&::name)>(lib, #name)
    RRZ_FFMPEG_ENTRY(util, av_malloc);
    RRZ_FFMPEG_ENTRY(util, av_freep);
    RRZ_FFMPEG_ENTRY(util, av_strdup);
    RRZ_FFMPEG_ENTRY(util, av_log_set_level);
    RRZ_FFMPEG_ENTRY(util, av_max_alloc);
    RRZ_FFMPEG_ENTRY(util, av_dict_set);
    RRZ_FFMPEG_ENTRY(util, av_dict_free);
    // Frames belong to libavutil, while packets come from libavcodec.
    RRZ_FFMPEG_ENTRY(util, av_frame_alloc);
    RRZ_FFMPEG_ENTRY(util, av_frame_free);
    RRZ_FFMPEG_ENTRY(codec, av_packet_alloc);
    RRZ_FFMPEG_ENTRY(codec, av_packet_free);
    RRZ_FFMPEG_ENTRY(codec, av_packet_unref);
    RRZ_FFMPEG_ENTRY(codec, avcodec_find_decoder);
    RRZ_FFMPEG_ENTRY(codec, avcodec_alloc_context3);
    RRZ_FFMPEG_ENTRY(codec, avcodec_free_context);
    RRZ_FFMPEG_ENTRY(codec, avcodec_parameters_to_context);
    RRZ_FFMPEG_ENTRY(codec, avcodec_open2);
    RRZ_FFMPEG_ENTRY(codec, avcodec_send_packet);
    RRZ_FFMPEG_ENTRY(codec, avcodec_receive_frame);
    RRZ_FFMPEG_ENTRY(format, avformat_alloc_context);
    RRZ_FFMPEG_ENTRY(format, avformat_open_input);
    RRZ_FFMPEG_ENTRY(format, avformat_find_stream_info);
    RRZ_FFMPEG_ENTRY(format, avformat_close_input);
    RRZ_FFMPEG_ENTRY(format, av_read_frame);
    RRZ_FFMPEG_ENTRY(format, av_stream_get_side_data);
    RRZ_FFMPEG_ENTRY(format, av_probe_input_buffer2);
    RRZ_FFMPEG_ENTRY(format, avformat_index_get_entries_count);
    RRZ_FFMPEG_ENTRY(format, avio_alloc_context);
    RRZ_FFMPEG_ENTRY(format, avio_context_free);
    RRZ_FFMPEG_ENTRY(scale, sws_getContext);
    RRZ_FFMPEG_ENTRY(scale, sws_scale);
    RRZ_FFMPEG_ENTRY(scale, sws_freeContext);
#undef RRZ_FFMPEG_ENTRY
    // The names called in this body are the members, not the forwarders further down. A forwarder
    // would call ff() again while its static is still being built, which is undefined. The limit
    // comes to 67,108,864 bytes; a plane of 7680 by 4320 samples at 2 bytes each takes 66,355,200.
    FFmpeg()
    {
        // Failures are answered as null; nothing goes to the terminal.
        if (av_log_set_level)
            av_log_set_level(AV_LOG_QUIET);
        // No block a preview needs is larger (an 8K frame's largest plane at
        // 10 bits is 66 MB), so a table a file claims to be larger is refused
        // instead of filled. The limit is the library's, for the whole
        // process: only previews use FFmpeg here, and it is set once.
        if (av_max_alloc)
            av_max_alloc(size_t(64) << 20);
    }
};

// The libraries are opened by the first call, and other threads arriving meanwhile wait for it. A
// failed opening is remembered as well: it is not tried again until the program restarts.
const FFmpeg& ff()
{
    static const FFmpeg f;
    return f;
}

} // namespace

// With C linkage and the header's exact names, code in this library calls these through the normal
// FFmpeg headers without knowing about the late loading.
#define RRZ_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

// The pattern for the entries that return a pointer: null when the entry is not available, which
// callers have to handle anyway because FFmpeg's own allocators give null on failure.
RRZ_HIDDEN void* av_malloc(size_t size) { return ff().av_malloc ? ff().av_malloc(size) : nullptr; }
// The entries that free do nothing when the set did not open, as nothing can have been allocated
// through it.
RRZ_HIDDEN void av_freep(void* ptr)
{
    if (ff().av_freep)
        ff().av_freep(ptr);
}
RRZ_HIDDEN char* av_strdup(const char* s) { return ff().av_strdup ? ff().av_strdup(s) : nullptr; }
// Replaces the quiet level set in the FFmpeg constructor, for the whole process.
RRZ_HIDDEN void av_log_set_level(int level)
{
    if (ff().av_log_set_level)
        ff().av_log_set_level(level);
}
// The pattern for most entries that return a status: AVERROR makes the errno value negative, so
// callers that test for less than zero see a missing library as an ordinary failure.
RRZ_HIDDEN int av_dict_set(AVDictionary** pm, const char* key, const char* value, int flags)
{
    return ff().av_dict_set ? ff().av_dict_set(pm, key, value, flags) : AVERROR(ENOSYS);
}
RRZ_HIDDEN void av_dict_free(AVDictionary** m)
{
    if (ff().av_dict_free)
        ff().av_dict_free(m);
}
RRZ_HIDDEN AVFrame* av_frame_alloc(void) { return ff().av_frame_alloc ? ff().av_frame_alloc() : nullptr; }
RRZ_HIDDEN void av_frame_free(AVFrame** frame)
{
    if (ff().av_frame_free)
        ff().av_frame_free(frame);
}

RRZ_HIDDEN AVPacket* av_packet_alloc(void) { return ff().av_packet_alloc ? ff().av_packet_alloc() : nullptr; }
RRZ_HIDDEN void av_packet_free(AVPacket** pkt)
{
    if (ff().av_packet_free)
        ff().av_packet_free(pkt);
}
RRZ_HIDDEN void av_packet_unref(AVPacket* pkt)
{
    if (ff().av_packet_unref)
        ff().av_packet_unref(pkt);
}
// Null is also FFmpeg's answer for a codec it has no decoder for, so the two cases look the same
// to the caller.
RRZ_HIDDEN const AVCodec* avcodec_find_decoder(enum AVCodecID id)
{
    return ff().avcodec_find_decoder ? ff().avcodec_find_decoder(id) : nullptr;
}
RRZ_HIDDEN AVCodecContext* avcodec_alloc_context3(const AVCodec* codec)
{
    return ff().avcodec_alloc_context3 ? ff().avcodec_alloc_context3(codec) : nullptr;
}
RRZ_HIDDEN void avcodec_free_context(AVCodecContext** avctx)
{
    if (ff().avcodec_free_context)
        ff().avcodec_free_context(avctx);
}
RRZ_HIDDEN int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* par)
{
    return ff().avcodec_parameters_to_context ? ff().avcodec_parameters_to_context(codec, par) : AVERROR(ENOSYS);
}
RRZ_HIDDEN int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options)
{
    return ff().avcodec_open2 ? ff().avcodec_open2(avctx, codec, options) : AVERROR(ENOSYS);
}
RRZ_HIDDEN int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt)
{
    return ff().avcodec_send_packet ? ff().avcodec_send_packet(avctx, avpkt) : AVERROR(ENOSYS);
}
// The fallback code differs from AVERROR(EAGAIN) and AVERROR_EOF, so a decoding loop does not
// mistake a missing library for a need for more input or for the end of the stream.
RRZ_HIDDEN int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame)
{
    return ff().avcodec_receive_frame ? ff().avcodec_receive_frame(avctx, frame) : AVERROR(ENOSYS);
}

RRZ_HIDDEN AVFormatContext* avformat_alloc_context(void)
{
    return ff().avformat_alloc_context ? ff().avformat_alloc_context() : nullptr;
}
// FFmpeg frees a context passed in by the caller when opening fails, whereas the fallback leaves
// *ps alone. With no libraries open, avformat_alloc_context has given null already, so no context
// is lost.
RRZ_HIDDEN int avformat_open_input(
    AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options)
{
    return ff().avformat_open_input ? ff().avformat_open_input(ps, url, fmt, options) : AVERROR(ENOSYS);
}
RRZ_HIDDEN int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options)
{
    return ff().avformat_find_stream_info ? ff().avformat_find_stream_info(ic, options) : AVERROR(ENOSYS);
}
RRZ_HIDDEN void avformat_close_input(AVFormatContext** s)
{
    if (ff().avformat_close_input)
        ff().avformat_close_input(s);
}
// A loop that reads while the result is not negative ends at once on the fallback.
RRZ_HIDDEN int av_read_frame(AVFormatContext* s, AVPacket* pkt)
{
    return ff().av_read_frame ? ff().av_read_frame(s, pkt) : AVERROR(ENOSYS);
}
// The fallback does not write *size, so the returned pointer has to be tested before the size is
// used.
RRZ_HIDDEN uint8_t* av_stream_get_side_data(const AVStream* stream, enum AVPacketSideDataType type, size_t* size)
{
    return ff().av_stream_get_side_data ? ff().av_stream_get_side_data(stream, type, size) : nullptr;
}
RRZ_HIDDEN int av_probe_input_buffer2(AVIOContext* pb, const AVInputFormat** fmt, const char* url, void* logctx,
    unsigned int offset, unsigned int max_probe_size)
{
    return ff().av_probe_input_buffer2 ? ff().av_probe_input_buffer2(pb, fmt, url, logctx, offset, max_probe_size)
                                       : AVERROR(ENOSYS);
}
// Zero, not an error code: a missing library looks like a stream without index entries.
RRZ_HIDDEN int avformat_index_get_entries_count(const AVStream* st)
{
    return ff().avformat_index_get_entries_count ? ff().avformat_index_get_entries_count(st) : 0;
}
// When this gives null, no context has taken over the buffer, and the caller still has to free it.
RRZ_HIDDEN AVIOContext* avio_alloc_context(unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
    int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
    int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
    int64_t (*seek)(void* opaque, int64_t offset, int whence))
{
    return ff().avio_alloc_context
        ? ff().avio_alloc_context(buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek)
        : nullptr;
}
RRZ_HIDDEN void avio_context_free(AVIOContext** s)
{
    if (ff().avio_context_free)
        ff().avio_context_free(s);
}

RRZ_HIDDEN struct SwsContext* sws_getContext(int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
    enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param)
{
    return ff().sws_getContext
        ? ff().sws_getContext(srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param)
        : nullptr;
}
// A success gives the height of the output slice, so a negative result cannot be taken for a
// number of rows.
RRZ_HIDDEN int sws_scale(struct SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
    int srcSliceH, uint8_t* const dst[], const int dstStride[])
{
    return ff().sws_scale ? ff().sws_scale(c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride)
                          : AVERROR(ENOSYS);
}
// Takes the pointer by value, unlike the other freeing calls here, so the caller's copy is not
// cleared and must not be used again.
RRZ_HIDDEN void sws_freeContext(struct SwsContext* swsContext)
{
    if (ff().sws_freeContext)
        ff().sws_freeContext(swsContext);
}

} // extern "C"
