#pragma once

class QWidget;

namespace RovoRodozoz {

class AlertSuperView;

// The first alert view among the direct subviews of view that hosts nothing
// yet, or null: a dialog is shown only where one is free.
AlertSuperView* freeAlertSuperView(QWidget* view);
bool alertSuperViewIsFree(const AlertSuperView* alert);

} // namespace RovoRodozoz
