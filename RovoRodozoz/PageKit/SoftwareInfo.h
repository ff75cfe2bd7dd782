#pragma once
#include <QDateTime>
#include <QString>

namespace RovoRodozoz {

// The product: first run, name, version, publish date, and what the update
// check learned about a build the user must install.
class SoftwareInfo {
public:
    // Made on first use: switches the interface to English (creating
    // RuntimeStatus), decides first run, reads the bundle and points the log
    // at the application's folder.
    static SoftwareInfo& shared();
    // At termination, and between tests.
    static void releaseShared();

    bool isFirstRun = false;
    QDateTime firstRunDateTime;
    QDateTime firstRunDate;
    QString productName;
    QString likeVersion;
    QString productVersion;
    QString publishDate;
    QString buildVersion;
    bool mustUpdate = false;
    QString mustUpdateBuild = QStringLiteral("");
    QString mustUpdateVersion = QStringLiteral("");
    QString mustUpdateURL = QStringLiteral("");
    QString skipedVersion;

    SoftwareInfo();
    void initSoftBaseInfo();
    void initDylib();
};

} // namespace RovoRodozoz
