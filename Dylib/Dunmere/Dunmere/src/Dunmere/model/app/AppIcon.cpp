/*
 * Answers an icon's path and picture either from values given to it or from callbacks run on first
 * request. Copies point to one shared source, so whichever asks first does the work for all of
 * them.
 */
#include "Dunmere/model/app/AppIcon.h"

#include <mutex>

// The flags, not the values, record that a search was made, so an empty result isn't looked for
// again. The callbacks run with the lock held and must not ask the same icon for its path or
// picture.
struct AppIcon::Source {
    std::mutex lock;
    PathFinder findPath;
    ImageReader readImage;
    ImageMaker makeImage;
    bool pathFound = false;
    bool imageRead = false;
    QString path;
    QImage image;

    QString pathLocked()
    {
        if (!pathFound) {
            path = findPath ? findPath() : QString();
            pathFound = true;
        }
        return path;
    }
};

AppIcon AppIcon::found(PathFinder findPath, ImageReader readImage)
{
    AppIcon icon;
    icon.m_source = std::make_shared<Source>();
    icon.m_source->findPath = std::move(findPath);
    icon.m_source->readImage = std::move(readImage);
    icon.m_pathGiven = false;
    icon.m_imageGiven = false;
    return icon;
}

AppIcon AppIcon::foundApart(PathFinder findPath, ImageMaker makeImage)
{
    AppIcon icon = found(std::move(findPath), nullptr);
    icon.m_source->makeImage = std::move(makeImage);
    return icon;
}

QString AppIcon::path() const
{
    if (m_pathGiven || !m_source)
        return m_path;
    std::lock_guard lock(m_source->lock);
    return m_source->pathLocked();
}

QImage AppIcon::image() const
{
    if (m_imageGiven || !m_source)
        return m_image;
    std::lock_guard lock(m_source->lock);
    if (!m_source->imageRead) {
        if (m_source->makeImage) {
            m_source->image = m_source->makeImage();
        } else {
            // Calls pathLocked, not path(), which would lock the same non-recursive mutex twice.
            const QString p = m_source->pathLocked();
            m_source->image = m_source->readImage ? m_source->readImage(p) : QImage();
        }
        m_source->imageRead = true;
    }
    return m_source->image;
}

void AppIcon::setPath(const QString& v)
{
    m_path = v;
    m_pathGiven = true;
    // The source is still needed while either half is unset. Dropping it releases only this copy's
    // share.
    if (m_imageGiven)
        m_source.reset();
}

void AppIcon::setImage(const QImage& v)
{
    m_image = v;
    m_imageGiven = true;
    if (m_pathGiven)
        m_source.reset();
}
