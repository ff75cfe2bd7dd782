#pragma once
#include "Corvath/permission/Authorizer.h"

#include <QMutex>
#include <QString>

// Full Disk Access, judged by whether the user's Safari data can be read.
class FullDiskAccessAuthorizer : public Authorizer {
public:
    // Fresh on every call: 2 when readable, 1 when present but unreadable, 0 when absent.
    PermissionStatus authorizationStatus() override;
    // Before 10.14 answers 2 at once; later opens the privacy pane and never answers.
    void requestAuthorizationWithCompletion(std::function<void(PermissionStatus)> completion) override;

    PermissionStatus _fullDiskAuthorizationStatus();
    // The user's home, fixed on first use.
    QString userHomeFolderPath();
    bool _openPreferences();
    // Reveals the same pane through a script; the tool's failure is ignored.
    void _executeAppleScript();

private:
    QMutex m_mutex;
    QString m_userHomeFolderPath;
};
