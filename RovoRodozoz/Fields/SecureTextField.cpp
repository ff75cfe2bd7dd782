#include "RovoRodozoz/Fields/SecureTextField.h"

#include "Platform/NotificationCenter.h"
#include "RovoRodozoz/Fields/EnterKeyPressed.h"

namespace RovoRodozoz {

SecureTextField::SecureTextField(const QRectF& frame, QWidget* parent)
    : Platform::AppKit::SecureTextField(frame, parent)
{
    setDrawsBackground(false);
}

QString SecureTextField::changeNotificationName() { return QStringLiteral("repy pass"); }

void SecureTextField::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    // Never a background, whatever the cell was told.
    cell()->setDrawsBackground(false);
    Platform::AppKit::SecureTextField::drawRect(painter, dirtyRect);
}

void SecureTextField::textDidChange()
{
    // No user info: observers read the field if they must, the password is not copied out.
    Platform::NotificationCenter::defaultCenter().postNotificationName(changeNotificationName(), this);
}

bool SecureTextField::doCommandBySelector(const QByteArray& command)
{
    tellEnterKeyPressed(command, target(), this);
    return false;
}

} // namespace RovoRodozoz
