/*
 * Adds the full platform cookie to a cookie row, so that CookieStoreSaving can build its domain,
 * name and path key from it.
 */
#pragma once
#include "Dunmere/model/InternetEntity/CookieEntity.h"

#include "Platform/HTTPCookieStorage.h"

// One cookie of the system's shared cookie store.
class SafariCookieEntity : public CookieEntity {
public:
    static std::shared_ptr<SafariCookieEntity> create() { return std::make_shared<SafariCookieEntity>(); }
    int kind() const override { return InternetRecordKind::SafariCookieEntity; }
    bool isKindOf(int k) const override
    {
        return k == InternetRecordKind::SafariCookieEntity || CookieEntity::isKindOf(k);
    }

    Platform::HTTPCookie httpCookie() const { return m_httpCookie; }
    // Only the platform cookie is stored; cookieName and identifier keep their values and have to
    // be set separately.
    void setHttpCookie(const Platform::HTTPCookie& v) { m_httpCookie = v; }

private:
    Platform::HTTPCookie m_httpCookie;
};
