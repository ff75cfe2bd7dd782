/*
 * Makes an application's row in a language group act for the matching folder that the application
 * holds. langItem() finds that folder by identifier and keeps it; sizes and counts are then read
 * from it and marks are written to it. A changed mark goes up through
 * LanguageRowRule::notifyParent, where the parent works out its own state again. The application
 * and the identifier must be set before the first successful lookup, because the setters leave a
 * folder already found in place.
 */
#include "Dunmere/model/app/language/LangAppInfo.h"
#include "Corvath/util/Locked.h"

#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/language/LanguageEntity.h"
#include "Dunmere/model/app/language/LanguageRowRule.h"

LangAppInfo::LangAppInfo() = default;

LangAppInfo::~LangAppInfo() = default;

QString LangAppInfo::langIdentify() const { return Locked::read(m_fieldLock, m_langIdentify); }

void LangAppInfo::setLangIdentify(const QString& v) { Locked::write(m_fieldLock, m_langIdentify, v); }

std::shared_ptr<AppEntity> LangAppInfo::appEntity() const { return Locked::read(m_fieldLock, m_appEntity); }

void LangAppInfo::setAppEntity(const std::shared_ptr<AppEntity>& v) { Locked::write(m_fieldLock, m_appEntity, v); }

std::shared_ptr<LanguageEntity> LangAppInfo::langItem()
{
    std::shared_ptr<AppEntity> app;
    QString identify;
    {
        // The lock covers just the copying of the fields; the search below calls into other
        // objects, which take locks of their own.
        std::lock_guard lock(m_fieldLock);
        // Without an application nothing is stored, so a call after setAppEntity() still searches.
        if (m_langItem || !m_appEntity)
            return m_langItem;
        app = m_appEntity;
        identify = m_langIdentify;
    }
    const SharedItemList folders = app->languageArray();
    if (!folders)
        return nullptr;
    for (const auto& item : *folders) {
        auto folder = std::dynamic_pointer_cast<LanguageEntity>(item);
        if (folder && folder->langIdentify() == identify) {
            std::lock_guard lock(m_fieldLock);
            m_langItem = folder;
            return folder;
        }
    }
    // A miss is not remembered: the next call walks the application's list again.
    return nullptr;
}

quint64 LangAppInfo::totalSize()
{
    const auto folder = langItem();
    return folder ? folder->totalSize() : 0;
}

quint64 LangAppInfo::totalCount()
{
    const auto folder = langItem();
    return folder ? folder->totalCount() : 0;
}

void LangAppInfo::setCheckState(CheckState state)
{
    // An unchanged mark stops here, so the folder is not marked a second time.
    if (state == checkState())
        return;
    ItemBase::setCheckState(state);
    if (const auto folder = langItem())
        folder->setCheckState(state);
}

// Neither the child flag nor the refresh list is used. The selected sums are set even when the
// mark was already the same: with a folder of 300 bytes, On gives m_selectedSize 300, while Off
// and Mixed give 0.
void LangAppInfo::setCheckState(CheckState state, bool, RefreshList*)
{
    setCheckState(state);
    m_selectedSize = state == CheckState::On ? totalSize() : 0;
    m_selectedCount = state == CheckState::On ? totalCount() : 0;
}

// The incoming state is ignored; this row keeps its mark and the parent is asked to look again.
void LangAppInfo::notifyCheckStateChanged(CheckState, RefreshList* refreshNodes)
{
    LanguageRowRule::notifyParent(*this, parent(), refreshNodes);
}
