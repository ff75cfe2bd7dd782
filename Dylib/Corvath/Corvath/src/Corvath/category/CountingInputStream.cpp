/*
 * Keeps a 64-bit total fed by the read hook and by skip, and narrows it on request for callers
 * that need 32 bits.
 */
#include "Corvath/category/CountingInputStream.h"

namespace {

int32_t narrowed(int64_t count)
{
    // 2147483647 still fits; one more throws instead of wrapping to a negative count.
    if (count >= 2147483648LL)
        throw StreamException(QStringLiteral("Arithmetic"),
            QStringLiteral("The byte count %1 is too large to be converted to an int").arg(count));
    return int32_t(count);
}

} // namespace

int64_t CountingInputStream::skip(int64_t n)
{
    const int64_t skipped = ProxyInputStream::skip(n);
    m_count += skipped;
    return skipped;
}

int64_t CountingInputStream::resetByteCount()
{
    const int64_t was = m_count;
    m_count = 0;
    return was;
}

int32_t CountingInputStream::getCount() const { return narrowed(m_count); }

int32_t CountingInputStream::resetCount() { return narrowed(resetByteCount()); }

void CountingInputStream::afterRead(int32_t n)
{
    // -1 marks the end of the stream, not a length.
    if (n != -1)
        m_count += n;
}
