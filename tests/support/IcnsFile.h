#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Real ".icns" files for fixture bundles: the container the system keeps
// application pictures in, holding PNG entries.
namespace IcnsFile {

struct Entry {
    QByteArray type; // four characters: "ic07" (128 px PNG), "ic08" (256 px) ...
    QByteArray data;
};

// "icns" + big-endian total length, then each entry: type, big-endian length
// counting its own 8-byte header, data.
QByteArray container(const QList<Entry>& entries);

// A container with the picture as its one PNG entry, typed by its side.
QByteArray withPicture(const QImage& picture);

// An application's picture: a rounded square in a colour of its own with the
// name's initial in white, so every application looks different.
QImage appPicture(const QString& name, int side = 128);
QColor appColor(const QString& name);

// Containers no reader may trust: cut short, lengths past the end or below
// an entry header, huge counts and sizes. None holds a picture to show.
struct Hostile {
    const char* name;
    QByteArray data;
};
QList<Hostile> hostile();

} // namespace IcnsFile
