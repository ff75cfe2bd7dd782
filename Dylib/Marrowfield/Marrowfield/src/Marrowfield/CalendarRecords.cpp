/*
 * Ties an event's properties to their source keys and renders the event as text, either as
 * comma-separated values or as a labelled block.
 */
#include "Marrowfield/CalendarRecords.h"

#include "Marrowfield/MessageAndChatRecords.h"

std::optional<BaseData::AttributeMap> CalendarEventEntity::attributeMapDictionary() const
{
    // Each pair is the property name, then the source key; only eventDescription differs from its
    // key. The dates, the ids and the all-day flag have no pair here.
    return AttributeMap { { QStringLiteral("eventDescription"), QStringLiteral("description") },
        { QStringLiteral("location"), QStringLiteral("location") },
        { QStringLiteral("summary"), QStringLiteral("summary") }, { QStringLiteral("url"), QStringLiteral("url") } };
}

quint64 CalendarEventEntity::totalCount() { return SingleItemTotals::totalCount(*this); }

quint64 CalendarEventEntity::selectedSize() { return SingleItemTotals::selectedSize(*this); }

quint64 CalendarEventEntity::selectedCount() { return SingleItemTotals::selectedCount(*this); }

QString CalendarEventEntity::descriptionCSV1() const
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6\n")
        .arg(m_summary, m_location, m_startDate, m_endDate, m_url, m_eventDescription);
}

QString CalendarEventEntity::descriptionCSV() const
{
    return QStringLiteral("title,home,startDate,endDate,url,Notes\n") + descriptionCSV1();
}

QString CalendarEventEntity::description() const
{
    const QString rule(26, QLatin1Char('*'));
    // %1 stands twice in the pattern, so the one rule argument draws both the top and the bottom
    // line.
    return QStringLiteral("%1\ntitle:%2\nhome:%3\nstartDate:%4\nendDate:%5\nurl:%6\nNotes:%7\n%1\n")
        .arg(rule, m_summary, m_location, m_startDate, m_endDate, m_url, m_eventDescription);
}
