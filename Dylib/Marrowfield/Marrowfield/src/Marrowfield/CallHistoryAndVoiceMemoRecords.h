#pragma once
#include "Marrowfield/BaseNode.h"
#include "Marrowfield/RecordField.h"

#include <QDateTime>
#include <QImage>

// The call history and voice memos of a phone backup: one call with the
// columns of the call-history database (the z-fields carry the columns of the
// same names), one party with its calls as children, a plain contact card and
// one voice recording. Filled by the backup reader; only the date texts and
// the name of a call's kind are derived here. Dates are seconds since 1970.

// One item, selected when ticked.
class CallHistoryDataEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 rowid MEMBER rowid)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(double date MEMBER date)
    Q_PROPERTY(QDateTime callDate READ callDate WRITE setCallDate)
    Q_PROPERTY(QString callDateStr READ callDateStr WRITE setCallDateStr)
    Q_PROPERTY(QString callTimeStr READ callTimeStr WRITE setCallTimeStr)
    Q_PROPERTY(QString dateStr MEMBER dateStr)
    Q_PROPERTY(qint32 duration MEMBER duration)
    Q_PROPERTY(qint32 flags MEMBER flags)
    Q_PROPERTY(qint32 contactID MEMBER contactID)
    Q_PROPERTY(qint64 callType MEMBER callType)
    Q_PROPERTY(QString zlocation MEMBER zlocation)
    Q_PROPERTY(qint32 z_ent MEMBER z_ent)
    Q_PROPERTY(qint32 z_opt MEMBER z_opt)
    Q_PROPERTY(qint32 zanswered MEMBER zanswered)
    Q_PROPERTY(qint32 zdisconnecten_cause MEMBER zdisconnecten_cause)
    Q_PROPERTY(qint32 zface_time MEMBER zface_time)
    Q_PROPERTY(qint32 zunmber_availa MEMBER zunmber_availa)
    Q_PROPERTY(qint32 zoriginated MEMBER zoriginated)
    Q_PROPERTY(qint32 zread MEMBER zread)
    Q_PROPERTY(QString zdevice_id MEMBER zdevice_id)
    Q_PROPERTY(QString ziso_country MEMBER ziso_country)
    Q_PROPERTY(QString zname MEMBER zname)
    Q_PROPERTY(QString zunique_id MEMBER zunique_id)
    Q_PROPERTY(QString oTherName MEMBER oTherName)
    Q_PROPERTY(QString countryCode MEMBER countryCode)
    Q_PROPERTY(QString networkCode MEMBER networkCode)
    Q_PROPERTY(qint32 read MEMBER read)
    Q_PROPERTY(qint32 assisted MEMBER assisted)
    Q_PROPERTY(qint32 faceTimeData MEMBER faceTimeData)
    Q_PROPERTY(QString originalAddress MEMBER originalAddress)
    Q_PROPERTY(qint32 answered MEMBER answered)

public:
    CallHistoryDataEntity();
    ~CallHistoryDataEntity() override;

    int kind() const override { return RecordKind::CallHistoryDataEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::CallHistoryDataEntity || BaseEntity::isKindOf(kind);
    }

    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    // The local date of date, made on the first read with a date above 0.
    QDateTime callDate();
    void setCallDate(const QDateTime& v) { m_callDate = v; }
    // "MMMM dd.yyyy" and "HH:mm" of callDate, made on first read; empty
    // without a date.
    QString callDateStr();
    void setCallDateStr(const QString& v) { m_callDateStr = v; }
    QString callTimeStr();
    void setCallTimeStr(const QString& v) { m_callTimeStr = v; }
    // The localised name of callType; empty for a kind outside -1 to 7.
    QString callTypeString() const;

    RecordField<qint32> rowid;
    RecordField<QString> address { QStringLiteral("") };
    RecordField<double> date;
    RecordField<QString> dateStr;
    RecordField<qint32> duration;
    RecordField<qint32> flags;
    RecordField<qint32> contactID;
    RecordField<qint64> callType { 2 };
    RecordField<QString> zlocation;
    RecordField<qint32> z_ent { 2 };
    RecordField<qint32> z_opt { 1 };
    RecordField<qint32> zanswered;
    RecordField<qint32> zdisconnecten_cause;
    RecordField<qint32> zface_time;
    RecordField<qint32> zunmber_availa;
    RecordField<qint32> zoriginated { 1 };
    RecordField<qint32> zread;
    RecordField<QString> zdevice_id;
    RecordField<QString> ziso_country;
    RecordField<QString> zname;
    RecordField<QString> zunique_id;
    RecordField<QString> oTherName;
    RecordField<QString> countryCode;
    RecordField<QString> networkCode;
    RecordField<qint32> read { 1 };
    RecordField<qint32> assisted;
    RecordField<qint32> faceTimeData;
    RecordField<QString> originalAddress;
    RecordField<qint32> answered;

