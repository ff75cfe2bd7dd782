#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>
#include <sys/types.h>

class OSXLangsGroup;

// The receiver of the system language scan's reports.
class OSXLangsCallBack {
public:
    virtual ~OSXLangsCallBack() = default;
    // The top-level folder about to be walked.
    virtual void osxLangsScanningProgress(const QString&) { }
};

// Finds the language folders of the system's own "/Library" and "/System",
// grouped by language without English and the system language, and removes
// the ticked ones. One instance for the process.
class OSXLangsOperation : public BaseOperation {
public:
    static OSXLangsOperation& shared();
    ~OSXLangsOperation() override;

    OSXLangsCallBack* delegate() const { return m_delegate.get(); }
    void setDelegate(const std::shared_ptr<OSXLangsCallBack>& v) { m_delegate = v; }
    QStringList osxPaths() const { return m_osxPaths; }
    // Copies of the groups.
    QList<std::shared_ptr<OSXLangsGroup>> allLanguages() const;
    void setAllLanguages(const QList<std::shared_ptr<OSXLangsGroup>>& v);

    void queryOSXLanguages();
    // Walks one folder tree through real folders only; each folder is entered once.
    void recursiveSubDir(const QString& folder, int32_t* isStop);
    void clearOSXLanguages();

private:
    OSXLangsOperation();
    void dropKeptLanguages();

    std::shared_ptr<OSXLangsCallBack> m_delegate;
    QStringList m_osxPaths;
    mutable std::mutex m_groupLock;
    QList<std::shared_ptr<OSXLangsGroup>> m_allLanguages;
    std::set<std::pair<dev_t, ino_t>> m_walked;
};
