#pragma once
// The main window of a later run with the helper answering, on a Mac tree of
// its own, for the overlay panel tests: nothing but what a test shows covers
// it, and the links it would open are kept in `opened`.
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Panels/HUDView.h"
#include "RovoRodozoz/Shell/MainWindowController.h"

#include "Platform/Dispatch.h"
#include "Platform/URLOpener.h"
#include "Platform/UserDefaults.h"
#include "support/MacTree.h"

#include <QCoreApplication>
#include <QList>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace RovoRodozoz {

struct PanelWindow {
    MacTree tree;
    QList<QUrl> opened;
    std::unique_ptr<MainWindowController> controller;

    PanelWindow()
    {
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
        Platform::UserDefaults::standard().setValue(QStringLiteral("notfirst_launch"), false);
        Platform::URLOpener::setOpenerForTesting([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        controller = std::make_unique<MainWindowController>(false);
        controller->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }
    ~PanelWindow()
    {
        HUDView::dismiss();
        controller.reset();
        Platform::Dispatch::waitForGlobal();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        Platform::URLOpener::setOpenerForTesting({});
        SoftwareInfo::releaseShared();
        RuntimeStatus::releaseShared();
    }
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;
};

} // namespace RovoRodozoz
