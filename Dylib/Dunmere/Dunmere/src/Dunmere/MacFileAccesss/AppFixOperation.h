#pragma once
#include "Dunmere/MacFileAccesss/AppClearOperation.h"

#include <QStringList>

// The engine of the tool box's application repair: turns dropped paths into
// applications, checks each for five kinds of trouble (redundant data,
// unreadable preferences, executables without their execute bit, saved
// settings, incompatibility) and repairs the kinds left ticked.
class AppFixOperation : public AppClearOperation {
public:
    AppFixOperation();
    ~AppFixOperation() override;

    static AppFixOperation& shared();

    // Applications among the paths, and those registered inside dropped folders;
    // nested bundles and records without name or identifier are left out.
    QList<std::shared_ptr<AppEntity>> getCheckFixAppsForPaths(const QStringList& paths);
    // Both run after the starter's reset(), as AppClearOperation::clearApp.
    void checkAppWithApps(const QList<std::shared_ptr<AppEntity>>& apps);
    void startFixApps();
    ClearEntityList fixApps() const;
    void clearAllData() override;

    // Bytes above which an application's data counts as redundant.
    static constexpr quint64 kRedundantBytes = 100000000;

    // --- the records' side ---
    void appScaning(AppClearEntity* record, double progress) override;
    using AppClearOperation::appScaning;
    void appScanCompleted(AppClearEntity* record) override;
    void appClearStart(AppClearEntity* record) override;
    void appCleaning(AppClearEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool ok) override;
    void appCleanCompleted(AppClearEntity* record) override;

private:
    static bool acceptable(const AppEntity& app);
    void checkOne(const std::shared_ptr<AppClearEntity>& r);
    bool repairKind(const std::shared_ptr<AppClearEntity>& r, qint64 kind, bool redundantRemoved);
    static bool repairPermissions(const AppClearEntity& r);
    void found(const std::shared_ptr<AppClearEntity>& r, qint64 kind);
    void stepProgress(const std::shared_ptr<AppClearEntity>& r, double steps, double per);

    ClearEntityList m_fixApps; // guarded by m_clearLock
    std::atomic<qint64> m_checkItemCount { 5 };
    std::atomic<qint64> m_fixItemCount { 4 };
    std::atomic<bool> m_cleanFailed { false };
};
