#pragma once
#include <memory>
#include <mutex>

namespace RovoRodozoz {

// The one instance of T the program shares, made on first use and dropped on
// request (at exit, and between tests). Made, readied and dropped under one
// lock; the lock is recursive, so readying may ask for the instance again.
template <typename T> class SharedInstance {
public:
    // ready runs once on a new instance before anyone gets it.
    template <typename Ready> T& get(Ready ready)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_instance) {
            m_instance = std::make_unique<T>();
            ready(*m_instance);
        }
        return *m_instance;
    }
    T& get()
    {
        return get([](T&) {});
    }
    void release()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_instance.reset();
    }

private:
    std::recursive_mutex m_mutex;
    std::unique_ptr<T> m_instance;
};

} // namespace RovoRodozoz
