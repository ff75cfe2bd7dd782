/*
 * Keeps a record's check state in step with its bound control and reads values by key or dotted
 * path. A new state goes into the atomic first, then to the control as a main-thread task, and
 * last out as a signal if it differs from the old one.
 */
#include "Marrowfield/Base.h"

#include "Marrowfield/TextCall.h"
#include "Platform/AppKit/Button.h"
#include "Platform/Dispatch.h"

#include <QStringList>

Base::Base() = default;

Base::~Base() = default;

void Base::setCheckState(CheckState state)
{
    // The exchange returns the value this call really replaced, even when threads set at once. The
    // control is bound again when nothing changed; only the signal needs a difference.
    const CheckState old = m_checkState.exchange(state);
    bindCheckButton(state);
    if (old != state)
        emit checkStateChanged(old, state);
}

void Base::setCheckStateNumber(qint64 state)
{
    // This test relies on Mixed being the lowest state and On the highest.
    if (state >= qint64(CheckState::Mixed) && state <= qint64(CheckState::On))
        setCheckState(CheckState(state));
}

void Base::bindCheckButton(CheckState state)
{
    // A QPointer turns null if the control is destroyed before the posted task runs.
    QPointer<QObject> button;
    {
        std::lock_guard lock(m_lock);
        button = m_checkButton;
    }
    if (!button)
        return;
    // The button is only asked on the main thread, where it may also be destroyed.
    Platform::Dispatch::main([button, state] {
        const QVariant number { qlonglong(state) };
        if (auto* control = qobject_cast<Platform::AppKit::Button*>(button.data()))
            control->bindState(number);
        else if (button)
            TextCall::send(button.data(), "bindState", { number });
    });
}

QObject* Base::checkButton() const
{
    std::lock_guard lock(m_lock);
    return m_checkButton.data();
}

void Base::setCheckButton(QObject* button)
{
    std::lock_guard lock(m_lock);
    m_checkButton = button;
}

void Base::setCheckState(CheckState state, bool, RefreshList*) { setCheckState(state); }

QVariant Base::valueForKey(const QString& key) const
{
    if (key.isEmpty())
        return {};
    return property(key.toUtf8().constData());
}

QVariant Base::valueForKeyPath(const QString& keyPath) const
{
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    const QObject* current = this;
    QVariant value;
    for (int i = 0; i < keys.size(); ++i) {
        if (!current)
            return {};
        if (auto* record = qobject_cast<const Base*>(current))
            value = record->valueForKey(keys[i]);
        else
            value = current->property(keys[i].toUtf8().constData());
        // For "a.b" the first pass reads a here and steps into its object, and the second reads b
        // there. If a holds no QObject pointer, the second pass returns an invalid value.
        if (i + 1 < keys.size())
            current = (value.metaType().flags() & QMetaType::PointerToQObject) ? value.value<QObject*>() : nullptr;
    }
    return value;
}
