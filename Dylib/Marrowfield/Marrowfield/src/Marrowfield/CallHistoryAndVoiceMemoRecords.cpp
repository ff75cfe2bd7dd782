/*
 * Builds the display texts of calls on demand and keeps them. The date and time texts both come
 * from callDate, which comes from date, so reading either text also makes the cached QDateTime.
 */
#include "Marrowfield/CallHistoryAndVoiceMemoRecords.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/MessageAndChatRecords.h"
#include "Marrowfield/RecordTexts.h"
#include "Platform/Localization.h"

namespace {

QDateTime localDate1970(double seconds) { return ExtendTool::getDateTimeFromTimeStamp1970(seconds, 0.0); }

} // namespace

CallHistoryDataEntity::CallHistoryDataEntity() { setName(QStringLiteral("")); }

CallHistoryDataEntity::~CallHistoryDataEntity() = default;

quint64 CallHistoryDataEntity::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 CallHistoryDataEntity::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 CallHistoryDataEntity::selectedCount() { return SingleItemTotals::selectedCount(*this); }

QDateTime CallHistoryDataEntity::callDate() { return RecordTexts::madeOnce(m_callDate, date(), localDate1970); }

QString CallHistoryDataEntity::callDateStr()
{
    return RecordTexts::madeOnce(m_callDateStr, callDate(), QStringLiteral("MMMM dd.yyyy"));
}

QString CallHistoryDataEntity::callTimeStr()
{
    return RecordTexts::madeOnce(m_callTimeStr, callDate(), QStringLiteral("HH:mm"));
}

QString CallHistoryDataEntity::callTypeString() const
{
    // The first entry belongs to type -1, hence the index type + 1: type 2 reads keys[3],
    // CallType_Calling_Call. Types -1 and 0 share the missed-call name.
    static const char* const keys[] = { "CallType_Missed_Call", "CallType_Missed_Call", "CallType_Received_Call",
        "CallType_Calling_Call", "CallType_Canceled_Call", "CallType_Missed_Facetime", "CallType_Calling_Facetime",
        "CallType_Received_Facetime", "CallType_Canceled_Facetime" };
    // Checked before shifting, so the largest and smallest kinds cannot wrap.
    const qint64 type = callType();
    // The cast keeps the comparison signed; against an unsigned size, -1 would become a huge
    // number and be refused. Nine keys give an upper bound of 7.
    if (type < -1 || type > qint64(std::size(keys)) - 2)
        return QStringLiteral("");
    return Platform::localized(QString::fromLatin1(keys[type + 1]));
}

QString CallContactModel::lastcallStr()
{
    // Once made, the text stays even if lastcalldate changes; setting it to an empty string has it
    // rebuilt on the next read.
    if (m_lastcallStr.isEmpty() && lastcalldate() > 0)
        m_lastcallStr = ExtendTool::getAutoDateTime(localDate1970(lastcalldate()));
    return m_lastcallStr.isNull() ? QStringLiteral("") : m_lastcallStr;
}
