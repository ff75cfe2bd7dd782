/*
 * Takes the start window from its creation to the main window by advancing the animator in steps.
 * The window fades in from zero opacity, the welcome panel gets its delegate after a further
 * delay, and asking for the main window fades this one out first. The checks fall inside and after
 * each stage, so the steps depend on their order and sizes.
 */
#include "RovoRodozoz/PageHost/ContentViewController.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Panels/PicturePanel.h"
#include "RovoRodozoz/Shell/MainWindowController.h"
#include "RovoRodozoz/Shell/StartWindowController.h"

#include "support/MacTree.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/Dispatch.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;

TEST(StartWindow, FadesInWithTheWelcomeAndOutBeforeTheMainWindow)
{
    MacTree t;
    {
        StartWindowController start;
        QWidget* window = start.window();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(window->windowOpacity(), 0.0);
        EXPECT_TRUE(SoftwareInfo::shared().isFirstRun);
        ASSERT_TRUE(start.welcome());
        EXPECT_EQ(start.welcome()->view()->parentWidget(), window);
        EXPECT_EQ(start.guideWC(), nullptr);
        for (const qint64 page : { 1, 2, 5 })
            EXPECT_TRUE(start.mainWC()->contentVC()->page(page)) << "made ahead of its first click: " << page;

        Animator::shared().advance(0.5);
        Animator::shared().advance(1.0);
        EXPECT_GT(window->windowOpacity(), 0.0);
        EXPECT_LT(window->windowOpacity(), 1.0);
        Animator::shared().advance(1.5);
        // Full opacity is reached by 0.5 + 1.0 + 1.5 = 3.0.
        EXPECT_EQ(window->windowOpacity(), 1.0);
        EXPECT_EQ(start.welcome()->delegate(), nullptr) << "the panel answers to the window only after a second";
        Animator::shared().advance(1.1);
        EXPECT_EQ(start.welcome()->delegate(), &start);

        start.showMainWindow();
        Animator::shared().advance(1.0);
        EXPECT_FALSE(start.mainWC()->window()->isVisible()) << "the main window waits for the fade";
        // The fade is still running at 1.0 and over by 2.1, when the windows change places.
        Animator::shared().advance(1.1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(start.mainWC()->window()->isVisible());
    }
    // Background work ends while the MacTree still exists. The flag below is shared, so it is
    // cleared for later tests.
    Platform::Dispatch::waitForGlobal();
    SoftwareInfo::shared().isFirstRun = false;
}
