/*
 * Builds a 960 by 640 window whose whole content is one centred, mouse-selectable label with the
 * Mac root and the home directory. Both paths are read in the constructor, so the text does not
 * follow later changes.
 */
#include "RovoRodozoz/Shell/MainWindow.h"

#include "Platform/Paths.h"

#include <QLabel>
#include <QVBoxLayout>

namespace RovoRodozoz {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("RovoRodozoz"));
    resize(960, 640);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* where = new QLabel(central);
    where->setObjectName(QStringLiteral("macRootLabel"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setText(tr("Mac root: %1\nHome: %2").arg(Platform::macRoot(), Platform::homeDirectory()));
    where->setAlignment(Qt::AlignCenter);
    layout->addWidget(where);
    setCentralWidget(central);
}

} // namespace RovoRodozoz
