/*
 * Holds calendar data as plain property values: setters store what they are given, with no checks
 * and no change signals, and getters return it unchanged. Both types carry a calendarID text and
 * neither holds a pointer to the other, so they can be filled in either order. An event's name and
 * export texts are built from the stored fields at each call and so follow a later setter at once.
 */
#pragma once
#include "Marrowfield/BaseData.h"

#include <QColor>

// The calendars of a phone backup, filled from dictionaries: a calendar (its
// dictionary's own keys) and an event (four fields under source keys of
// their own), which is one item and exports as text or comma-separated values.
class CalendarEntity : public BaseData {
    Q_OBJECT
    Q_PROPERTY(QString calendarID READ calendarID WRITE setCalendarID)
    Q_PROPERTY(QString rowID READ rowID WRITE setRowID)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    int kind() const override { return RecordKind::CalendarEntity; }
    // Kinds other than its own are passed on to BaseData, so a question about a base kind is still
    // answered there.
    bool isKindOf(int kind) const override { return kind == RecordKind::CalendarEntity || BaseData::isKindOf(kind); }

    QString calendarID() const { return m_calendarID; }
    void setCalendarID(const QString& v) { m_calendarID = v; }
    QString rowID() const { return m_rowID; }
    void setRowID(const QString& v) { m_rowID = v; }
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    QColor color() const { return m_color; }
    void setColor(const QColor& v) { m_color = v; }

private:
    QString m_calendarID;
    QString m_rowID;
    QString m_title;
    QColor m_color;
};

// The property names are the ones attributeMapDictionary pairs with source keys, so renaming a
// mapped property means changing its pair there as well.
class CalendarEventEntity : public BaseData {
    Q_OBJECT
    Q_PROPERTY(QString calendarEventID READ calendarEventID WRITE setCalendarEventID)
    Q_PROPERTY(QString calendarID READ calendarID WRITE setCalendarID)
    Q_PROPERTY(QString eventDescription READ eventDescription WRITE setEventDescription)
    Q_PROPERTY(QString startDate READ startDate WRITE setStartDate)
    Q_PROPERTY(QString endDate READ endDate WRITE setEndDate)
    Q_PROPERTY(QString location READ location WRITE setLocation)
    Q_PROPERTY(QString summary READ summary WRITE setSummary)
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(bool isAllDay READ isAllDay WRITE setIsAllDay)

public:
    int kind() const override { return RecordKind::CalendarEventEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::CalendarEventEntity || BaseData::isKindOf(kind);
    }

    std::optional<AttributeMap> attributeMapDictionary() const override;
    QString name() override { return m_summary; }
    // Names BaseEntity explicitly, which bypasses any totalSize that BaseData may define.
    quint64 totalSize() override { return BaseEntity::totalSize(); }
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    // The export texts; values are written as they are, never quoted. Here
    // the header line goes with descriptionCSV.
    QString descriptionCSV() const;
    // The data row alone, without the header, so that several events can be joined under one
    // header line.
    QString descriptionCSV1() const;
    QString description() const override;

    QString calendarEventID() const { return m_calendarEventID; }
    void setCalendarEventID(const QString& v) { m_calendarEventID = v; }
    QString calendarID() const { return m_calendarID; }
    void setCalendarID(const QString& v) { m_calendarID = v; }
    QString eventDescription() const { return m_eventDescription; }
    void setEventDescription(const QString& v) { m_eventDescription = v; }
    QString startDate() const { return m_startDate; }
    void setStartDate(const QString& v) { m_startDate = v; }
    QString endDate() const { return m_endDate; }
    void setEndDate(const QString& v) { m_endDate = v; }
    QString location() const { return m_location; }
    void setLocation(const QString& v) { m_location = v; }
    QString summary() const { return m_summary; }
    void setSummary(const QString& v) { m_summary = v; }
    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }
    bool isAllDay() const { return m_isAllDay; }
    void setIsAllDay(bool v) { m_isAllDay = v; }

private:
    QString m_calendarEventID;
    QString m_calendarID;
    QString m_eventDescription;
    // Dates are kept as text and go into the exports exactly as they were set; nothing in this
    // class parses or formats them.
    QString m_startDate;
    QString m_endDate;
    QString m_location;
    QString m_summary;
    QString m_url;
    // Needs its initialiser because a bool member has no default value of its own, whereas the
    // strings start out null.
    bool m_isAllDay = false;
};
