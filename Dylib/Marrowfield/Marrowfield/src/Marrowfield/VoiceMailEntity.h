/*
 * Declares a voice-mail record whose values are reached by plain accessors or, under the same
 * names, as Qt properties, so code that works by property name can fill it too. The setters only
 * store what they get. Derived values are worked out on reading: the two day texts from the time
 * stamps, the total from the recording's size. Set the size before the total is first read, since
 * a total above 0 is handed to the base and no longer follows it.
 */
#pragma once
#include "Marrowfield/BaseEntity.h"

// One voice-mail message of a phone backup: a leaf of its recording's size.
// Dates are seconds since 1970.
class VoiceMailEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 rowid READ rowid WRITE setRowid)
    Q_PROPERTY(qint32 remoteUid READ remoteUid WRITE setRemoteUid)
    Q_PROPERTY(qint64 date READ date WRITE setDate)
    Q_PROPERTY(QString token READ token WRITE setToken)
    Q_PROPERTY(QString sender READ sender WRITE setSender)
    Q_PROPERTY(QString callbackNum READ callbackNum WRITE setCallbackNum)
    Q_PROPERTY(qint32 duration READ duration WRITE setDuration)
    Q_PROPERTY(qint32 expiration READ expiration WRITE setExpiration)
    Q_PROPERTY(qint64 trashedDate READ trashedDate WRITE setTrashedDate)
    Q_PROPERTY(qint32 flags READ flags WRITE setFlags)
    Q_PROPERTY(QString stateStr READ stateStr WRITE setStateStr)
    Q_PROPERTY(QVariant voicemailRecord READ voicemailRecord WRITE setVoicemailRecord)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(qint64 size READ size WRITE setSize)
    Q_PROPERTY(bool fileIsExist READ fileIsExist WRITE setFileIsExist)

public:
    VoiceMailEntity();
    ~VoiceMailEntity() override;

    int kind() const override { return RecordKind::VoiceMailEntity; }
    // Answers for its own tag and leaves the bases' tags to BaseEntity.
    bool isKindOf(int kind) const override { return kind == RecordKind::VoiceMailEntity || BaseEntity::isKindOf(kind); }

    // Display texts relative to today, rebuilt on every read; null for no date.
    QString dateStr();
    // Not const, as a read with a date above 0 also writes the text to its member.
    QString trashedDateStr();

    // A stored size of 0 takes the recording's size.
    quint64 totalSize() override;
    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    qint32 rowid() const { return m_rowid; }
    void setRowid(qint32 v) { m_rowid = v; }
    qint32 remoteUid() const { return m_remoteUid; }
    void setRemoteUid(qint32 v) { m_remoteUid = v; }
    qint64 date() const { return m_date; }
    void setDate(qint64 v) { m_date = v; }
    QString token() const { return m_token; }
    void setToken(const QString& v) { m_token = v; }
    QString sender() const { return m_sender; }
    void setSender(const QString& v) { m_sender = v; }
    QString callbackNum() const { return m_callbackNum; }
    void setCallbackNum(const QString& v) { m_callbackNum = v; }
    qint32 duration() const { return m_duration; }
    void setDuration(qint32 v) { m_duration = v; }
    qint32 expiration() const { return m_expiration; }
    void setExpiration(qint32 v) { m_expiration = v; }
    qint64 trashedDate() const { return m_trashedDate; }
    void setTrashedDate(qint64 v) { m_trashedDate = v; }
    qint32 flags() const { return m_flags; }
    void setFlags(qint32 v) { m_flags = v; }
    QString stateStr() const { return m_stateStr; }
    void setStateStr(const QString& v) { m_stateStr = v; }
    QVariant voicemailRecord() const { return m_voicemailRecord; }
    void setVoicemailRecord(const QVariant& v) { m_voicemailRecord = v; }
    QString path() const { return m_path; }
    void setPath(const QString& v) { m_path = v; }
    qint64 size() const { return m_size; }
    // Leaves a total already stored in the base as it is.
    void setSize(qint64 v) { m_size = v; }
    bool fileIsExist() const { return m_fileIsExist; }
    // Only stores the flag; the file at path is not looked at here.
    void setFileIsExist(bool v) { m_fileIsExist = v; }

private:
    qint32 m_rowid = 0;
    qint32 m_remoteUid = 0;
    // Seconds; 0 or below is taken as no date, and the same holds for m_trashedDate.
    qint64 m_date = 0;
    // Starts null, unlike the texts initialised from a literal, so RecordValues::isNil reports it
    // as nil until it is set.
    QString m_token;
    QString m_sender = QStringLiteral("");
    QString m_callbackNum = QStringLiteral("");
    qint32 m_duration = 0;
    qint32 m_expiration = 0;
    qint64 m_trashedDate = 0;
    qint32 m_flags = 0;
    QString m_stateStr = QStringLiteral("");
    // Takes a value of any type. Through RecordValues::coerce, an archived object or a text with a
    // NUL leaves it invalid.
    QVariant m_voicemailRecord;
    QString m_path = QStringLiteral("");
    qint64 m_size = 0;
    bool m_fileIsExist = false;
    // Written only through dayText; these two have no setter and are not properties.
    QString m_dateStr;
    QString m_trashedDateStr;
};
