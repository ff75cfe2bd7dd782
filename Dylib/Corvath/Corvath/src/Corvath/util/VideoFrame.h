#pragma once
#include <QImage>
#include <QString>

// The first frame of a movie, decoded with FFmpeg (opened on first use,
// util/FFmpegOnDemand.cpp).
namespace VideoFrame {

// The first picture of the first video track of the regular file at path (a
// cover picture is no track), of the frame's pixel size and turned as the track
// asks to be shown. Null when the file is no movie of a known container, its
// track cannot be decoded, or its first frame lies beyond a bounded read of the
// file; a pipe or device is never opened and no other file or address is.
QImage first(const QString& path);

} // namespace VideoFrame
