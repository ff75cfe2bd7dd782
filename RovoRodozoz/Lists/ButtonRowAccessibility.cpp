/*
 * Answers attribute queries by name. The list of names and the branches of
 * accessibilityAttributeValue() must agree, so an attribute added to one needs its counterpart in
 * the other.
 */
#include "RovoRodozoz/Lists/ButtonRowAccessibility.h"

namespace RovoRodozoz {

QStringList ButtonRowAccessibility::accessibilityAttributeNames() const
{
    return { QStringLiteral("AXRole"), QStringLiteral("AXDescription"), QStringLiteral("AXTitle"),
        QStringLiteral("AXEnabled") };
}

bool ButtonRowAccessibility::accessibilityIsAttributeSettable(const QString&) const { return false; }

QVariant ButtonRowAccessibility::accessibilityAttributeValue(const QString& attribute) const
{
    if (attribute == QStringLiteral("AXRole"))
        return QStringLiteral("AXButton");
    if (attribute == QStringLiteral("AXDescription") || attribute == QStringLiteral("AXTitle"))
        return accessibilityText();
    // A constant: a row reports itself enabled whatever its state.
    if (attribute == QStringLiteral("AXEnabled"))
        return true;
    return {};
}

} // namespace RovoRodozoz
