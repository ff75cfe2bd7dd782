/*
 * Keeps a list of variants at a set length, with range copies and clears that change nothing and
 * return 0 when refused.
 */
#include "Corvath/category/NSMutableArrayExtendTool.h"

#include <algorithm>

MutableArray::MutableArray(const QVariantList& items)
    : m_items(items)
{
}

MutableArray MutableArray::initWithSize(int32_t n)
{
    MutableArray a;
    a.setFixedSize(n);
    return a;
}

void MutableArray::setFixedSize(int32_t n)
{
    n = std::max(n, 0);
    while (m_items.size() < n)
        m_items.append(QVariant(0));
    if (m_items.size() > n)
        m_items.resize(n);
    m_fixedSize = n;
}

int32_t MutableArray::copyFromIndex(int32_t d, const MutableArray& source, int32_t s, int32_t n)
{
    // The sums are 64-bit so that large indexes cannot wrap past the test. The real count is
    // checked as well as the fixed size, because items() lets callers change the list without
    // updating m_fixedSize.
    if (n <= 0 || d < 0 || s < 0 || int64_t(d) + n > size() || int64_t(s) + n > source.size()
        || int64_t(d) + n > m_items.size() || int64_t(s) + n > source.m_items.size())
        return 0;
    const QVariantList from = source.m_items.mid(s, n); // the source may be this very array
    for (int32_t k = 0; k < n; ++k)
        m_items[d + k] = from[k];
    return n;
}

int32_t MutableArray::clearFromIndex(int32_t i, int32_t n)
{
    if (i < 0)
        return 0;
    const int32_t end = std::min(size(), int32_t(m_items.size()));
    // A start beyond the end makes n negative or 0, which the next test turns into 0.
    if (int64_t(i) + n > end)
        n = end - i;
    if (n < 1)
        return 0;
    for (int32_t k = 0; k < n; ++k)
        m_items[i + k] = QVariant(0);
    return n;
}
