/*
 * Keeps one path found in an application as a tickable row and answers for its name, icon, size
 * and selection. Name and icon are worked out from the path on request and kept under m_fieldLock,
 * so the path has to be set before either is asked for. Sizes go through LanguageRowRule, which is
 * given m_totalSize and the path. Ticking copies size and count into the selected totals, and
 * notifyCheckStateChanged passes a change on to the parent.
 */
#include "Dunmere/model/app/language/AppDevelopmentJunkEntity.h"
#include "Corvath/util/Locked.h"

#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/language/LanguageRowRule.h"

AppDevelopmentJunkEntity::AppDevelopmentJunkEntity() = default;

AppDevelopmentJunkEntity::~AppDevelopmentJunkEntity() = default;

QString AppDevelopmentJunkEntity::developmentJunkPath() const
{
    return Locked::read(m_fieldLock, m_developmentJunkPath);
}

void AppDevelopmentJunkEntity::setDevelopmentJunkPath(const QString& v)
{
    Locked::write(m_fieldLock, m_developmentJunkPath, v);
}

QString AppDevelopmentJunkEntity::itemName() const
{
    // The name is what follows the last slash: "/A/B/view.h" gives "view.h". Once kept it does not
    // follow a later change of path.
    std::lock_guard lock(m_fieldLock);
    if (m_itemName.isEmpty() && !m_developmentJunkPath.isEmpty())
        m_itemName = m_developmentJunkPath.section(QLatin1Char('/'), -1);
    return m_itemName;
}

void AppDevelopmentJunkEntity::setItemName(const QString& v) { Locked::write(m_fieldLock, m_itemName, v); }

QImage AppDevelopmentJunkEntity::image()
{
    QString path;
    {
        // The lock is released while the icon is made, so other getters don't wait for it. Two
        // threads may then both make one, and the later store stays.
        std::lock_guard lock(m_fieldLock);
        if (!m_image.isNull())
            return m_image;
        path = m_developmentJunkPath;
    }
    if (path.isEmpty())
        return QImage();
    // The file records' icon rule, with the path as both path and name.
    auto file = std::make_shared<FileEntity>();
    file->setFilePath(path);
    file->setFileName(path);
    const QImage icon = file->image();
    std::lock_guard lock(m_fieldLock);
    m_image = icon;
    return icon;
}

void AppDevelopmentJunkEntity::setImage(const QImage& v) { Locked::write(m_fieldLock, m_image, v); }

std::optional<quint64> AppDevelopmentJunkEntity::measureSize()
{
    return LanguageRowRule::measured(m_totalSize, developmentJunkPath());
}

quint64 AppDevelopmentJunkEntity::totalSize()
{
    return LanguageRowRule::storedOrMeasured(m_totalSize, developmentJunkPath());
}

void AppDevelopmentJunkEntity::setCheckState(CheckState state, bool, RefreshList*)
{
    ItemBase::setCheckState(state);
    // Anything but On, Mixed included, selects nothing. On may measure the row here if its size is
    // not stored yet.
    m_selectedSize = state == CheckState::On ? totalSize() : 0;
    m_selectedCount = state == CheckState::On ? totalCount() : 0;
}

void AppDevelopmentJunkEntity::notifyCheckStateChanged(CheckState, RefreshList* refreshNodes)
{
    LanguageRowRule::notifyParent(*this, parent(), refreshNodes);
}
