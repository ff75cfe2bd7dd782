/*
 * Keeps made pictures in one list under a lock, newest use first: a hit moves its entry to the
 * front, a miss makes the picture and prepends it, and the tail is dropped beyond the capacity.
 */
#include "Corvath/util/ImageMemo.h"

ImageMemo::ImageMemo(int capacity)
    : m_capacity(capacity > 0 ? capacity : 1)
{
}

QImage ImageMemo::made(const QImage& source, qint64 variant, const std::function<QImage(const QImage&)>& make)
{
    // A null source is not remembered: its result is made afresh each time.
    if (source.isNull())
        return make(source);
    const qint64 key = source.cacheKey();
    {
        std::lock_guard guard(m_lock);
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).source == key && m_entries.at(i).variant == variant) {
                m_entries.move(i, 0);
                return m_entries.first().image;
            }
        }
    }
    // Made outside the lock: two threads may both make it, and both get the same picture.
    const QImage image = make(source);
    std::lock_guard guard(m_lock);
    m_entries.prepend({ key, variant, image });
    while (m_entries.size() > m_capacity)
        m_entries.removeLast();
    return image;
}
