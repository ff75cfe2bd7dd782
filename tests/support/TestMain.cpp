// One main for every suite: an offscreen QApplication (GUI code is tested
// headless) and the dispatch time scale that turns the system's pauses into
// milliseconds.
#include "Platform/Dispatch.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Platform::Dispatch::setTimeScale(0.001);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
