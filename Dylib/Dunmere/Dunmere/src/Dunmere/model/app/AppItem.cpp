/*
 * Keeps the path, names, icon and size of one file or folder, and turns its check state into
 * selected figures. The size is measured on demand and then stored, and the selection is taken
 * from the totals each time the state is set. Changes of state travel upwards through the parent
 * row, with a list that gathers the nodes to refresh.
 */
#include "Dunmere/model/app/AppItem.h"
#include "Corvath/util/Locked.h"
#include "Dunmere/model/ItemSize.h"

#include <QFileInfo>

// A total of 0 stands for "not measured yet" in measureSize and totalSize.
AppItem::AppItem() { setTotalSize(0); }

AppItem::~AppItem() = default;

std::shared_ptr<AppEntity> AppItem::create() { return std::make_shared<AppItem>(); }

std::shared_ptr<AppItem> AppItem::withPath(const QString& path)
{
    auto item = std::make_shared<AppItem>();
    item->setPath(path);
    item->setItemName(QFileInfo(path).fileName());
    return item;
}

QString AppItem::iconPath() const
{
    AppIcon icon;
    {
        // The lock covers only the copying of the icon, because finding the file may be slow and
        // the same lock guards the path and names.
        std::lock_guard lock(m_lock);
        icon = m_icon;
    }
    return icon.path();
}

void AppItem::setIconPath(const QString& v)
{
    std::lock_guard lock(m_lock);
    m_icon.setPath(v);
}

QString AppItem::path() const { return Locked::read(m_lock, m_path); }

void AppItem::setPath(const QString& v) { Locked::write(m_lock, m_path, v); }

QString AppItem::itemName() const { return Locked::read(m_lock, m_itemName); }

void AppItem::setItemName(const QString& v) { Locked::write(m_lock, m_itemName, v); }

QString AppItem::itemDisplayName() const { return Locked::read(m_lock, m_itemDisplayName); }

void AppItem::setItemDisplayName(const QString& v) { Locked::write(m_lock, m_itemDisplayName, v); }

QImage AppItem::iconImg() const
{
    AppIcon icon;
    {
        std::lock_guard lock(m_lock);
        icon = m_icon;
    }
    return icon.image();
}

void AppItem::setIconImg(const QImage& v)
{
    std::lock_guard lock(m_lock);
    m_icon.setImage(v);
}

void AppItem::setIcon(const AppIcon& v) { Locked::write(m_lock, m_icon, v); }

std::optional<quint64> AppItem::measureSize()
{
    if (const quint64 stored = m_totalSize)
        return stored;
    const std::optional<quint64> size = ItemSize::measure(path());
    if (size)
        m_totalSize = *size;
    return size;
}

quint64 AppItem::totalSize()
{
    if (const quint64 stored = m_totalSize)
        return stored;
    return ItemSize::mayWalk() ? measureSize().value_or(0) : 0;
}

quint64 AppItem::totalCount()
{
    quint64 expected = 0;
    // Replaces the count only if it is still 0, so a count stored by another thread in the
    // meantime survives.
    m_totalCount.compare_exchange_strong(expected, 1);
    return m_totalCount;
}

void AppItem::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    AppEntity::setCheckState(state, changeChildState, refreshNodes);
    // Checking an unmeasured item can walk the disk here, since totalSize measures it where
    // mayWalk allows.
    setSelectedSize(state == CheckState::On ? totalSize() : 0);
    setSelectedCount(state == CheckState::On ? totalCount() : 0);
}

void AppItem::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    const std::shared_ptr<Base> row = parent();
    if (!row)
        return;
    // Stands in when the caller passes no list. It ends with this call, so the row must not keep
    // the pointer.
    RefreshList own;
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (auto me = self())
        list->append(me);
    row->notifyCheckStateChanged(state, list);
}
