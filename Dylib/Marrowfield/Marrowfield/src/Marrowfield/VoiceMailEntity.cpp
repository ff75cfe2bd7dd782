/*
 * Builds a voice mail's day texts from its time stamps and settles its total size; counts and
 * selected size are left to SingleItemTotals.
 */
#include "Marrowfield/VoiceMailEntity.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/MessageAndChatRecords.h"

namespace {

QString dayText(qint64 seconds, QString& stored)
{
    // Returns before stored is touched, so it keeps its earlier text.
    if (seconds <= 0)
        return QString();
    stored = ExtendTool::getAutoDateTime(ExtendTool::getDateTimeFromTimeStamp1970(double(seconds), 0.0));
    return stored;
}

} // namespace

VoiceMailEntity::VoiceMailEntity() = default;

VoiceMailEntity::~VoiceMailEntity() = default;

QString VoiceMailEntity::dateStr() { return dayText(m_date, m_dateStr); }

QString VoiceMailEntity::trashedDateStr() { return dayText(m_trashedDate, m_trashedDateStr); }

quint64 VoiceMailEntity::totalSize()
{
    const quint64 stored = BaseEntity::totalSize();
    if (stored != 0)
        return stored;
    // Reached only while the base holds 0. A negative size counts as 0, since the cast would turn
    // -1 into 18446744073709551615.
    const quint64 size = m_size > 0 ? quint64(m_size) : 0;
    setTotalSize(size);
    return size;
}

quint64 VoiceMailEntity::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 VoiceMailEntity::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 VoiceMailEntity::selectedCount() { return SingleItemTotals::selectedCount(*this); }
