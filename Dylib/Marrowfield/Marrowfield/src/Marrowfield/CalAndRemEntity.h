/*
 * Keeps one event or reminder as a flat set of values with no pointers to other records:
 * calendars, locations and people appear as numeric ids that the caller has to look up. Each
 * setter assigns its one field and emits no signal, so values that belong together, such as
 * startTime and start_tz, are kept in step by the caller. The pairs allDay and all_day, and
 * entityType and entity_type, are separate fields, and writing one leaves the other alone. The
 * summary doubles as the record's name. The fields have no lock, so a record should be filled
 * before other threads read it.
 */
#pragma once
#include "Marrowfield/BaseEntity.h"

#include <QByteArray>

// One calendar event or reminder of a phone backup: a leaf named by its
// summary that counts as one item. Fields named with underscores carry the
// calendar database's columns of those names; no date is converted here.
class CalAndRemEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 rowid READ rowid WRITE setRowid)
    Q_PROPERTY(QString summary READ summary WRITE setSummary)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString location READ location WRITE setLocation)
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(double startTime READ startTime WRITE setStartTime)
    Q_PROPERTY(double endTime READ endTime WRITE setEndTime)
    Q_PROPERTY(qint32 allDay READ allDay WRITE setAllDay)
    Q_PROPERTY(qint32 calendarID READ calendarID WRITE setCalendarID)
    Q_PROPERTY(qint32 entityType READ entityType WRITE setEntityType)
    Q_PROPERTY(double completionDate READ completionDate WRITE setCompletionDate)
    Q_PROPERTY(qint32 location_id READ location_id WRITE setLocation_id)
    Q_PROPERTY(QString start_tz READ start_tz WRITE setStart_tz)
    Q_PROPERTY(qint32 all_day READ all_day WRITE setAll_day)
    Q_PROPERTY(qint32 orig_item_id READ orig_item_id WRITE setOrig_item_id)
    Q_PROPERTY(qint32 organizer_id READ organizer_id WRITE setOrganizer_id)
    Q_PROPERTY(qint32 self_attendee_id READ self_attendee_id WRITE setSelf_attendee_id)
    Q_PROPERTY(qint32 status READ status WRITE setStatus)
    Q_PROPERTY(qint32 invitation_status READ invitation_status WRITE setInvitation_status)
    Q_PROPERTY(qint32 availability READ availability WRITE setAvailability)
    Q_PROPERTY(qint32 privacy_level READ privacy_level WRITE setPrivacy_level)
    Q_PROPERTY(double orig_date READ orig_date WRITE setOrig_date)
    Q_PROPERTY(double last_modified READ last_modified WRITE setLast_modified)
    Q_PROPERTY(qint32 sequence_num READ sequence_num WRITE setSequence_num)
    Q_PROPERTY(qint32 birthday_id READ birthday_id WRITE setBirthday_id)
    Q_PROPERTY(qint32 modified_properties READ modified_properties WRITE setModified_properties)
    Q_PROPERTY(qint32 external_tracking_status READ external_tracking_status WRITE setExternal_tracking_status)
    Q_PROPERTY(QString external_id READ external_id WRITE setExternal_id)
    Q_PROPERTY(qint32 external_mod_tag READ external_mod_tag WRITE setExternal_mod_tag)
    Q_PROPERTY(QString unique_identifier READ unique_identifier WRITE setUnique_identifier)
    Q_PROPERTY(qint32 external_schedule_id READ external_schedule_id WRITE setExternal_schedule_id)
    Q_PROPERTY(QByteArray external_rep READ external_rep WRITE setExternal_rep)
    Q_PROPERTY(QString response_comment READ response_comment WRITE setResponse_comment)
    Q_PROPERTY(qint32 hidden READ hidden WRITE setHidden)
    Q_PROPERTY(qint32 has_recurrences READ has_recurrences WRITE setHas_recurrences)
    Q_PROPERTY(qint32 has_attendees READ has_attendees WRITE setHas_attendees)
    Q_PROPERTY(QString uuid READ uuid WRITE setUuid)
    Q_PROPERTY(qint32 entity_type READ entity_type WRITE setEntity_type)
    Q_PROPERTY(qint32 priority READ priority WRITE setPriority)
    Q_PROPERTY(double due_date READ due_date WRITE setDue_date)
    Q_PROPERTY(QString due_tz READ due_tz WRITE setDue_tz)
    Q_PROPERTY(qint32 due_all_day READ due_all_day WRITE setDue_all_day)
    Q_PROPERTY(double creation_date READ creation_date WRITE setCreation_date)
    Q_PROPERTY(QString conference READ conference WRITE setConference)
    Q_PROPERTY(double display_order READ display_order WRITE setDisplay_order)
    Q_PROPERTY(qint32 created_by_id READ created_by_id WRITE setCreated_by_id)
    Q_PROPERTY(qint32 modified_by_id READ modified_by_id WRITE setModified_by_id)
    Q_PROPERTY(double shared_item_created_date READ shared_item_created_date WRITE setShared_item_created_date)
    Q_PROPERTY(QString shared_item_created_tz READ shared_item_created_tz WRITE setShared_item_created_tz)
    Q_PROPERTY(double shared_item_modified_date READ shared_item_modified_date WRITE setShared_item_modified_date)
    Q_PROPERTY(QString shared_item_modified_tz READ shared_item_modified_tz WRITE setShared_item_modified_tz)
    Q_PROPERTY(
        qint32 invitation_changed_properties READ invitation_changed_properties WRITE setInvitation_changed_properties)
    Q_PROPERTY(qint32 default_alarm_removed READ default_alarm_removed WRITE setDefault_alarm_removed)
    Q_PROPERTY(qint32 phantom_master READ phantom_master WRITE setPhantom_master)
    Q_PROPERTY(double participation_status_modified_date READ participation_status_modified_date WRITE
            setParticipation_status_modified_date)
    Q_PROPERTY(QString calendar_scale READ calendar_scale WRITE setCalendar_scale)
    Q_PROPERTY(qint32 travel_time READ travel_time WRITE setTravel_time)
    Q_PROPERTY(qint32 travel_advisory_behavior READ travel_advisory_behavior WRITE setTravel_advisory_behavior)
    Q_PROPERTY(qint32 start_location_id READ start_location_id WRITE setStart_location_id)
    Q_PROPERTY(double occurrDay READ occurrDay WRITE setOccurrDay)

