#pragma once
#include "Platform/Doors/OwnFolder.h"
#include "Platform/KeyedArchive.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>

namespace RovoRodozoz::ConfigFile {

// Moves a configuration file that cannot be read aside ("name.broken", then
// "name.broken-2", ...) so its contents are never lost. The new name, or an
// empty string when the file could not be moved.
QString keepBeside(const QString& path);

// The record stored at path, read in our own folder (OwnFolder): decoded when
// it is an archive of R; otherwise the broken file is kept beside and a
// default record is written at once.
template <class R> R load(const QString& path)
{
    const auto data = Platform::OwnFolder::readFile(path);
    if (data || errno != ENOENT) {
        const auto root = data ? Platform::KeyedArchive::unarchive(*data) : std::nullopt;
        if (root && Platform::KeyedArchive::className(*root) == QLatin1String(R::className))
            return R::initWithCoder(*root);
        keepBeside(path);
    }
    R fresh;
    fresh.synchronized(path);
    return fresh;
}

} // namespace RovoRodozoz::ConfigFile
