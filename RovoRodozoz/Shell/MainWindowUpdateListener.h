#pragma once
#include "RovoRodozoz/Feeds/CheckUpdater.h"

#include <QPointer>

namespace RovoRodozoz {

class MainWindowController;

// The main window's side of the update check. The check calls it on its own
// worker thread; everything that touches the window is posted to the main
// queue, and a window that has gone by then is simply not called.
class MainWindowUpdateListener : public CheckUpdaterListener {
public:
    explicit MainWindowUpdateListener(QPointer<MainWindowController> controller);

    void updaterStatus(qint64 status, const UpdateInfo* info, bool isManual) override;
    // Answered from configuration alone: a worker that waited for the main
    // thread would hang a shutdown that waits for the workers.
    bool updateSoftworeLimit() override;
    void updateAds(const QList<AdModel>& ads) override;
    void updatePlan() override;
    void updateNewAdd() override;
    void updateSpecial() override;
    void updateDefineApps() override;

private:
    QPointer<MainWindowController> m_controller;
};

} // namespace RovoRodozoz
