#pragma once
#include <QList>

#include <algorithm>
#include <vector>

// A set of row keys asked for one at a time, as SQLite asks while it walks a
// table: a bit for each number of the keys' range where they fill it densely,
// else the keys sorted.
class TickedKeys {
public:
    explicit TickedKeys(const QList<qint64>& keys)
    {
        if (keys.isEmpty())
            return;
        const auto [low, high] = std::minmax_element(keys.cbegin(), keys.cend());
        m_low = *low;
        // Unsigned, so that keys at both ends of the range do not overflow.
        const quint64 span = quint64(*high) - quint64(*low);
        if (span / 64 < quint64(keys.size())) {
            m_bits.assign(span + 1, false);
            for (qint64 k : keys)
                m_bits[quint64(k) - quint64(m_low)] = true;
        } else {
            m_sorted.assign(keys.cbegin(), keys.cend());
            std::sort(m_sorted.begin(), m_sorted.end());
        }
    }

    bool contains(qint64 key) const
    {
        if (!m_bits.empty()) {
            const quint64 at = quint64(key) - quint64(m_low);
            return at < m_bits.size() && m_bits[at];
        }
        return std::binary_search(m_sorted.cbegin(), m_sorted.cend(), key);
    }

private:
    qint64 m_low = 0;
    std::vector<bool> m_bits;
    std::vector<qint64> m_sorted;
};
