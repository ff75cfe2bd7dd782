#pragma once
#include "Marrowfield/BaseInfoEntity.h"

class BaseNode;

// A counted row: item and byte totals, selected and deleted counts, and the
// node that holds it. Every BaseEntity starts checked.
class BaseEntity : public BaseInfoEntity {
    Q_OBJECT
    Q_PROPERTY(bool isDeleted READ isDeleted WRITE setIsDeleted)
    Q_PROPERTY(quint64 totalCount READ totalCount WRITE setTotalCount)
    Q_PROPERTY(quint64 totalSize READ totalSize WRITE setTotalSize)
    Q_PROPERTY(quint64 selectedCount READ selectedCount WRITE setSelectedCount)
    Q_PROPERTY(quint64 selectedSize READ selectedSize WRITE setSelectedSize)
    Q_PROPERTY(quint64 deleteCount READ deleteCount WRITE setDeleteCount)
    Q_PROPERTY(quint64 existCount READ existCount WRITE setExistCount)
    Q_PROPERTY(quint64 existSize READ existSize WRITE setExistSize)
    Q_PROPERTY(bool isHaveExistAndDeleted READ isHaveExistAndDeleted WRITE setIsHaveExistAndDeleted)
    Q_PROPERTY(QString sortStr READ sortStr WRITE setSortStr)
    Q_PROPERTY(bool isHiddenSelectImage READ isHiddenSelectImage WRITE setIsHiddenSelectImage)

public:
    // Starts checked. A constructor reaches only this class's setCheckState,
    // so a subclass that overrides it applies its own start state itself.
    BaseEntity();
    ~BaseEntity() override;

    int kind() const override { return RecordKind::BaseEntity; }
    bool isKindOf(int kind) const override { return kind == RecordKind::BaseEntity || BaseInfoEntity::isKindOf(kind); }

    QObject* viewController() const;
    void setViewController(QObject* v);
    bool isDeleted() const { return m_isDeleted; }
    void setIsDeleted(bool v) { m_isDeleted = v; }
    quint64 totalCount() override { return m_totalCount; }
    void setTotalCount(quint64 v) { m_totalCount = v; }
    quint64 totalSize() override { return m_totalSize; }
    void setTotalSize(quint64 v) { m_totalSize = v; }
    quint64 selectedCount() override { return m_selectedCount; }
    void setSelectedCount(quint64 v) { m_selectedCount = v; }
    quint64 selectedSize() override { return m_selectedSize; }
    void setSelectedSize(quint64 v) { m_selectedSize = v; }
    quint64 deleteCount() const { return m_deleteCount; }
    void setDeleteCount(quint64 v) { m_deleteCount = v; }
    // The exist figures answer the totals; their setters store fields that
    // these getters never read.
    virtual quint64 existCount() { return totalCount(); }
    void setExistCount(quint64 v) { m_existCount = v; }
    virtual quint64 existSize() { return totalSize(); }
    void setExistSize(quint64 v) { m_existSize = v; }
    bool isHaveExistAndDeleted() const { return m_isHaveExistAndDeleted; }
    void setIsHaveExistAndDeleted(bool v) { m_isHaveExistAndDeleted = v; }
    QString sortStr() const { return m_sortStr; }
    void setSortStr(const QString& v) { m_sortStr = v; }
    bool isHiddenSelectImage() const { return m_isHiddenSelectImage; }
    void setIsHiddenSelectImage(bool v) { m_isHiddenSelectImage = v; }
    std::shared_ptr<BaseNode> parent() const;
    void setParent(const std::shared_ptr<BaseNode>& parent);

protected:
    QPointer<QObject> m_viewController; // guarded by m_lock
    std::atomic<bool> m_isDeleted { false };
    std::atomic<quint64> m_totalCount { 0 };
    std::atomic<quint64> m_totalSize { 0 };
    std::atomic<quint64> m_selectedCount { 0 };
    std::atomic<quint64> m_selectedSize { 0 };
    std::atomic<quint64> m_deleteCount { 0 };
    std::atomic<quint64> m_existCount { 0 };
    std::atomic<quint64> m_existSize { 0 };
    std::atomic<bool> m_isHaveExistAndDeleted { false };
    QString m_sortStr;
    std::atomic<bool> m_isHiddenSelectImage { false };
    // The node holds its children; a child only points back.
    std::weak_ptr<BaseNode> m_parent; // guarded by m_lock
};
