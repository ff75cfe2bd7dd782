/*
 * Works out the values that the records do not simply store: totals, selections, short dates and
 * backup paths. Messages add up their visible children afresh on each call and store the result,
 * while a file keeps its first total that is not zero. The paths of an attachment come from its
 * children by position.
 */
#include "Marrowfield/MessageAndChatRecords.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/RecordCheckBox.h"
#include "Platform/Localization.h"

namespace SingleItemTotals {

quint64 totalCount(BaseEntity& leaf)
{
    // The qualified call reads the stored value; a virtual call would come back here through the
    // leaf's own override and not end.
    const quint64 stored = leaf.BaseEntity::totalCount();
    if (stored != 0)
        return stored;
    leaf.setTotalCount(1);
    return 1;
}

quint64 selectedSize(BaseEntity& leaf) { return leaf.checkState() == CheckState::On ? leaf.totalSize() : 0; }

quint64 selectedCount(BaseEntity& leaf) { return leaf.checkState() == CheckState::On ? leaf.totalCount() : 0; }

} // namespace SingleItemTotals

namespace ShortDate {

// The day's word and the time.
static QString dayAndTime(const char* key, const QString& time)
{
    return QStringLiteral("%1 %2").arg(Platform::localized(QString::fromLatin1(key)), time);
}

QString fromStamp2001(qint64 msgDate)
{
    const QDateTime date = ExtendTool::getDateTimeFromTimeStamp2001(double(msgDate), QString());
    const QString time = ExtendTool::toStringWithFormatter(date, QStringLiteral("hh:mm a"));
    switch (ExtendTool::toWeekedTime(date)) {
    case -1:
        return dayAndTime("Day_1", time);
    case -2:
        return dayAndTime("Day_2", time);
    case 2:
        return dayAndTime("Day_3", time);
    default:
        return ExtendTool::toStringWithFormatter(date, ExtendTool::systemDateFormatter() + QStringLiteral(" hh:mm a"));
    }
}

} // namespace ShortDate

SMSChatDataEntity::SMSChatDataEntity() = default;

SMSChatDataEntity::~SMSChatDataEntity() = default;

MessageDataEntity::MessageDataEntity()
    : m_checkBox(RecordCheckBox::make(*this))
{
}

MessageDataEntity::MessageDataEntity(CheckBoxButton* checkbox)
    : m_checkBox(RecordCheckBox::make(*this, checkbox))
{
}

// The box was made with a reference to this record and may have other owners, so it is detached
// before the record's members go.
MessageDataEntity::~MessageDataEntity() { m_checkBox->detach(); }

QString MessageDataEntity::msgShortDateStr()
{
    if (m_msgShortDateStr.isEmpty())
        m_msgShortDateStr = ShortDate::fromStamp2001(m_msgDate);
    return m_msgShortDateStr;
}

quint64 MessageDataEntity::totalSize()
{
    // Hidden children are left out. The stored field is only written here, so a change among the
    // children shows at the next call.
    const quint64 size = quint64(m_messageSize) + ChildSums::sum(visibleChilds(), &Base::totalSize);
    m_totalSize = size;
    return size;
}

quint64 MessageDataEntity::totalCount()
{
    const quint64 count = (hasText() ? 1u : 0u) + ChildSums::sum(visibleChilds(), &Base::totalCount);
    m_totalCount = count;
    return count;
}

quint64 MessageDataEntity::selectedSize()
{
    quint64 size = 0;
    // A mixed message passes this test too: its own bytes count in full, and each child adds only
    // what it has selected.
    if (checkState() != CheckState::Off)
        size = quint64(m_messageSize) + ChildSums::sum(visibleChilds(), &Base::selectedSize);
    m_selectedSize = size;
    return size;
}

quint64 MessageDataEntity::selectedCount()
{
    quint64 count = 0;
    if (checkState() != CheckState::Off)
        count = (hasText() ? 1u : 0u) + ChildSums::sum(visibleChilds(), &Base::selectedCount);
    m_selectedCount = count;
    return count;
}

SMSAttachmentEntity::SMSAttachmentEntity() = default;

SMSAttachmentEntity::~SMSAttachmentEntity() = default;

qint64 SMSAttachmentEntity::totalFileSize() const
{
    qint64 total = 0;
    for (const auto& child : childs()) {
        // The kind test is what makes the static_cast valid; null children and other kinds add
        // nothing.
        if (child && child->isKindOf(RecordKind::AttachDetailEntity))
            total += static_cast<AttachDetailEntity&>(*child).fileSize();
    }
    return total;
}

QString SMSAttachmentEntity::backupPathOfChild(qsizetype index) const
{
    const RefreshList files = childs();
    // The order matters: the bound is tested before at(), and null before isKindOf().
    if (index >= files.size() || !files.at(index) || !files.at(index)->isKindOf(RecordKind::AttachDetailEntity))
        return QStringLiteral("");
    return static_cast<AttachDetailEntity&>(*files.at(index)).backupFilePath();
}

QString SMSAttachmentEntity::filePath() const { return backupPathOfChild(0); }

QString SMSAttachmentEntity::perviewFilePath() const { return backupPathOfChild(1); }

AttachDetailEntity::AttachDetailEntity() = default;

AttachDetailEntity::~AttachDetailEntity() = default;

quint64 AttachDetailEntity::totalSize()
{
    const quint64 stored = BaseEntity::totalSize();
    if (stored != 0)
        return stored;
    // A size of 0 or less gives 0, which still reads as not stored, so a file size set later is
    // picked up.
    const quint64 size = m_fileSize > 0 ? quint64(m_fileSize) : 0;
    setTotalSize(size);
    return size;
}
