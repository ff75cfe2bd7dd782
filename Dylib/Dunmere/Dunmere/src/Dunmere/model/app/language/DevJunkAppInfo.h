/*
 * Declares a list row that stands for an application and answers size, count and check-state
 * requests through the ItemBase overrides. kind() gives the row's own tag, while isKindOf() also
 * passes the question on to ItemBase, so code can test for a base kind without a cast. Check-state
 * changes can carry a RefreshList along, in which the rows to redraw are gathered.
 */
#pragma once
#include "Dunmere/model/app/language/LanguageRecordKind.h"
#include "Marrowfield/ItemBase.h"

class AppEntity;

// One application's row of development junk: its children are the header
// files its record holds.
class DevJunkAppInfo : public ItemBase {
    Q_OBJECT

public:
    DevJunkAppInfo();
    ~DevJunkAppInfo() override;

    int kind() const override { return LanguageRecordKind::DevJunkAppInfo; }
    bool isKindOf(int k) const override { return k == LanguageRecordKind::DevJunkAppInfo || ItemBase::isKindOf(k); }

    std::shared_ptr<AppEntity> appEntity() const;
    void setAppEntity(const std::shared_ptr<AppEntity>& v);
    // The header files (a copy of the application's list).
    QList<std::shared_ptr<ItemBase>> childs() const;

    void sort(const QString& keyPath, bool isAscending);
    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;
    void addUpSelectedCountAndSize() override;
    void setCheckState(CheckState state) override;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;

private:
    // Mutable so that const members can take it too.
    mutable std::mutex m_fieldLock;
    std::shared_ptr<AppEntity> m_appEntity;
};
