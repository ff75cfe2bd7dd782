/*
 * Plain record of a site's preference, tied to a browser by a number and to its site by url; the
 * fields are independent and none is derived from another.
 */
#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"

// One per-site preference.
class SitePrefrenceEntity : public FileEntity {
public:
    static std::shared_ptr<SitePrefrenceEntity> create() { return std::make_shared<SitePrefrenceEntity>(); }
    int kind() const override { return InternetRecordKind::SitePrefrenceEntity; }
    // True for 1206 and for the tags FileEntity accepts, so a test for the base kind also finds
    // these rows.
    bool isKindOf(int k) const override
    {
        return k == InternetRecordKind::SitePrefrenceEntity || FileEntity::isKindOf(k);
    }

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
