#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class AppEntity;
class UniversalAppEntity;
class UniversalItem;

// The receiver of the thinning reports, on the caller's thread.
class UniversalThinCallBack {
public:
    virtual ~UniversalThinCallBack() = default;
    // After each examined application: the catalogue's record and done / candidates.
    virtual void appsThinScan(const std::shared_ptr<AppEntity>&, double) { }
    // After each thinning attempt.
    virtual void appsThinRemove(
        const std::shared_ptr<UniversalAppEntity>&, const std::shared_ptr<UniversalItem>&, double, bool)
    {
    }
};

// Finds the executables of installed universal applications that carry
// code the machine does not run, and thins the ticked ones with lipo.
class UniversalBinarieOperation : public BaseOperation {
public:
    UniversalBinarieOperation();
    ~UniversalBinarieOperation() override;

    UniversalThinCallBack* delegate() const { return m_delegate.get(); }
    void setDelegate(const std::shared_ptr<UniversalThinCallBack>& v) { m_delegate = v; }
    QList<std::shared_ptr<UniversalAppEntity>> universalBinaries() const;
    void setUniversalBinaries(const QList<std::shared_ptr<UniversalAppEntity>>& v);
    quint64 sumSize() const { return m_sumSize; }
    quint64 fileCount() const { return m_fileCount; }

    // The architecture of the running machine in lipo's naming; empty when unknown.
    static QString machinePlatform();

    void queryAllUniversalBinaries();
    void startToThin(const QString& lipo);
    static quint64 getBinarySize(const QList<std::shared_ptr<UniversalItem>>& items);

private:
    std::shared_ptr<UniversalThinCallBack> m_delegate;
    mutable std::mutex m_listLock;
    QList<std::shared_ptr<UniversalAppEntity>> m_universalBinaries;
    std::atomic<quint64> m_sumSize { 0 };
    std::atomic<quint64> m_fileCount { 0 };
};
