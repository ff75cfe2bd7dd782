#pragma once
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/model/app/iTunesAppEntity.h"

// The engine of the tool box's media data cleaning: builds the record of the
// installed media application, scans its six kinds of data and removes what
// stays ticked, telling the page with the progress of the whole run.
class iTunesOperation : public AppClearOperation, public ITunesRecordProtocol {
public:
    iTunesOperation();
    ~iTunesOperation() override;

    static iTunesOperation& shared();
    static std::shared_ptr<iTunesAppEntity> buildApp();
    // Scans the kinds of mask (0: all six) into the record.
    void queryiTunesFile(qint64 mask, const std::shared_ptr<iTunesAppEntity>& record);
    // Like AppClearOperation::clearApp, after the starter's reset().
    void clearApp();
    void clearAllData() override;
    QList<std::shared_ptr<iTunesAppEntity>> mediaApps() const;
    static QString itemNameOfItemType(qint64 kind);

    // --- the record's side ---
    bool queryStopState() override { return AppClearOperation::queryStopState(); }
    using AppClearOperation::appCleanCompleted;
    using AppClearOperation::appCleaning;
    using AppClearOperation::appClearStart;
    using AppClearOperation::appScanCompleted;
    using AppClearOperation::appScaning;
    using AppClearOperation::appScanItem;
    void appClearStart(iTunesAppEntity* record) override;
    void appScaning(iTunesAppEntity* record, double progress) override;
    void appScanItem(iTunesAppEntity* record, const std::shared_ptr<FileEntity>& item) override;
    void appScanCompleted(iTunesAppEntity* record) override;
    void appCleaning(iTunesAppEntity* record, const std::shared_ptr<ItemBase>& item, double progress, bool ok) override;
    void appCleanCompleted(iTunesAppEntity* record) override;

private:
    QList<std::shared_ptr<iTunesAppEntity>> m_mediaApps; // guarded by m_clearLock
    std::atomic<bool> m_clearing { false };
};
