/*
 * Swaps in the new photo count atomically, then tells listeners the old and new numbers if they
 * differ.
 */
#include "Marrowfield/PhotoEntity.h"

void PhotoEntity::setPhotoCount(qint64 count)
{
    const qint64 old = m_photoCount.exchange(count);
    if (old != count)
        emit photoCountChanged(old, count);
}
