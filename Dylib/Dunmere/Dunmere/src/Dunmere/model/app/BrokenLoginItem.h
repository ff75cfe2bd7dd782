#pragma once
#include "Dunmere/model/app/AppItem.h"

// A broken launchd property list, or an entry of the user's login-item list
// that leads nowhere (then it has no path, only its name and position).
class BrokenLoginItem : public AppItem {
    Q_OBJECT

public:
    BrokenLoginItem();
    ~BrokenLoginItem() override;

    static std::shared_ptr<AppEntity> create();
    int kind() const override { return ItemNodeKind::BrokenLoginItem; }
    bool isKindOf(int k) const override { return k == ItemNodeKind::BrokenLoginItem || AppItem::isKindOf(k); }
    AppEntityClass entityClass() const override { return &BrokenLoginItem::create; }

    bool isSystemLoginItem() const { return m_isSystemLoginItem; }
    void setIsSystemLoginItem(bool v) { m_isSystemLoginItem = v; }
    qint32 indexOfSystemLoginItem() const { return m_indexOfSystemLoginItem; }
    void setIndexOfSystemLoginItem(qint32 v) { m_indexOfSystemLoginItem = v; }

private:
    std::atomic<bool> m_isSystemLoginItem { false };
    std::atomic<qint32> m_indexOfSystemLoginItem { 0 };
};
