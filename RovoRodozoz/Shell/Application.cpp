#include "Shell/Application.h"
#include "Shell/MainWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace RovoRodozoz {

const char* missingDisplayReason()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return "";
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland))
        return "";
    return "RovoRodozoz needs a display: set DISPLAY (X11 or Xvfb), WAYLAND_DISPLAY, "
           "or QT_QPA_PLATFORM=offscreen.";
}

int runApplication(int argc, char** argv)
{
    const char* reason = missingDisplayReason();
    if (*reason) {
        std::fprintf(stderr, "%s\n", reason);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RovoRodozoz"));
    QApplication::setOrganizationDomain(QStringLiteral("zidezozi.com"));
    MainWindow window;
    window.show();
    return app.exec();
}

} // namespace RovoRodozoz
