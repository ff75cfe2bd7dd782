#pragma once
// A folder the user may not write, for a page's removal as the user would run
// it: the folder made 0555 and every global job run without the file override
// root has, both put back when it goes.
#include "Platform/Dispatch.h"
#include "support/WithoutFileOverride.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

class LockedForTheUser {
public:
    explicit LockedForTheUser(const QString& folder)
        : m_folder(folder)
        , m_locked(::chmod(QFile::encodeName(folder).constData(), 0555) == 0)
    {
        Platform::Dispatch::setGlobalWrapper([](const std::function<void()>& job) { callWithoutFileOverride(job); });
    }
    ~LockedForTheUser()
    {
        ::chmod(QFile::encodeName(m_folder).constData(), 0755);
        Platform::Dispatch::setGlobalWrapper(nullptr);
    }
    LockedForTheUser(const LockedForTheUser&) = delete;
    LockedForTheUser& operator=(const LockedForTheUser&) = delete;
    bool locked() const { return m_locked; }

private:
    QString m_folder;
    bool m_locked;
};
