#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// What can be read of a media file in-process, without decoding a single sample: the
// tracks and metadata of ISO media files (MP4, M4A, MOV), MP3 files (ID3v2.3/2.4 tags,
// MPEG audio frame headers with an optional Xing/Info count) and WAVE files. Other
// containers read as having no tracks.
namespace MediaContainer {

struct Track {
    bool video = false;
    double width = 0, height = 0; // video only: the sample description's size
    double frameRate = 0; // video only: samples per second of the track
    double dataRate = 0; // bits per second: the track's bytes over its duration
};

struct MetadataItem {
    QString commonKey; // "title", "artist", "albumName", "type", "artwork" or empty
    QString key; // the container's own key: an ID3 frame or an MP4 item name
    QVariant value; // text, or bytes for artwork
    QString dataType; // the artwork's MIME type
};

struct Facts {
    QList<Track> tracks;
    double seconds = 0;
    QList<MetadataItem> metadata;
};

// Reads the regular file at path (nothing when it is none); only headers are read.
Facts read(const QString& path);

} // namespace MediaContainer
