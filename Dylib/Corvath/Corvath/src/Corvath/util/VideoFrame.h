#pragma once
#include <QImage>
#include <QString>

// The first frame of a movie, decoded with FFmpeg (opened on first use,
// util/FFmpegOnDemand.cpp).
namespace VideoFrame {

// The first picture of the first video track of the regular file at path (a
// cover picture is no track), turned as the track asks to be shown and scaled
// down, keeping its shape, to fit within (never enlarged). Null when the file
// is no movie of a known container, its track cannot be decoded, its picture
// is larger than any video format allows, or reaching it takes more than a
// bounded read of the file, a second of work or a bounded amount of memory; a
// pipe or device is never opened and no other file or address is.
QImage first(const QString& path, QSize within);

} // namespace VideoFrame