private:
    QDateTime m_callDate;
    QString m_callDateStr;
    QString m_callTimeStr;
};

// One party of the call history; its calls are its children.
class CallContactModel : public BaseNode {
    Q_OBJECT
    Q_PROPERTY(QString contactName MEMBER contactName)
    Q_PROPERTY(qint32 callHistoryCount MEMBER callHistoryCount)
    Q_PROPERTY(double lastcalldate MEMBER lastcalldate)
    Q_PROPERTY(QString lastcallStr READ lastcallStr WRITE setLastcallStr)

public:
    int kind() const override { return RecordKind::CallContactModel; }
    bool isKindOf(int kind) const override { return kind == RecordKind::CallContactModel || BaseNode::isKindOf(kind); }

    QString name() override { return contactName(); }
    // The relative display text of lastcalldate, made on the first read with
    // a date above 0; empty before that.
    QString lastcallStr();
    void setLastcallStr(const QString& v) { m_lastcallStr = v; }

    RecordField<QString> contactName { QStringLiteral("") };
    RecordField<qint32> callHistoryCount;
    RecordField<double> lastcalldate;

private:
    QString m_lastcallStr;
};

// A plain contact card; no part of the tree.
class ContactInfoModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 rowID MEMBER rowID)
    Q_PROPERTY(QString firstName MEMBER firstName)
    Q_PROPERTY(QString lastName MEMBER lastName)
    Q_PROPERTY(QString middleName MEMBER middleName)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString phoneContent MEMBER phoneContent)
    Q_PROPERTY(QImage image MEMBER image)

public:
    RecordField<qint32> rowID;
    RecordField<QString> firstName { QStringLiteral("") };
    RecordField<QString> lastName { QStringLiteral("") };
    RecordField<QString> middleName { QStringLiteral("") };
    RecordField<QString> displayName { QStringLiteral("") };
    // The names and phone numbers as one text.
    RecordField<QString> phoneContent { QStringLiteral("") };
    RecordField<QImage> image;
};

// One voice recording with its copy in the backup; keeps its stored totals.
class VoiceMemosEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 zpk MEMBER zpk)
    Q_PROPERTY(qint64 date MEMBER date)
    Q_PROPERTY(qint64 duration MEMBER duration)
    Q_PROPERTY(QString customLabel MEMBER customLabel)
    Q_PROPERTY(QString zPath MEMBER zPath)
    Q_PROPERTY(QString backupPath MEMBER backupPath)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)

public:
    int kind() const override { return RecordKind::VoiceMemosEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::VoiceMemosEntity || BaseEntity::isKindOf(kind);
    }

    RecordField<qint32> zpk;
    // As the database stores it.
    RecordField<qint64> date;
    RecordField<qint64> duration;
    // The memo's title.
    RecordField<QString> customLabel { QStringLiteral("") };
    // The recording's path on the phone, and its copy in the backup.
    RecordField<QString> zPath { QStringLiteral("") };
    RecordField<QString> backupPath { QStringLiteral("") };
    RecordField<qint64> fileSize;
};