public:
    CalAndRemEntity();
    ~CalAndRemEntity() override;

    int kind() const override { return RecordKind::CalAndRemEntity; }
    // Falls back to the base for other kinds, so the record also passes for the kinds BaseEntity
    // accepts. Removing the fallback would hide it from code that asks for those.
    bool isKindOf(int kind) const override { return kind == RecordKind::CalAndRemEntity || BaseEntity::isKindOf(kind); }

    // Reads the summary on each call, so setSummary renames the record at once and there is no
    // second copy to refresh.
    QString name() override { return m_summary; }
    // The three overrides make the record count as a single item. Children play no part in the
    // arguments passed on, since the helper receives just this record.
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    qint32 rowid() const { return m_rowid; }
    // Holds the number as given; uniqueness is not checked here, so two records can carry the same
    // one.
    void setRowid(qint32 v) { m_rowid = v; }
    QString summary() const { return m_summary; }
    void setSummary(const QString& v) { m_summary = v; }
    // Returns the stored text of the entry, unlike BookmarkEntity's description, which formats
    // several fields for reading.
    QString description() const { return m_description; }
    void setDescription(const QString& v) { m_description = v; }
    QString location() const { return m_location; }
    void setLocation(const QString& v) { m_location = v; }
    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }
    double startTime() const { return m_startTime; }
    // Accepts any value and does not compare it with endTime, so keeping the start before the end
    // is up to the caller.
    void setStartTime(double v) { m_startTime = v; }
    double endTime() const { return m_endTime; }
    void setEndTime(double v) { m_endTime = v; }
    qint32 allDay() const { return m_allDay; }
    // Does not touch all_day. Code that reads the underscore field needs setAll_day as well.
    void setAllDay(qint32 v) { m_allDay = v; }
    qint32 calendarID() const { return m_calendarID; }
    void setCalendarID(qint32 v) { m_calendarID = v; }
    qint32 entityType() const { return m_entityType; }
    // Does not touch entity_type. The two also start out differently, this one at 2 and the other
    // at 0, so an untouched record gives a different answer for each.
    void setEntityType(qint32 v) { m_entityType = v; }
    double completionDate() const { return m_completionDate; }
    // The field starts at 0, so a record that was given 0 and one that was never given a date look
    // the same.
    void setCompletionDate(double v) { m_completionDate = v; }
    qint32 location_id() const { return m_location_id; }
    // Stores an id and leaves the location text as it was; start_location_id is a further field of
    // its own.
    void setLocation_id(qint32 v) { m_location_id = v; }
    QString start_tz() const { return m_start_tz; }
    // The zone is stored beside the time and not applied to it: changing it leaves startTime,
    // endTime and orig_date at the same numbers.
    void setStart_tz(const QString& v) { m_start_tz = v; }
    qint32 all_day() const { return m_all_day; }
    void setAll_day(qint32 v) { m_all_day = v; }
    qint32 orig_item_id() const { return m_orig_item_id; }
    // Only the number of the other item is kept. It neither loads that item nor keeps it alive.
    void setOrig_item_id(qint32 v) { m_orig_item_id = v; }
    qint32 organizer_id() const { return m_organizer_id; }
    // Set apart from has_attendees and self_attendee_id, so filling one of the three says nothing
    // about the others.
    void setOrganizer_id(qint32 v) { m_organizer_id = v; }
    qint32 self_attendee_id() const { return m_self_attendee_id; }
    void setSelf_attendee_id(qint32 v) { m_self_attendee_id = v; }
    qint32 status() const { return m_status; }
    // Any integer is kept unchanged, and no code here gives the values a meaning or limits them to
    // a range. The same goes for invitation_status, availability and privacy_level.
    void setStatus(qint32 v) { m_status = v; }
    qint32 invitation_status() const { return m_invitation_status; }
    void setInvitation_status(qint32 v) { m_invitation_status = v; }
    qint32 availability() const { return m_availability; }
    void setAvailability(qint32 v) { m_availability = v; }
    qint32 privacy_level() const { return m_privacy_level; }
    void setPrivacy_level(qint32 v) { m_privacy_level = v; }
    double orig_date() const { return m_orig_date; }
    void setOrig_date(double v) { m_orig_date = v; }
    double last_modified() const { return m_last_modified; }
    // Has to be set explicitly: none of the other setters moves it forward when a field changes.
    void setLast_modified(double v) { m_last_modified = v; }
    qint32 sequence_num() const { return m_sequence_num; }
    // Assigned, not counted up, so a caller that edits the record decides whether the number
    // rises.
    void setSequence_num(qint32 v) { m_sequence_num = v; }
    qint32 birthday_id() const { return m_birthday_id; }
    void setBirthday_id(qint32 v) { m_birthday_id = v; }
    qint32 modified_properties() const { return m_modified_properties; }
    // Not updated by the other setters, so it tells what the caller stored and not which
    // properties of this object were changed.
    void setModified_properties(qint32 v) { m_modified_properties = v; }
    qint32 external_tracking_status() const { return m_external_tracking_status; }
    void setExternal_tracking_status(qint32 v) { m_external_tracking_status = v; }
    QString external_id() const { return m_external_id; }
    // Text, in contrast to the numeric external_mod_tag and external_schedule_id that share its
    // prefix.
    void setExternal_id(const QString& v) { m_external_id = v; }
    qint32 external_mod_tag() const { return m_external_mod_tag; }
    void setExternal_mod_tag(qint32 v) { m_external_mod_tag = v; }
    QString unique_identifier() const { return m_unique_identifier; }
    // Independent of uuid: the two identifiers are not derived from each other, and neither is
    // generated when it is left unset.
    void setUnique_identifier(const QString& v) { m_unique_identifier = v; }
    qint32 external_schedule_id() const { return m_external_schedule_id; }
    void setExternal_schedule_id(qint32 v) { m_external_schedule_id = v; }
    QByteArray external_rep() const { return m_external_rep; }
    // Raw bytes, which may include zero bytes. QByteArray keeps the length, so read it with size
    // and not as a C string.
    void setExternal_rep(const QByteArray& v) { m_external_rep = v; }
    QString response_comment() const { return m_response_comment; }
    void setResponse_comment(const QString& v) { m_response_comment = v; }
    qint32 hidden() const { return m_hidden; }
    // Stored without effect on the record's own behaviour: a hidden entry still goes through the
    // same totals.
    void setHidden(qint32 v) { m_hidden = v; }
    qint32 has_recurrences() const { return m_has_recurrences; }
    // An integer and not a bool, so a value other than 0 or 1 survives a round trip unchanged. It
    // is not worked out from any other field.
    void setHas_recurrences(qint32 v) { m_has_recurrences = v; }
    qint32 has_attendees() const { return m_has_attendees; }
    void setHas_attendees(qint32 v) { m_has_attendees = v; }
    QString uuid() const { return m_uuid; }
    void setUuid(const QString& v) { m_uuid = v; }
    qint32 entity_type() const { return m_entity_type; }
    void setEntity_type(qint32 v) { m_entity_type = v; }
    qint32 priority() const { return m_priority; }
    void setPriority(qint32 v) { m_priority = v; }
    double due_date() const { return m_due_date; }
    // The due date has its own zone and its own all-day flag, in due_tz and due_all_day; start_tz
    // and all_day are not consulted for it.
    void setDue_date(double v) { m_due_date = v; }
    QString due_tz() const { return m_due_tz; }
    void setDue_tz(const QString& v) { m_due_tz = v; }
    qint32 due_all_day() const { return m_due_all_day; }
    void setDue_all_day(qint32 v) { m_due_all_day = v; }
    double creation_date() const { return m_creation_date; }
    void setCreation_date(double v) { m_creation_date = v; }
    QString conference() const { return m_conference; }
    void setConference(const QString& v) { m_conference = v; }
    double display_order() const { return m_display_order; }
    // A double, so a position can lie between two others: 1.5 sorts after 1 and before 2 without
    // renumbering either.
    void setDisplay_order(double v) { m_display_order = v; }
    qint32 created_by_id() const { return m_created_by_id; }
    void setCreated_by_id(qint32 v) { m_created_by_id = v; }
    qint32 modified_by_id() const { return m_modified_by_id; }
    // Starts at -1 like created_by_id, so an untouched record can be told from one whose id is 0.
    void setModified_by_id(qint32 v) { m_modified_by_id = v; }
    double shared_item_created_date() const { return m_shared_item_created_date; }
    // The shared-item dates come in two pairs, created and modified, each with its own zone text.
    // Set the date and its zone together, since neither setter knows of the other.
    void setShared_item_created_date(double v) { m_shared_item_created_date = v; }
    QString shared_item_created_tz() const { return m_shared_item_created_tz; }
    void setShared_item_created_tz(const QString& v) { m_shared_item_created_tz = v; }
    double shared_item_modified_date() const { return m_shared_item_modified_date; }
    void setShared_item_modified_date(double v) { m_shared_item_modified_date = v; }
    QString shared_item_modified_tz() const { return m_shared_item_modified_tz; }
    void setShared_item_modified_tz(const QString& v) { m_shared_item_modified_tz = v; }
    qint32 invitation_changed_properties() const { return m_invitation_changed_properties; }
    // Kept apart from modified_properties; a write to one is not reflected in the other.
    void setInvitation_changed_properties(qint32 v) { m_invitation_changed_properties = v; }
    qint32 default_alarm_removed() const { return m_default_alarm_removed; }
    void setDefault_alarm_removed(qint32 v) { m_default_alarm_removed = v; }
    qint32 phantom_master() const { return m_phantom_master; }
    void setPhantom_master(qint32 v) { m_phantom_master = v; }
    double participation_status_modified_date() const { return m_participation_status_modified_date; }
    // Setting invitation_status does not update this time, so a caller that changes the status has
    // to store the time itself.
    void setParticipation_status_modified_date(double v) { m_participation_status_modified_date = v; }
    QString calendar_scale() const { return m_calendar_scale; }
    void setCalendar_scale(const QString& v) { m_calendar_scale = v; }
    qint32 travel_time() const { return m_travel_time; }
    // No unit is attached and no other time is shifted by it: startTime stays as stored whatever
    // the value.
    void setTravel_time(qint32 v) { m_travel_time = v; }
    qint32 travel_advisory_behavior() const { return m_travel_advisory_behavior; }
    void setTravel_advisory_behavior(qint32 v) { m_travel_advisory_behavior = v; }
    qint32 start_location_id() const { return m_start_location_id; }
    void setStart_location_id(qint32 v) { m_start_location_id = v; }
    double occurrDay() const { return m_occurrDay; }
    // Independent of startTime, which keeps its own value when this one is set.
    void setOccurrDay(double v) { m_occurrDay = v; }

