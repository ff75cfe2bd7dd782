#pragma once
#include <QMainWindow>

namespace RovoRodozoz {

// The main window; its pages arrive with the screens.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace RovoRodozoz
