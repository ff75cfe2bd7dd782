/*
 * Builds the display texts of a visit in a chain: either text asks visitedDate, which is made from
 * lastVisitedDate when first needed, and each result is kept in its member. Counts and selected
 * size are left to SingleItemTotals.
 */
#include "Marrowfield/SafariHistoryRecords.h"

#include "Corvath/category/NSDateExtendTool.h"
#include "Marrowfield/MessageAndChatRecords.h"
#include "Marrowfield/RecordTexts.h"

quint64 SafariHistoryEntity::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 SafariHistoryEntity::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 SafariHistoryEntity::selectedCount() { return SingleItemTotals::selectedCount(*this); }

QDateTime SafariHistoryEntity::visitedDate()
{
    return RecordTexts::madeOnce(m_visitedDate, lastVisitedDate(),
        [](double seconds) { return ExtendTool::getDateTimeFromTimeStamp2001(seconds, QString()); });
}

QString SafariHistoryEntity::visitedDateStr()
{
    // A text already made stays when the date is set anew; setting an empty text lets it be
    // rebuilt.
    return RecordTexts::madeOnce(m_visitedDateStr, visitedDate(), QStringLiteral("EEEE,MMM dd,yyyy,HH:mm"));
}

QString SafariHistoryEntity::visitedTimeStr()
{
    return RecordTexts::madeOnce(m_visitedTimeStr, visitedDate(), QStringLiteral("HH:mm"));
}
