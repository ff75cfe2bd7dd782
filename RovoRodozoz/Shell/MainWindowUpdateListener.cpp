/*
 * Carries the update check's calls from its worker to the main window. What a call needs is copied
 * or read on the worker first, then a closure posted to the main queue looks the window up again
 * and calls into it. Nothing here waits for that closure, so a method returns before the window
 * has acted.
 */
#include "RovoRodozoz/Shell/MainWindowUpdateListener.h"

#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Shell/MainWindowController.h"

#include "Platform/Dispatch.h"

#include <optional>

namespace RovoRodozoz {

MainWindowUpdateListener::MainWindowUpdateListener(QPointer<MainWindowController> controller)
    : m_controller(std::move(controller))
{
}

void MainWindowUpdateListener::updaterStatus(qint64 status, const UpdateInfo* info, bool isManual)
{
    // The record lives only as long as this call: the window gets its own copy.
    const std::optional<UpdateInfo> copy = info ? std::optional<UpdateInfo>(*info) : std::nullopt;
    // Read now, on the check's thread, where the check has just set it.
    const bool mustUpdate = SoftwareInfo::shared().mustUpdate;
    // The closure gets its own QPointer instead of reaching through this listener, so it still
    // works if the listener is destroyed before the main queue runs it.
    const QPointer<MainWindowController> controller = m_controller;
    Platform::Dispatch::main([controller, status, copy, isManual, mustUpdate] {
        if (controller)
            controller->updaterStatus(status, copy, isManual, mustUpdate);
    });
}

bool MainWindowUpdateListener::updateSoftworeLimit()
{
    // An empty message means no limit applies. Otherwise true goes back at once, even if the
    // window is gone by then and the message is never shown.
    const QString message = ContentViewController::softwareLimitMessage();
    if (message.isEmpty())
        return false;
    const QPointer<MainWindowController> controller = m_controller;
    Platform::Dispatch::main([controller, message] {
        if (controller && controller->contentVC())
            controller->contentVC()->showSoftwareLimit(message);
    });
    return true;
}

namespace {
void onMain(const QPointer<MainWindowController>& controller, void (MainWindowController::*forward)())
{
    // Capturing the reference by value copies the QPointer, so the closure does not depend on the
    // caller's member.
    Platform::Dispatch::main([controller, forward] {
        if (controller)
            (controller.data()->*forward)();
    });
}
} // namespace

void MainWindowUpdateListener::updateAds(const QList<AdModel>& ads)
{
    const QPointer<MainWindowController> controller = m_controller;
    // The ads travel as a copy; onMain does not serve here because it takes only methods without
    // arguments.
    Platform::Dispatch::main([controller, ads] {
        if (controller)
            controller->updateAds(ads);
    });
}

void MainWindowUpdateListener::updatePlan() { onMain(m_controller, &MainWindowController::updatePlan); }

void MainWindowUpdateListener::updateNewAdd() { onMain(m_controller, &MainWindowController::updateNewAdd); }

void MainWindowUpdateListener::updateSpecial() { onMain(m_controller, &MainWindowController::updateSpecial); }

void MainWindowUpdateListener::updateDefineApps() { onMain(m_controller, &MainWindowController::updateDefineApps); }

} // namespace RovoRodozoz