private:
    qint32 m_rowid = 0;
    // The literal makes summary, description, location and url non-null from construction. The
    // text fields below without an initializer start as null strings.
    QString m_summary = QStringLiteral("");
    QString m_description = QStringLiteral("");
    QString m_location = QStringLiteral("");
    QString m_url = QStringLiteral("");
    double m_startTime = 0;
    double m_endTime = 0;
    qint32 m_allDay = 0;
    // Starts at 2 and not at 0, so a record whose calendar was never set still reports calendar 2.
    // Changing the default changes what such records carry.
    qint32 m_calendarID = 2;
    qint32 m_entityType = 2;
    double m_completionDate = 0;
    qint32 m_location_id = 0;
    // A null string until set, which lets a writer tell a zone that was never given from one given
    // as empty text by asking isNull.
    QString m_start_tz;
    qint32 m_all_day = 0;
    qint32 m_orig_item_id = 0;
    qint32 m_organizer_id = 0;
    qint32 m_self_attendee_id = 0;
    qint32 m_status = 0;
    qint32 m_invitation_status = 0;
    qint32 m_availability = 0;
    qint32 m_privacy_level = 0;
    double m_orig_date = 0;
    double m_last_modified = 0;
    qint32 m_sequence_num = 0;
    // Since 0 is not the default here, test for -1 and not for 0 to find a record without a value.
    qint32 m_birthday_id = -1;
    // The one field here that starts at 12; a record that never had it set passes that number on
    // like a stored value.
    qint32 m_modified_properties = 12;
    qint32 m_external_tracking_status = 0;
    QString m_external_id;
    qint32 m_external_mod_tag = 0;
    QString m_unique_identifier;
    qint32 m_external_schedule_id = 0;
    // Null until set; isEmpty is true both then and after an empty array was stored.
    QByteArray m_external_rep;
    QString m_response_comment;
    qint32 m_hidden = 0;
    qint32 m_has_recurrences = 0;
    qint32 m_has_attendees = 0;
    QString m_uuid;
    qint32 m_entity_type = 0;
    qint32 m_priority = 0;
    double m_due_date = 0;
    QString m_due_tz;
    qint32 m_due_all_day = 0;
    double m_creation_date = 0;
    QString m_conference;
    double m_display_order = 0;
    // A separate initializer from that of m_modified_by_id below, so a change of the -1 convention
    // has to be made in both.
    qint32 m_created_by_id = -1;
    qint32 m_modified_by_id = -1;
    double m_shared_item_created_date = 0;
    QString m_shared_item_created_tz;
    double m_shared_item_modified_date = 0;
    QString m_shared_item_modified_tz;
    qint32 m_invitation_changed_properties = 0;
    qint32 m_default_alarm_removed = 0;
    qint32 m_phantom_master = 0;
    double m_participation_status_modified_date = 0;
    QString m_calendar_scale;
    qint32 m_travel_time = 0;
    qint32 m_travel_advisory_behavior = 0;
    qint32 m_start_location_id = 0;
    double m_occurrDay = 0;
};
