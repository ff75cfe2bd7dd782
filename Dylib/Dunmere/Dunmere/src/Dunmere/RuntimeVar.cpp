/*
 * Holds engine-wide values in one shared object, chiefly the working folder as a path together
 * with a descriptor opened when it was set. setCacheFolderPath opens the folder and hands it to
 * setCacheFolder, which replaces both under m_cacheLock. A reader keeps the descriptor alive
 * through its shared pointer even if the folder is replaced meanwhile.
 */
#include "Dunmere/RuntimeVar.h"

#include "Platform/Doors/OwnFolder.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

RuntimeVar& RuntimeVar::shared()
{
    static RuntimeVar instance;
    return instance;
}

QString RuntimeVar::cacheFolderPath() const
{
    std::lock_guard lock(m_cacheLock);
    return m_cacheFolderPath;
}

std::shared_ptr<const DescriptorWalk::Folder> RuntimeVar::cacheFolder() const
{
    std::lock_guard lock(m_cacheLock);
    return m_cacheFolder;
}

void RuntimeVar::setCacheFolder(const QString& p, DescriptorWalk::Folder opened)
{
    // A folder that is not open becomes null, yet the path is stored all the same, so a non-empty
    // path does not prove there is a descriptor.
    auto folder = opened.isOpen() ? std::make_shared<const DescriptorWalk::Folder>(std::move(opened)) : nullptr;
    std::lock_guard lock(m_cacheLock);
    m_cacheFolderPath = p;
    m_cacheFolder = std::move(folder);
}

void RuntimeVar::setCacheFolderPath(const QString& p)
{
    DescriptorWalk::Folder opened;
    if (!p.isEmpty() && QDir::isAbsolutePath(p)) {
        const QString home = QDir::cleanPath(Platform::homeDirectory());
        const QString clean = QDir::cleanPath(p);
        // The added slash keeps "/home/ab" from counting as below "/home/a"; the home itself takes
        // the other branch.
        if (!home.isEmpty() && home != QLatin1String("/") && clean.startsWith(home + QLatin1Char('/'))) {
            const Platform::OwnFolder own(clean, Platform::OwnFolder::Mode::Open);
            // Duplicated so that the stored folder has a descriptor of its own, independent of the
            // local object.
            if (own.isOpen())
                opened = DescriptorWalk::Folder(::fcntl(own.fd(), F_DUPFD_CLOEXEC, 0));
        } else {
            opened = DescriptorWalk::Folder(
                ::open(QFile::encodeName(clean).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
    }
    setCacheFolder(p, std::move(opened));
}
