#pragma once
#include <QString>
#include <QTemporaryDir>

namespace Support {

// A certificate authority made at test time with OpenSSL, and two server
// certificates it signs: one for 127.0.0.1 and localhost, one for a host that
// is not this one (a client that checks host names refuses it); and a second
// authority the client is never told of. PEM files in a private folder.
class TestCertificates {
public:
    TestCertificates();
    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }

    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString serverCert() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString serverKey() const { return m_dir.filePath(QStringLiteral("server.key")); }
    QString wrongHostCert() const { return m_dir.filePath(QStringLiteral("wrong.pem")); }
    QString wrongHostKey() const { return m_dir.filePath(QStringLiteral("wrong.key")); }
    QString strangerCaFile() const { return m_dir.filePath(QStringLiteral("stranger.pem")); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};

} // namespace Support
