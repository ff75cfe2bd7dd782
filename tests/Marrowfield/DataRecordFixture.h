#pragma once
// A dictionary-mapped record as the phone-backup readers make them: two texts,
// one under another source key, a number and a date.
#include "Marrowfield/BaseData.h"

#include <QDateTime>

class MappedBookmark : public BaseData {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(qint64 visits READ visits WRITE setVisits)
    Q_PROPERTY(QDateTime added READ added WRITE setAdded)
    Q_PROPERTY(QString note READ note WRITE setNote)

public:
    std::optional<AttributeMap> attributeMapDictionary() const override
    {
        return AttributeMap { { QStringLiteral("url"), QStringLiteral("URLString") },
            { QStringLiteral("title"), QStringLiteral("title") },
            { QStringLiteral("visits"), QStringLiteral("visits") },
            { QStringLiteral("added"), QStringLiteral("added") } };
    }
    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    qint64 visits() const { return m_visits; }
    void setVisits(qint64 v) { m_visits = v; }
    QDateTime added() const { return m_added; }
    void setAdded(const QDateTime& v) { m_added = v; }
    // Not in the map: filled only by a map-less record's dictionary.
    QString note() const { return m_note; }
    void setNote(const QString& v) { m_note = v; }

private:
    QString m_url, m_title, m_note;
    qint64 m_visits = 0;
    QDateTime m_added;
};

// The same properties with no map: every dictionary key is its own source.
class UnmappedBookmark : public MappedBookmark {
    Q_OBJECT

public:
    std::optional<AttributeMap> attributeMapDictionary() const override { return std::nullopt; }
    QString customDescription() const override { return QStringLiteral("plain"); }
};
