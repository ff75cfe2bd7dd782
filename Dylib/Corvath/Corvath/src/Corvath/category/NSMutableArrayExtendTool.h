#pragma once
#include <QVariantList>

#include <cstdint>

// A growable array used as a fixed-size one: empty slots hold the number 0.
// fixedSize is 0 until set; the size is then the count.
class MutableArray {
public:
    MutableArray() = default;
    explicit MutableArray(const QVariantList& items);
    // n number-0 elements.
    static MutableArray initWithSize(int32_t n);

    QVariantList& items() { return m_items; }
    const QVariantList& items() const { return m_items; }
    int32_t fixedSize() const { return m_fixedSize; }
    // Appends number-0 elements or removes those from n on.
    void setFixedSize(int32_t n);
    // n source elements from s replace ours from d; 0 unless both ranges fit and n > 0.
    int32_t copyFromIndex(int32_t d, const MutableArray& source, int32_t s, int32_t n);
    // Up to n elements from i become number 0 (cut at the end); the count cleared.
    int32_t clearFromIndex(int32_t i, int32_t n);

private:
    int32_t size() const { return m_fixedSize != 0 ? m_fixedSize : int32_t(m_items.size()); }

    QVariantList m_items;
    int32_t m_fixedSize = 0;
};
