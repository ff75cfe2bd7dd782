#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The system's shared cookie store in place of the system's: the user's
// "~/Library/Cookies/Cookies.binarycookies", read and rewritten here. A file
// that is not a well-formed cookie file reads as no cookies and is never rewritten.
namespace Platform {

struct HTTPCookie {
    QString domain;
    QString name;
    QString path;
    QString value;
    double expiresDate = 0; // seconds since 2001-01-01
    double creationDate = 0;
    quint32 flags = 0; // 1 secure, 4 HTTP only
    // A cookie is known by where it applies and its name.
    bool sameAs(const HTTPCookie& o) const { return domain == o.domain && name == o.name && path == o.path; }
};

namespace HTTPCookieStorage {

QString storePath();
QList<HTTPCookie> cookies();
// Rewrites the store without these cookies (the store as it is now, so
// nothing written meanwhile is lost), in one atomic replacement. False when
// the store cannot be read or written; true when none of them was there.
bool deleteCookies(const QList<HTTPCookie>& gone);

// The file format, for the store and its tests: null/empty when malformed.
QList<HTTPCookie> decode(const QByteArray& data, bool* ok = nullptr);
QByteArray encode(const QList<HTTPCookie>& cookies);
// What one cookie adds to what encode gives: its record and the record's offset.
qsizetype encodedSize(const HTTPCookie& cookie);

} // namespace HTTPCookieStorage
} // namespace Platform
