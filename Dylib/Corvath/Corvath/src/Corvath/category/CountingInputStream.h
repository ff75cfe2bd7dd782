#pragma once
#include "Corvath/category/ProxyInputStream.h"

// Counts the bytes read and skipped through it.
class CountingInputStream : public ProxyInputStream {
public:
    using ProxyInputStream::ProxyInputStream;

    int64_t skip(int64_t n) override;
    int64_t getByteCount() const { return m_count; }
    int64_t resetByteCount();
    // The count as 32 bits; "Arithmetic" from 2 GiB on (resetCount has
    // cleared the count by then).
    int32_t getCount() const;
    int32_t resetCount();

protected:
    void afterRead(int32_t n) override;

private:
    int64_t m_count = 0;
};
