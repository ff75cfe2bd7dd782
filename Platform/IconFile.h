#pragma once
#include <QImage>
#include <QString>

namespace Platform {

// The picture of an icon file for a side: a file of several pictures (".icns",
// ".ico", ".tiff") gives its smallest picture at least that side, else its
// largest; side <= 0 asks for the largest. Null when nothing can be read.
// Readers take the first picture of such a file, which in an ".icns" file is
// the smallest.
QImage readIconFile(const QString& path, int side = 0);

} // namespace Platform
