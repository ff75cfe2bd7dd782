#pragma once
#include <QList>
#include <QString>

#include <memory>

// One application of the local server's "appFiles" answer, with the meanings
// of the same fields of the engine's application record. Nothing in it is
// trusted: the engine checks a record before it steers a scan.
struct AppFile {
    QString appName;
    QString appDisplayName;
    QString appVersion;
    QString appPath;
    QString appBundleIdentifer;
    QString minSupportOSXVersion;
    bool platformSupport = false;
    QString appDomain;
    QString appIconCachePath;
    QString executablePath;
    quint64 appSize = 0;
    quint32 lastUseDate = 0;
    quint64 createDate = 0; // seconds since 1970
    QList<int> executableArchs;
    bool isUniBinary = false;
};

using AppFileList = QList<std::shared_ptr<const AppFile>>;
