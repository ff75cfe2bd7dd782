#pragma once
#include <mutex>
#include <utility>

// A field read or written under the lock that guards it: the accessors of
// records shared between the engine's workers and the screens.
namespace Locked {

template <class Mutex, class T> T read(Mutex& lock, const T& field)
{
    std::lock_guard guard(lock);
    return field;
}

template <class Mutex, class T, class V> void write(Mutex& lock, T& field, V&& value)
{
    std::lock_guard guard(lock);
    field = std::forward<V>(value);
}

} // namespace Locked
