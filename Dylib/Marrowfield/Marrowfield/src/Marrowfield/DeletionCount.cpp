/*
 * Hands a deletion upward, then adds it to the given counters.
 */
#include "Marrowfield/DeletionCount.h"

#include "Marrowfield/TextCall.h"

namespace DeletionCount {

void increase(QObject* parent, const char* operation, const QVariant& count, const QVariant& size,
    std::atomic<quint64>& countField, std::atomic<quint64>& sizeField)
{
    // Without a parent the report goes no higher, but the counters below still rise.
    if (parent)
        TextCall::send(parent, operation, { count, size });
    if (TextCall::isNumber(count))
        countField += count.toULongLong();
    if (TextCall::isNumber(size))
        sizeField += size.toULongLong();
}

} // namespace DeletionCount
