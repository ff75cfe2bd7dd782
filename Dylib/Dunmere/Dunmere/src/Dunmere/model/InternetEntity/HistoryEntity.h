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
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& v) { m_identifier = v; }
    QString url() const { return m_url; }
    void setUrl(const QString& v) { m_url = v; }

private:
    qint64 m_browserType = 0;
    QString m_identifier;
    QString m_url;
};
