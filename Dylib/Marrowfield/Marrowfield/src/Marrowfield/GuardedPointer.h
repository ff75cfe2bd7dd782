#pragma once
#include <QObject>
#include <QPointer>

// A receiver that is not owned. One that is a QObject is forgotten when it is
// destroyed, so a closed screen is not called; any other is the caller's to
// keep alive. Not locked itself: the holder guards it.
template <class T> class GuardedPointer {
public:
    T* get() const { return m_isObject && !m_object ? nullptr : m_pointer; }
    void set(T* pointer)
    {
        auto* object = dynamic_cast<QObject*>(pointer);
        m_pointer = pointer;
        m_object = object;
        m_isObject = object != nullptr;
    }

private:
    T* m_pointer = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
