#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"

// One visited page of a browser history; identifier is its key there.
class HistoryEntity : public FileEntity {
public:
    static std::shared_ptr<HistoryEntity> create() { return std::make_shared<HistoryEntity>(); }
    int kind() const override { return InternetRecordKind::HistoryEntity; }
    bool isKindOf(int k) const override { return k == InternetRecordKind::HistoryEntity || FileEntity::isKindOf(k); }

    qint64 browserType() const { return m_browserType; }
    void setBrowserType(qint64 v) { m_browserType = v; }
    QString identifier() const { return m_numbered ? QString::number(m_key) : m_identifier; }
    void setIdentifier(const QString& v)
    {
        m_identifier = v;
        m_numbered = false;
    }
    // A key the browser's table numbers: kept as the number, its text made
    // only when asked for (a history lists a hundred thousand pages).
    void setKey(qint64 key)
    {
        m_key = key;
        m_numbered = true;
        m_identifier.clear();
    }
    bool hasKey() const { return m_numbered; }
    qint64 key() const { return m_key; }
    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }

private:
    qint64 m_browserType = 0;
    QString m_identifier;
    qint64 m_key = 0;
    bool m_numbered = false;
    QString m_url;
};
