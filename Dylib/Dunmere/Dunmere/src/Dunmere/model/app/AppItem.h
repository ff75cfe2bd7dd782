#pragma once
#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/ItemNodeKind.h"

#include <QImage>
#include <QString>

#include <optional>

// One file or folder that belongs to an application or that a scan found (a
// leftover, a broken preference, a login item, a language folder). Its size
// is set by its creator or measured from its path by the engine that found it.
class AppItem : public AppEntity {
    Q_OBJECT
    Q_PROPERTY(QString path READ path)
    Q_PROPERTY(QString itemName READ itemName)
    Q_PROPERTY(QString itemDisplayName READ itemDisplayName)

public:
    AppItem();
    ~AppItem() override;

    static std::shared_ptr<AppEntity> create();
    // A new item for a path, named after its last component.
    static std::shared_ptr<AppItem> withPath(const QString& path);

    int kind() const override { return ItemNodeKind::AppItem; }
    bool isKindOf(int k) const override { return k == ItemNodeKind::AppItem || AppEntity::isKindOf(k); }
    AppEntityClass entityClass() const override { return &AppItem::create; }

    QString iconPath() const;
    void setIconPath(const QString& v);
    QString path() const;
    void setPath(const QString& v);
    QString itemName() const;
    void setItemName(const QString& v);
    QString itemDisplayName() const;
    void setItemDisplayName(const QString& v);
    QImage iconImg() const;
    void setIconImg(const QImage& v);
    // Path and picture together, shared with the record they come from.
    void setIcon(const AppIcon& v);

    // Measures the allocated size of the path unless a size is stored, and
    // stores it; a missing path stores nothing, so it is measured again next
    // time. Empty when Stop ended the walk: nothing is stored then. The engine
    // calls it on its worker where it makes the item.
    std::optional<quint64> measureSize();
    // The stored size. Off the GUI thread an item without one is measured
    // first; the GUI thread only reads, so a page never walks the disk.
    quint64 totalSize() override;
    // The stored count; 0 becomes 1.
    quint64 totalCount() override;
    using AppEntity::setCheckState;
    // Selected figures follow the state: the totals when checked, else 0.
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    // An item never asks for its own row refresh.
    void checkRefreshNodes(RefreshList*) override { }
    // Adds itself to the list and hands the same state to its row.
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;

private:
    AppIcon m_icon; // guarded by m_lock, as are the fields below
    QString m_path;
    QString m_itemName;
    QString m_itemDisplayName;
};
