#pragma once
#include "Marrowfield/RecordKind.h"
#include "Platform/CheckState.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

using Platform::CheckState;

class Base;
// The rows to refresh after a check-mark change, collected down and up the tree.
using RefreshList = QList<std::shared_ptr<Base>>;

// The root of every selectable record: the tri-state check mark (CheckState:
// On, Off, Mixed) and the row flags. Records are shared between the
// engine and the screens, so they live in std::shared_ptr (the tree operations
// that hand a record on need it); scalar fields are atomics because scans and
// removals write them from worker threads while the screens read them.
class Base : public QObject, public std::enable_shared_from_this<Base> {
    Q_OBJECT
    Q_PROPERTY(qint64 checkState READ checkStateNumber WRITE setCheckStateNumber NOTIFY checkStateChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled)
    Q_PROPERTY(qint64 identify READ identify WRITE setIdentify)
    Q_PROPERTY(bool canSelect READ canSelect WRITE setCanSelect)

public:
    Base();
    ~Base() override;
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    virtual int kind() const { return RecordKind::Base; }
    virtual bool isKindOf(int kind) const { return kind == RecordKind::Base; }

    CheckState checkState() const { return m_checkState; }
    // The state as the system's number, as key-value reading and archives carry it.
    qint64 checkStateNumber() const { return qint64(checkState()); }
    // Through setCheckState; a number that is no state is ignored.
    void setCheckStateNumber(qint64 state);
    // Stores the state and mirrors it on the check box, on the main thread.
    virtual void setCheckState(CheckState state);
    bool selected() const { return m_selected; }
    void setSelected(bool v) { m_selected = v; }
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool v) { m_isEnabled = v; }
    qint64 identify() const { return m_identify; }
    void setIdentify(qint64 v) { m_identify = v; }
    bool canSelect() const { return m_canSelect; }
    void setCanSelect(bool v) { m_canSelect = v; }
    // A Button, or any control with an invokable bindState taking one argument.
    virtual QObject* checkButton() const;
    void setCheckButton(QObject* button);

    // The tree operations; on a plain record they do nothing, and the state
    // push only sets the record's own state. A subclass that overrides one
    // setCheckState keeps the other visible with a using-declaration.
    virtual void addUpSelectedCountAndSize() { }
    virtual void checkRefreshNodes(RefreshList* refreshNodes) { }
    virtual void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes);
    virtual void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) { }
    virtual CheckState selfCheckState() { return checkState(); }

    // Counters every child of a node is summed over; a record without
    // counters counts nothing.
    virtual quint64 totalSize() { return 0; }
    virtual quint64 totalCount() { return 0; }
    virtual quint64 selectedSize() { return 0; }
    virtual quint64 selectedCount() { return 0; }

    // Key-path reading for sorting: a key is a Qt property unless a subclass
    // answers it itself; a dotted path descends through object values.
    virtual QVariant valueForKey(const QString& key) const;
    QVariant valueForKeyPath(const QString& keyPath) const;

    // This record as a shared pointer; null while it is not (yet) owned by one.
    template <class T = Base> std::shared_ptr<T> self()
    {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T = Base> std::shared_ptr<const T> self() const
    {
        return std::dynamic_pointer_cast<const T>(weak_from_this().lock());
    }

signals:
    // After setCheckState(state) changed the state, on the thread that changed it.
    void checkStateChanged(CheckState oldState, CheckState newState);

protected:
    // Posts bindState with the state to the check box on the main thread.
    void bindCheckButton(CheckState state);

    std::atomic<CheckState> m_checkState { CheckState::Off };
    std::atomic<bool> m_selected { false };
    std::atomic<bool> m_isEnabled { true };
    std::atomic<qint64> m_identify { -1 };
    std::atomic<bool> m_canSelect { true };
    QPointer<QObject> m_checkButton; // guarded by m_lock

    // Guards the object fields of a record (references, lists) that another
    // thread may replace; never held while calling out.
    mutable std::mutex m_lock;
};
