#pragma once
#include "Dunmere/MacFileAccesss/ToolBoxDelegate.h"
#include "RovoRodozoz/Bridge/DataChangeBridge.h"

#include <functional>

namespace RovoRodozoz {

// The tool-box drivers' delegate on behalf of the tool-box page. It answers
// an operation exactly when the page listens to its signal; scan, clean and
// repair progress are coalesced, every other notice arrives on its own. Ticks
// in the result trees arrive as the data-change notices. The worker is held a
// little after the notices the page draws, so the engine never outruns the
// screen: 10 ms after a start or a scan's progress, 50 ms after a removed
// entry or a repair's progress (scaled by the dispatch time scale).
class ToolBoxBridge : public DataChangeBridge, public ToolBoxDelegate {
    Q_OBJECT

public:
    using Record = std::shared_ptr<AppClearEntity>;
    using Item = std::shared_ptr<AppItem>;

    static std::shared_ptr<ToolBoxBridge> create();
    // Tests: receives each hold (in unscaled milliseconds) in place of the sleep.
    void setPacer(std::function<void(int ms)> pacer) { m_pacer = std::move(pacer); }

    bool answers(ToolBoxDelegate::Op op) const override;
    void appsScanStart() override;
    void appsScan(const Record& record, const Item& item) override;
    void appsScan(const Record& record, double progress) override;
    void appsScanCompleted() override;
    void appsClearStart() override;
    void appsClear(const Record& record, const Item& item, double progress, bool ok) override;
    void appsClearProgress(const Record& record, double progress) override;
    void appsClearCompleted() override;
    void appsScanWithFixItem(const Record& record, qint64 fixType) override;
    void appsFixStart() override;
    void appFixStart(const Record& record) override;
    void appsFixedItemIncrease() override;
    void appsFix(const Record& record, const Item& item, double progress) override;
    void appsFixCompleted() override;
    void mediaScanFile(
        const std::shared_ptr<iTunesAppEntity>& record, const std::shared_ptr<FileEntity>& file) override;
    void mediaScanProgress(const std::shared_ptr<iTunesAppEntity>& record, double progress) override;
    void mediaClear(const std::shared_ptr<iTunesAppEntity>& record, const std::shared_ptr<ItemBase>& item,
        double progress, bool ok) override;

signals:
    void scanStarted();
    // A record's scan starts (null item) or it found an item.
    void scanFound(const std::shared_ptr<AppClearEntity>& record, const std::shared_ptr<AppItem>& item);
    void scanProgressed(double progress);
    void scanCompleted();
    void clearStarted();
    // A record's clean starts (null item) or a removal was tried.
    void itemCleared(const std::shared_ptr<AppClearEntity>& record, const std::shared_ptr<AppItem>& item, bool ok);
    void clearProgressed(double progress);
    void clearCompleted();
    // -1: the record's check starts; else one repair kind found.
    void fixFound(const std::shared_ptr<AppClearEntity>& record, qint64 fixType);
    void fixStarted();
    void appFixStarted(const std::shared_ptr<AppClearEntity>& record);
    void fixedItemIncreased();
    void fixProgressed(double progress);
    void fixCompleted();
    // The media scan found an entry (null: the record's scan starts).
    void mediaFound(const std::shared_ptr<iTunesAppEntity>& record, const std::shared_ptr<FileEntity>& file);
    // A media entry's removal was tried.
    void mediaCleared(const std::shared_ptr<iTunesAppEntity>& record, const std::shared_ptr<ItemBase>& item, bool ok);

protected:
    explicit ToolBoxBridge(QObject* parent = nullptr);
    void resetGates() override;

private:
    void pace(int ms) const;

    std::function<void(int)> m_pacer;
    ProgressGate m_scanGate;
    ProgressGate m_clearGate;
    ProgressGate m_fixGate;
};

} // namespace RovoRodozoz
