#pragma once
// Picture fingerprints, downloads, media previews and facts, and the artwork of iOS
// application archives.
#include <QColor>
#include <QImage>
#include <QString>
#include <QVariantMap>

class GeneralUtilityMedia {
public:
    // 256 characters "0"/"1", one per pixel of a 16 by 16 reduction (pixel
    // (x, y) at 16 * x + y): "0" where the pixel is below the average. Null
    // for a missing or unreadable picture.
    static QString produceFingerprintForPicture(const QString& path);
    static int hammingDistance(const QString& hash, const QString& withHashCode);
    // Alpha, red, green, blue as the bytes 3 to 0 of a signed value.
    static qint32 colorToInt(const QColor& color);
    static QColor intToColor(qint32 value);
    static int rgbToGray(qint32 value);
    // Average of count values truncated towards zero; 0 for no values.
    static int average(const qint32* values, int count);

    // Fetches an https address (verified peers, 3 s) with status 200 only. The
    // file goes into the user's Caches folder only, under a checked name,
    // reached through real folders (false when one is a link), written whole
    // beside its name and then renamed over it.
    static bool downloadUrl(const QString& url, const QString& localPath);
    static QImage getUrlImage(const QString& url);
    // The "iTunesArtwork" member of an archive, judged by its own bytes first
    // (a regular file, not a link); null when there is none.
    static QImage getIpaPreviewImage(const QString& path);

    // Media facts and artwork are read in-process from the headers (MediaContainer:
    // MP4/M4A/MOV, MP3, WAVE); a first frame is decoded with FFmpeg (VideoFrame).
    // The artwork in the file's metadata, scaled down to fit 1024 x 1024; null when
    // there is none.
    static QImage getAudioPreviewImage(const QString& path);
    // The first frame of the first video track, turned as the track is shown and
    // scaled down to fit 4096 x 4096; null for no movie, or one whose first frame
    // lies beyond a bounded read or takes more than a second to reach.
    static QImage getVideoPreviewImage(const QString& path);
    // A thumbnail of at most width x height for what can be drawn here: pictures Qt
    // reads, SVG drawings, a movie's first frame and a sound file's artwork. Null
    // for anything else or a size without area.
    static QImage getFilePreviewImage(const QString& path, double width, double height);
    // "mediaType" (2 video, 1 audio), "width", "height", "location", "frameRate", "bps",
    // "fileSize", "duration", "artwork" with "artwork-datatype", "title" (else the file's
    // name without extension), "artist", "albumName", "genre", "created", "year_recorded",
    // "comment"; empty when the file has no audio or video track. A video without
    // artwork takes its first frame as "artwork"; artwork is kept at most 1024 pixels
    // on its long side.
    static QVariantMap getMediaInfo(const QString& path);
};
