/*
 * Drives the scan and removal work of an uninstall page on background jobs and decides when that
 * work may start, pause or be cut short. Three things cancel it: the driver's own stop, a separate
 * gate for the sizing walk, and a ticket number that voids starts still waiting out a delay. A
 * stop stays set until prepare clears it, so prepare has to come between a stopped run and the
 * next one. Closures given to a worker hold shared or weak copies of what they need and not the
 * run itself; those delayed on the GUI thread use it under the ticket.
 */
#include "RovoRodozoz/Uninstall/UninstallRun.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/TextCall.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/RemovalKept.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Config/AdvertModel.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Panels/PageAlert.h"

#include <QFileInfo>

namespace RovoRodozoz {

using PageText::tr_;

UninstallRun::UninstallRun(std::weak_ptr<UninstallOperation> op, std::shared_ptr<Platform::WalkContext::Tally> tally,
    std::shared_ptr<BridgeAdapter> scanBridge, std::shared_ptr<BridgeAdapter> removeBridge)
    : m_op(std::move(op))
    , m_tally(std::move(tally))
    , m_sizeGate(std::make_shared<Platform::WalkContext::Gate>())
{
    // Captures the weak driver and the shared gate instead of this, so a job can call it without
    // touching the run. Both jobs get it, so stopping either also ends a sizing walk.
    auto stopEngine = [op = m_op, gate = m_sizeGate] {
        gate->stop();
        if (auto o = op.lock()) {
            o->stop();
            // A paused worker must wake to see the stop.
            o->resume();
        }
    };
    m_scanJob = std::make_unique<BridgeJob>(std::move(scanBridge), stopEngine);
    if (removeBridge)
        m_removeJob = std::make_unique<BridgeJob>(std::move(removeBridge), stopEngine);
}

// Defaulted here and not in the header, because the unique_ptr members need the complete BridgeJob
// to delete it and the header only declares that class.
UninstallRun::~UninstallRun() = default;

BridgeJob& UninstallRun::removeJob() const { return m_removeJob ? *m_removeJob : *m_scanJob; }

bool UninstallRun::isWorking() const { return m_scanJob->isRunning() || (m_removeJob && m_removeJob->isRunning()); }

void UninstallRun::waitForWorker()
{
    m_scanJob->wait();
    if (m_removeJob)
        m_removeJob->wait();
}

void UninstallRun::stopWorkers()
{
    m_scanJob->stop();
    if (m_removeJob)
        m_removeJob->stop();
}

void UninstallRun::stop()
{
    // A start still waiting out its delay belongs to the stopped run: without this,
    // Stop then Process within the delay would start the record twice.
    renewTicket();
    if (auto op = m_op.lock()) {
        // Stop comes before resume: woken first, a paused worker could take up its next entry
        // before the stop is set.
        op->stop();
        op->resume();
    }
    stopWorkers();
}

void UninstallRun::prepare()
{
    stopWorkers();
    // The gate stays stopped once a run was stopped, and sizing under it would end at once, so it
    // is reopened together with the driver.
    m_sizeGate->reset();
    // No worker adds to it now: the next run counts from nothing, also while its start waits.
    m_tally->reset();
    if (auto op = m_op.lock())
        op->reset();
}

void UninstallRun::togglePause(GradientButton* process, HoverButton* stopButton)
{
    const auto op = m_op.lock();
    if (!op)
        return;
    const bool pause = !op->isPause();
    if (pause)
        op->pause();
    else
        op->resume();
    process->setTitle(tr_(pause ? "Button_Id5" : "Button_Id9"));
    stopButton->setEnabled(!pause);
}

bool UninstallRun::hasEnded(bool scanning) const { return (scanning ? *m_scanJob : removeJob()).ended(); }

bool UninstallRun::confirmStop(PageAlert& alerts, QWidget* page, bool scanning)
{
    if (hasEnded(scanning))
        return false;
    const auto op = m_op.lock();
    // A removal is held at its next entry while the user answers, inside an item too, so
    // nothing more goes meanwhile. A scan runs on: it removes nothing, and run on, it ends
    // and takes the question with it, and its result shows.
    if (op && !scanning)
        op->pause();
    // The ended check goes along with the question, so a run that finishes while the alert is open
    // gives Withdrawn and not an answer about work already over.
    const int32_t answer = alerts.showAlertUnless(
        [this, scanning] { return hasEnded(scanning); }, page, scanning ? Dialog::StopScan : Dialog::StopClean);
    // Cancel (0) and Withdrawn both leave the run alone. The resume undoes the pause above.
    if (answer == 0 || answer == PageAlert::Withdrawn) {
        if (op)
            op->resume();
        return false;
    }
    stop();
    return true;
}

void UninstallRun::runScan(std::function<void()> work)
{
    // The adapter's stop request is separate from the driver's stop, which prepare clears. It is
    // lowered before the start so that the new run does not begin as a stopped one.
    m_scanJob->adapter()->setStopRequested(false);
    m_scanJob->start(std::move(work));
}

void UninstallRun::runRemoval(std::function<void()> work, bool fromRemoveButton)
{
    BridgeJob& job = removeJob();
    job.adapter()->setStopRequested(false);
    m_tally->reset();
    if (m_kept)
        m_kept->clear();
    auto underStop = [op = m_op, tally = m_tally, kept = m_kept, work = std::move(work)] {
        // Keeps the driver alive for the whole of work(), since the scope below holds a pointer to
        // its gate. It is declared before the scope and so released after it. If the driver is
        // already gone, the work runs with a null stop flag and gate.
        const auto held = op.lock();
        const Platform::WalkContext::Scope scope(
            { held ? held->stopFlag() : nullptr, tally.get(), held ? &held->gate() : nullptr });
        const RemovalKept::Scope watch(kept);
        work();
    };
    job.start(std::move(underStop),
        fromRemoveButton ? Platform::Dispatch::Priority::High : Platform::Dispatch::Priority::Default);
}

void UninstallRun::expectRemoval() { removeJob().expect(); }

std::function<void()> UninstallRun::whenCurrent(std::function<void()> fn) const
{
    // The number is copied now and compared when fn falls due: scheduled at 3 and renewed to 4, it
    // is dropped. The weak pointer expires with the run, the only owner of the ticket.
    return [live = std::weak_ptr<quint64>(m_ticket), ticket = *m_ticket, fn = std::move(fn)] {
        const auto now = live.lock();
        if (now && *now == ticket)
            fn();
    };
}

// The run lives while its ticket does, so `this` is sound inside whenCurrent.
void UninstallRun::scanRecordLater(int ms, std::function<Record()> current)
{
    // Marked before the delay begins, so that hasEnded is already false and confirmStop asks even
    // while nothing runs yet.
    m_scanJob->expect();
    Platform::Dispatch::after(ms, whenCurrent([this, current = std::move(current)] {
        // The record is fetched when the delay is over, not when it was scheduled, and its step is
        // checked then, as the page may have moved on meanwhile.
        const Record app = current();
        if (!app || PageStep(app->processState()) != PageStep::Scanning)
            return;
        runScan([app, size = sizing(app)] {
            app->startQueryOtherDetails();
            // The list is on its way to the screen; its sizes follow, unless the scan stopped.
            if (!app->getStopState())
                size();
        });
    }));
}

std::function<void()> UninstallRun::sizing(const Record& app) const
{
    // Null when the adapter is of another kind; the leftovers are then still sized, only not
    // reported one by one.
    auto bridge = std::dynamic_pointer_cast<AppScanBridge>(m_scanJob->adapter());
    return [app, bridge, gate = m_sizeGate] {
        if (!app || !app->leftoverSizesPending())
            return;
        // No tally is given: sizing frees nothing, so it must not add to the removal's count.
        const Platform::WalkContext::Scope scope({ gate->stopFlag(), nullptr, gate.get() });
        const bool all = app->sizeLeftovers([&](const std::shared_ptr<AppItem>& item) {
            if (bridge)
                bridge->leftoverSized(app.get(), item);
        });
        // The closing notice goes out only when sizeLeftovers returned true.
        if (all && bridge)
            bridge->leftoversSized(app.get());
    };
}

void UninstallRun::sizeRecord(const Record& app)
{
    if (!app || !app->leftoverSizesPending() || isWorking())
        return;
    // Safe to reopen only because isWorking was false just above; under a running worker this
    // would undo a stop meant for it.
    m_sizeGate->reset();
    runScan(sizing(app));
}

void UninstallRun::removeRecordLater(int ms, std::function<Record()> current, bool fromRemoveButton)
{
    removeJob().expect();
    Platform::Dispatch::after(ms, whenCurrent([this, current = std::move(current), fromRemoveButton] {
        const Record app = current();
        if (!app || PageStep(app->processState()) != PageStep::Removing)
            return;
        runRemoval([app] { app->startRemoveDetails(); }, fromRemoveButton);
    }));
}

void UninstallRun::offerAdvert(QObject* owner)
{
    const AdvertModel adverts = RuntimeStatus::shared().advertConfig();
    // The optional is tested before it is dereferenced, and the file is looked up only for a path
    // that is not empty.
    if (adverts.uninstalledAd && !adverts.uninstalledAd->adImagePath.isEmpty()
        && QFileInfo::exists(adverts.uninstalledAd->adImagePath))
        TextCall::send(owner, "showAdvertPanel",
            { QVariant::fromValue(*adverts.uninstalledAd), QVariant::fromValue<QObject*>(nullptr) });
}

} // namespace RovoRodozoz
