/*
 * Plain record whose setters store what they are given and whose kind tag lets generic code
 * recognise a cookie row without RTTI.
 */
#pragma once
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InternetEntity/InternetRecordKind.h"

// One cookie row of a browser database (or, for Safari, of the cookie store).
class CookieEntity : public FileEntity {
public:
    static std::shared_ptr<CookieEntity> create() { return std::make_shared<CookieEntity>(); }
    int kind() const override { return InternetRecordKind::CookieEntity; }
    // Each class tests its own tag and then asks its base, so a SafariCookieEntity also answers
    // yes to 1201 here, while kind() gives the exact 1202.
    bool isKindOf(int k) const override { return k == InternetRecordKind::CookieEntity || FileEntity::isKindOf(k); }

    qint64 broserType() const { return m_broserType; }
    void setBroserType(qint64 v) { m_broserType = v; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& v) { m_identifier = v; }
    QString cookieName() const { return m_cookieName; }
    void setCookieName(const QString& v) { m_cookieName = v; }

private:
    qint64 m_broserType = 0;
    QString m_identifier;
    QString m_cookieName;
};
