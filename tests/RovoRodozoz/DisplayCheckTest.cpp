#include "RovoRodozoz/Shell/Application.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

// Without a usable display the application must say so instead of letting Qt abort.
TEST(DisplayCheck, SaysWhenNoDisplayCanBeReached)
{
    const QByteArray oldPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool refused;
    };
    const Case cases[] = {
        { "offscreen", "", "", false }, { "", "", "", true },
        { "", ":9731", "", true }, // a local display with no server socket
        { "", "", "wayland-0", false }, { "", "remote.example:0", "", false }, // remote displays are left to Qt
    };
    for (const Case& c : cases) {
        qputenv("QT_QPA_PLATFORM", c.platform);
        qputenv("DISPLAY", c.display);
        qputenv("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(*RovoRodozoz::missingDisplayReason() != '\0', c.refused)
            << c.platform << " | " << c.display << " | " << c.wayland;
    }
    qputenv("QT_QPA_PLATFORM", oldPlatform);
    qputenv("DISPLAY", oldDisplay);
    qputenv("WAYLAND_DISPLAY", oldWayland);
}
