/*
 * Holds the identifier and the folder list of one language of the system, with m_fieldLock around
 * each access. The list goes in and out as separate copies, so a caller can walk its copy while
 * another thread appends or removes. Changing the list leaves the stored size alone; whoever adds
 * or removes folders must adjust that as well.
 */
#include "Dunmere/model/app/language/OSXLangsGroup.h"
#include "Corvath/util/Locked.h"

#include "Dunmere/model/app/language/LanguageEntity.h"

OSXLangsGroup::OSXLangsGroup() = default;

OSXLangsGroup::~OSXLangsGroup() = default;

QString OSXLangsGroup::langIdentify() const { return Locked::read(m_fieldLock, m_langIdentify); }

void OSXLangsGroup::setLangIdentify(const QString& v) { Locked::write(m_fieldLock, m_langIdentify, v); }

QList<std::shared_ptr<LanguageEntity>> OSXLangsGroup::fileLangs() const
{
    std::lock_guard lock(m_fieldLock);
    return QList<std::shared_ptr<LanguageEntity>>(m_fileLangs.cbegin(), m_fileLangs.cend());
}

void OSXLangsGroup::setFileLangs(const QList<std::shared_ptr<LanguageEntity>>& v)
{
    std::lock_guard lock(m_fieldLock);
    m_fileLangs = QList<std::shared_ptr<LanguageEntity>>(v.cbegin(), v.cend());
}

void OSXLangsGroup::appendFileLang(const std::shared_ptr<LanguageEntity>& folder)
{
    std::lock_guard lock(m_fieldLock);
    m_fileLangs.append(folder);
}

void OSXLangsGroup::removeFileLangs(const QList<std::shared_ptr<LanguageEntity>>& gone)
{
    std::lock_guard lock(m_fieldLock);
    // Matches by pointer: an equal identifier or path does not remove a folder.
    m_fileLangs.removeIf([&gone](const std::shared_ptr<LanguageEntity>& f) { return gone.contains(f); });
}
