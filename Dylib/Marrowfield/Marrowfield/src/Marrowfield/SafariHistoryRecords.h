#pragma once
#include "Marrowfield/BaseEntity.h"
#include "Marrowfield/RecordField.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

// One visit of Safari's browsing history from a phone backup, with the values
// of the history database's item and visit tables. One item, selected when
// ticked. Only the display texts of the visit time are derived here.
class SafariHistoryEntity : public BaseEntity {
    Q_OBJECT
    Q_PROPERTY(qint32 keyId MEMBER keyId)
    Q_PROPERTY(QString forwardURL MEMBER forwardURL)
    Q_PROPERTY(double lastVisitedDate MEMBER lastVisitedDate)
    Q_PROPERTY(QDateTime visitedDate READ visitedDate WRITE setVisitedDate)
    Q_PROPERTY(QString visitedDateStr READ visitedDateStr WRITE setVisitedDateStr)
    Q_PROPERTY(QString visitedTimeStr READ visitedTimeStr WRITE setVisitedTimeStr)
    Q_PROPERTY(QString lastVisiteDateStr MEMBER lastVisiteDateStr)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(qint32 visitCount MEMBER visitCount)
    Q_PROPERTY(qint32 historyItem MEMBER historyItem)
    Q_PROPERTY(bool loadSuccessful MEMBER loadSuccessful)
    Q_PROPERTY(bool httpNonGet MEMBER httpNonGet)
    Q_PROPERTY(bool synthesized MEMBER synthesized)
    Q_PROPERTY(qint32 redirectSource MEMBER redirectSource)
    Q_PROPERTY(qint32 redirectDestination MEMBER redirectDestination)
    Q_PROPERTY(qint32 origin MEMBER origin)
    Q_PROPERTY(qint32 generation MEMBER generation)
    Q_PROPERTY(QString domainExpansion MEMBER domainExpansion)
    Q_PROPERTY(QByteArray dailyVisitCounts MEMBER dailyVisitCounts)
    Q_PROPERTY(QByteArray weeklyVisitCounts MEMBER weeklyVisitCounts)
    Q_PROPERTY(QByteArray autocompleteTriggers MEMBER autocompleteTriggers)
    Q_PROPERTY(qint32 shouldRecomputeDerivedVisitCounts MEMBER shouldRecomputeDerivedVisitCounts)
    Q_PROPERTY(QStringList redirectSourceUrl MEMBER redirectSourceUrl)

public:
    int kind() const override { return RecordKind::SafariHistoryEntity; }
    bool isKindOf(int kind) const override
    {
        return kind == RecordKind::SafariHistoryEntity || BaseEntity::isKindOf(kind);
    }

    quint64 totalCount() override;
    quint64 selectedSize() override;
    quint64 selectedCount() override;

    // The local date of lastVisitedDate (seconds since 2001), made on the
    // first read with a time above 0.
    QDateTime visitedDate();
    void setVisitedDate(const QDateTime& v) { m_visitedDate = v; }
    // "EEEE,MMM dd,yyyy,HH:mm" and "HH:mm" of visitedDate, made on first
    // read; empty without a date.
    QString visitedDateStr();
    void setVisitedDateStr(const QString& v) { m_visitedDateStr = v; }
    QString visitedTimeStr();
    void setVisitedTimeStr(const QString& v) { m_visitedTimeStr = v; }

    RecordField<qint32> keyId;
    // The web address visited.
    RecordField<QString> forwardURL { QStringLiteral("") };
    RecordField<double> lastVisitedDate;
    // The date text as the reader sets it.
    RecordField<QString> lastVisiteDateStr { QStringLiteral("") };
    RecordField<QString> title { QStringLiteral("") };
    RecordField<qint32> visitCount;
    // The history item the visit belongs to; -1 for none.
    RecordField<qint32> historyItem { -1 };
    RecordField<bool> loadSuccessful { true };
    RecordField<bool> httpNonGet;
    RecordField<bool> synthesized;
    RecordField<qint32> redirectSource;
    RecordField<qint32> redirectDestination;
    RecordField<qint32> origin;
    RecordField<qint32> generation;
    RecordField<QString> domainExpansion;
    // Stored blobs, unparsed.
    RecordField<QByteArray> dailyVisitCounts;
    RecordField<QByteArray> weeklyVisitCounts;
    RecordField<QByteArray> autocompleteTriggers;
    RecordField<qint32> shouldRecomputeDerivedVisitCounts;
    // The addresses that redirected here.
    RecordField<QStringList> redirectSourceUrl;

private:
    QDateTime m_visitedDate;
    QString m_visitedDateStr;
    QString m_visitedTimeStr;
};
