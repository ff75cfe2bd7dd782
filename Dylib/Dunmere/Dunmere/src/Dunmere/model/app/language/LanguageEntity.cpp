/*
 * Keeps the size, count and check state of a row that is either a group with child rows or a
 * single folder, as m_isGroup says. A group works out its sums and mark from its rows; a folder
 * counts as one item with a stored or measured size. Marks go down through the three-argument
 * setCheckState and come back up through notifyCheckStateChanged, where Mixed asks a group to look
 * again. m_fieldLock guards the texts, the icon and the row list; the list is copied under it and
 * the rows are called after its release.
 */
#include "Dunmere/model/app/language/LanguageEntity.h"
#include "Corvath/util/Locked.h"

#include "Dunmere/model/app/language/LanguageRowRule.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/FinderOrder.h"

LanguageEntity::LanguageEntity() = default;

LanguageEntity::~LanguageEntity() = default;

QImage LanguageEntity::langIcon() const { return Locked::read(m_fieldLock, m_langIcon); }

void LanguageEntity::setLangIcon(const QImage& v) { Locked::write(m_fieldLock, m_langIcon, v); }

QString LanguageEntity::langName() const { return Locked::read(m_fieldLock, m_langName); }

void LanguageEntity::setLangName(const QString& v) { Locked::write(m_fieldLock, m_langName, v); }

QString LanguageEntity::langFilePath() const { return Locked::read(m_fieldLock, m_langFilePath); }

void LanguageEntity::setLangFilePath(const QString& v) { Locked::write(m_fieldLock, m_langFilePath, v); }

QString LanguageEntity::langIdentify() const { return Locked::read(m_fieldLock, m_langIdentify); }

void LanguageEntity::setLangIdentify(const QString& v) { Locked::write(m_fieldLock, m_langIdentify, v); }

LanguageRowList LanguageEntity::appInfos() const
{
    std::lock_guard lock(m_fieldLock);
    // Built from iterators, so the caller's list has its own storage instead of sharing the
    // member's.
    return LanguageRowList(m_appInfos.cbegin(), m_appInfos.cend());
}

void LanguageEntity::setAppInfos(const LanguageRowList& v)
{
    // Declared before the guard and so destroyed after it: once swapped, the old rows are released
    // when the lock is already free.
    LanguageRowList own = ChildSums::withoutNulls(v);
    std::lock_guard lock(m_fieldLock);
    m_appInfos.swap(own);
}

void LanguageEntity::appendAppInfo(const std::shared_ptr<ItemBase>& row)
{
    if (!row)
        return;
    std::lock_guard lock(m_fieldLock);
    m_appInfos.append(row);
}

void LanguageEntity::removeAppInfos(const LanguageRowList& gone)
{
    std::lock_guard lock(m_fieldLock);
    // Compares pointers, so a row goes when that very object is in the list, not when another has
    // equal values.
    m_appInfos.removeIf([&gone](const std::shared_ptr<ItemBase>& r) { return gone.contains(r); });
}

void LanguageEntity::sort(const QString& keyPath, bool isAscending)
{
    // Sorting works on a copy, so valueForKeyPath() runs on the rows without the lock held.
    const LanguageRowList before = appInfos();
    if (before.isEmpty())
        return;
    setAppInfos(finderSorted(
        before, [&](const std::shared_ptr<ItemBase>& row) { return row->valueForKeyPath(keyPath).toString(); },
        isAscending));
}

std::optional<quint64> LanguageEntity::measureSize()
{
    // A group always yields a value here; just a folder can come back empty, when its walk was cut
    // short.
    return m_isGroup ? totalSize() : LanguageRowRule::measured(m_totalSize, langFilePath());
}

quint64 LanguageEntity::totalSize()
{
    if (!m_isGroup)
        return LanguageRowRule::storedOrMeasured(m_totalSize, langFilePath());
    const LanguageRowList rows = appInfos();
    // Before rows exist, the size gathered by addToStoredSize() stands. Once there are rows, their
    // sum replaces it: a stored 500 becomes 300 with rows of 200 and 100.
    if (rows.isEmpty())
        return m_totalSize;
    m_totalSize = ChildSums::sum(rows, &Base::totalSize);
    return m_totalSize;
}

quint64 LanguageEntity::totalCount()
{
    if (!m_isGroup)
        return 1;
    m_totalCount = ChildSums::sum(appInfos(), &Base::totalCount);
    return m_totalCount;
}

quint64 LanguageEntity::selectedSize()
{
    // A folder answers with what its last mark stored; a group asks its rows anew.
    if (!m_isGroup)
        return m_selectedSize;
    return ChildSums::sum(appInfos(), &Base::selectedSize);
}

quint64 LanguageEntity::selectedCount()
{
    if (!m_isGroup)
        return m_selectedCount;
    return ChildSums::sum(appInfos(), &Base::selectedCount);
}

void LanguageEntity::addUpSelectedCountAndSize()
{
    if (!m_isGroup)
        return;
    quint64 size = 0, count = 0;
    ChildSums::addUpSelected(appInfos(), checkState() == CheckState::On, size, count);
    m_selectedSize = size;
    m_selectedCount = count;
}

void LanguageEntity::setCheckState(CheckState state)
{
    // The base takes the state first, because addUpSelectedCountAndSize() below reads
    // checkState().
    ItemBase::setCheckState(state);
    // A Mixed group has part of its rows selected, so neither the full total nor 0 would fit. A
    // folder set to Mixed falls through and gets 0.
    if (m_isGroup && state == CheckState::Mixed) {
        addUpSelectedCountAndSize();
        return;
    }
    m_selectedSize = state == CheckState::On ? totalSize() : 0;
    m_selectedCount = state == CheckState::On ? totalCount() : 0;
}

void LanguageEntity::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    if (m_isGroup) {
        // The rows take the group's mark first, then say whether they are rows to refresh.
        ChildSums::pushDown(appInfos(), state, changeChildState, refreshNodes);
    }
    // Comes last so that a Mixed group adds up the rows as they are after the push.
    setCheckState(state);
}

void LanguageEntity::checkRefreshNodes(RefreshList* refreshNodes) { ChildSums::appendIfCounted(*this, refreshNodes); }

void LanguageEntity::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    // A group reacts to Mixed by deriving its mark from its rows; On or Off merely passes upward.
    // An empty group keeps its mark, since selfCheckState() would turn it Off.
    if (m_isGroup) {
        if (state == CheckState::Mixed && !appInfos().isEmpty()) {
            // Needed even when the mark stays the same: selfCheckState() also stores the new
            // selected count and size.
            const CheckState derived = selfCheckState();
            if (derived != checkState())
                setCheckState(derived);
        }
    } else {
        // A folder has no rows to be mixed over, so Mixed selects it whole.
        const CheckState wanted = state == CheckState::Mixed ? CheckState::On : state;
        if (wanted != checkState())
            setCheckState(wanted);
    }
    LanguageRowRule::notifyParent(*this, parent(), refreshNodes);
}

CheckState LanguageEntity::selfCheckState()
{
    if (!m_isGroup)
        return checkState();
    const LanguageRowList rows = appInfos();
    // Returns before the selected sums are touched, so they keep their former values.
    if (rows.isEmpty())
        return CheckState::Off;
    quint64 count = 0, size = 0;
    const CheckState state = ChildSums::derivedState(rows, count, size);
    m_selectedCount = count;
    m_selectedSize = size;
    return state;
}
