#pragma once
#include <QPointer>
#include <QWidget>

namespace Platform::AppKit {

// One linear relation between two edges or sizes of views:
// first.attribute (relation) multiplier × second.attribute + constant.
// Without a second item the right side is the constant alone.
struct LayoutConstraint {
    enum class Attribute {
        NotAnAttribute,
        Left,
        Right,
        Top,
        Bottom,
        Leading,
        Trailing,
        Width,
        Height,
        CenterX,
        CenterY
    };
    enum class Relation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };
    static constexpr float Required = 1000.0f;

    QPointer<QWidget> firstItem;
    Attribute firstAttribute = Attribute::NotAnAttribute;
    Relation relation = Relation::Equal;
    QPointer<QWidget> secondItem;
    Attribute secondAttribute = Attribute::NotAnAttribute;
    double multiplier = 1.0;
    double constant = 0.0;
    float priority = Required;

    bool operator==(const LayoutConstraint& o) const
    {
        return firstItem == o.firstItem && firstAttribute == o.firstAttribute && relation == o.relation
            && secondItem == o.secondItem && secondAttribute == o.secondAttribute && multiplier == o.multiplier
            && constant == o.constant && priority == o.priority;
    }
};

} // namespace Platform::AppKit
