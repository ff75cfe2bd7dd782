#pragma once
// Small records and listeners for the tree tests: a file-like leaf as the
// engine builds them, a check box stand-in and a recording delegate.
#include "Marrowfield/BaseNode.h"
#include "Marrowfield/DataChangeDelegate.h"
#include "Marrowfield/ItemBase.h"
#include "Platform/Dispatch.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <mutex>

// A leaf that counts one item of its size and forwards changes to its parent.
class Leaf : public ItemBase {
public:
    Leaf(const QString& name, quint64 size, CheckState state = CheckState::On)
        : m_size(size)
    {
        setName(name);
        m_checkState = state;
        m_selectedCount = state == CheckState::On ? 1 : 0;
        m_selectedSize = state == CheckState::On ? size : 0;
    }
    quint64 totalSize() override { return m_size; }
    quint64 totalCount() override { return 1; }
    using ItemBase::setCheckState;
    void setCheckState(CheckState state, bool, RefreshList*) override
    {
        setCheckState(state);
        m_selectedSize = state == CheckState::On ? m_size : 0;
        m_selectedCount = state == CheckState::On ? 1 : 0;
    }
    void notifyCheckStateChanged(CheckState, RefreshList* refreshNodes) override
    {
        auto p = parent();
        if (!p)
            return;
        RefreshList own;
        RefreshList* list = refreshNodes ? refreshNodes : &own;
        list->append(self());
        p->notifyCheckStateChanged(CheckState::Mixed, list);
    }

private:
    quint64 m_size;
};

inline std::shared_ptr<BaseNode> makeNode(const QString& name)
{
    auto node = std::make_shared<BaseNode>();
    node->setName(name);
    return node;
}

inline void attach(const std::shared_ptr<BaseNode>& parent, const std::shared_ptr<BaseNode>& child)
{
    child->setParent(parent);
    parent->addChild(child);
}

inline std::shared_ptr<Leaf> attachLeaf(
    const std::shared_ptr<BaseNode>& parent, const QString& name, quint64 size, CheckState state = CheckState::On)
{
    auto leaf = std::make_shared<Leaf>(name, size, state);
    leaf->setParent(parent);
    parent->addChild(leaf);
    return leaf;
}

// Runs everything posted to the main queue so far.
inline void drainMainQueue() { QCoreApplication::sendPostedEvents(nullptr, 0); }

inline QStringList namesOf(const RefreshList& rows)
{
    QStringList names;
    for (const auto& row : rows)
        names << static_cast<BaseInfoEntity*>(row.get())->name();
    return names;
}

// Records what the tree tells it and on which thread.
class RecordingDelegate : public QObject, public DataChangeDelegate {
    Q_OBJECT
public:
    struct Notice {
        QString node; // a single node's own change
        QStringList rows; // a list of rows
        bool onMainThread = false;
    };
    void dataChanged(const std::shared_ptr<BaseNode>& node) override
    {
        std::lock_guard lock(m_lock);
        m_notices.append({ node->name(), {}, Platform::Dispatch::isMainThread() });
    }
    void dataChanged(const RefreshList& rows) override
    {
        std::lock_guard lock(m_lock);
        m_notices.append({ {}, namesOf(rows), Platform::Dispatch::isMainThread() });
    }
    QList<Notice> notices()
    {
        std::lock_guard lock(m_lock);
        return m_notices;
    }
    void clear()
    {
        std::lock_guard lock(m_lock);
        m_notices.clear();
    }

private:
    std::mutex m_lock;
    QList<Notice> m_notices;
};

// Stands in for a check box: anything with bindState.
class FakeCheckBox : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void bindState(const QVariant& state)
    {
        states.append(state.toLongLong());
        allOnMainThread = allOnMainThread && Platform::Dispatch::isMainThread();
    }
    QList<qint64> states;
    bool allOnMainThread = true;
};

// A holder that hears of deletions with the values as they arrive, and what
// the reporting child had counted by then.
class DeletionListener : public Base {
    Q_OBJECT
public:
    Q_INVOKABLE void increaseDeletedCount(const QVariant& count, const QVariant& size)
    {
        hear(count, size, child ? child->deletedCount() : 0);
    }
    Q_INVOKABLE void increaseRealDeletedCount(const QVariant& count, const QVariant& size)
    {
        hear(count, size, child ? child->realDeletedCount() : 0);
    }
    QList<QVariantList> heard;
    ItemBase* child = nullptr;
    quint64 childCountWhenHeard = 0;

private:
    void hear(const QVariant& count, const QVariant& size, quint64 childCount)
    {
        heard.append({ count, size });
        childCountWhenHeard = childCount;
    }
};

// A screen that shows items and answers their row buttons.
class Screen : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void openItemFilder(QObject* item) { hear(QStringLiteral("openItemFilder"), item); }
    Q_INVOKABLE void deleteItem(QObject* item) { hear(QStringLiteral("deleteItem"), item); }
    QStringList calls;
    QObject* lastItem = nullptr;

private:
    void hear(const QString& call, QObject* item)
    {
        calls << call;
        lastItem = item;
    }
};
