#pragma once
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"

// A login item: its sub-kind (0 startup item, 1 launch agent, 2 launch
// daemon, 3 session login item, 4 application login item) and the executable
// whose running process makes it count as on.
class ExtensionLoginItem : public ExtensionItem {
    Q_OBJECT

public:
    ExtensionLoginItem() = default;
    static std::shared_ptr<AppEntity> create() { return std::make_shared<ExtensionLoginItem>(); }
    int kind() const override { return ExtensionRecordKind::ExtensionLoginItem; }
    bool isKindOf(int k) const override
    {
        return k == ExtensionRecordKind::ExtensionLoginItem || ExtensionItem::isKindOf(k);
    }
    AppEntityClass entityClass() const override { return &ExtensionLoginItem::create; }

    qint64 loginItemType() const { return m_loginItemType; }
    void setLoginItemType(qint64 v) { m_loginItemType = v; }
    QString runningExecutablePath() const { return m_runningExecutablePath; }
    void setRunningExecutablePath(const QString& v) { m_runningExecutablePath = v; }

private:
    qint64 m_loginItemType = 0;
    QString m_runningExecutablePath;
};
