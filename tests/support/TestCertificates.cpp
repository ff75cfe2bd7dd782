#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace Support {

bool TestCertificates::run(const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2")
                      .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

// A key and a certificate signed by the test authority, valid for altNames.
bool TestCertificates::sign(const QString& name, const QString& altNames)
{
    QFile ext(m_dir.filePath(name + QStringLiteral(".ext")));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=");
    ext.write(altNames.toUtf8());
    ext.write("\n");
    ext.close();
    return run({ QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
               QStringLiteral("-nodes"), QStringLiteral("-keyout"), name + QStringLiteral(".key"),
               QStringLiteral("-out"), name + QStringLiteral(".csr"), QStringLiteral("-subj"),
               QStringLiteral("/CN=") + name })
        && run({ QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
            QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
            QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-sha256"),
            QStringLiteral("-extfile"), name + QStringLiteral(".ext"), QStringLiteral("-out"),
            name + QStringLiteral(".pem") });
}

TestCertificates::TestCertificates()
{
    auto authority = [this](const QString& name) {
        return run(
            { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                QStringLiteral("-out"), name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=Test Authority ") + name, QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign") });
    };
    m_valid = m_dir.isValid() && authority(QStringLiteral("ca")) && authority(QStringLiteral("stranger"))
        && sign(QStringLiteral("server"), QStringLiteral("IP:127.0.0.1,DNS:localhost"))
        && sign(QStringLiteral("wrong"), QStringLiteral("DNS:wrong.example"));
}

} // namespace Support
