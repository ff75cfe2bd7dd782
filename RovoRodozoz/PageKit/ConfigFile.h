#pragma once
#include "Platform/KeyedArchive.h"

#include <QFileInfo>
#include <QString>

namespace RovoRodozoz::ConfigFile {

// Moves a configuration file that cannot be read aside ("name.broken", then
// "name.broken-2", ...) so its contents are never lost. The new name, or an
// empty string when the file could not be moved.
QString keepBeside(const QString& path);

// The record stored at path: decoded when it is an archive of R; otherwise
// the broken file is kept beside and a default record is written at once.
template <class R> R load(const QString& path)
{
    if (QFileInfo::exists(path)) {
        const auto root = Platform::KeyedArchive::unarchiveFile(path);
        if (root && Platform::KeyedArchive::className(*root) == QLatin1String(R::className))
            return R::initWithCoder(*root);
        keepBeside(path);
    }
    R fresh;
    fresh.synchronized(path);
    return fresh;
}

} // namespace RovoRodozoz::ConfigFile
