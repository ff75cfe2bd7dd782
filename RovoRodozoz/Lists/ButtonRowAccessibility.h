#pragma once
#include <QStringList>
#include <QVariant>

namespace RovoRodozoz {

// What accessibility reads of a list row that acts as a button titled by its text: its
// role, title, description and enabled state; nothing of it can be set.
class ButtonRowAccessibility {
public:
    virtual ~ButtonRowAccessibility() = default;

    QStringList accessibilityAttributeNames() const;
    bool accessibilityIsAttributeSettable(const QString& attribute) const;
    // Null for an attribute a row does not answer itself.
    QVariant accessibilityAttributeValue(const QString& attribute) const;

protected:
    // The row's text, which titles and describes it.
    virtual QString accessibilityText() const = 0;
};

} // namespace RovoRodozoz
