#pragma once
#include "Platform/AppKit/LayoutConstraint.h"

#include <QHash>
#include <QList>
#include <QString>

namespace Platform::AppKit {

// The visual format language of layout constraints: "H:|-(==Margin)-[a(w)]-(>=8)-[b]|",
// "V:[a(==b)]", predicates with ==, <= and >=, numbers or metric names, @priority,
// and the align-all options that line the views of one format up on a common edge.
class VisualFormat {
public:
    enum Option : unsigned {
        AlignAllLeft = 1u << 1,
        AlignAllRight = 1u << 2,
        AlignAllTop = 1u << 3,
        AlignAllBottom = 1u << 4,
        AlignAllLeading = 1u << 5,
        AlignAllTrailing = 1u << 6,
        AlignAllCenterX = 1u << 9,
        AlignAllCenterY = 1u << 10,
    };
    // The space the platform puts between two views ("-") and to the superview ("|-").
    static constexpr double StandardSpacing = 8.0;
    static constexpr double StandardSuperviewSpacing = 20.0;

    // The constraints of one format; empty, with error set, when the format does not
    // parse or names a view or metric that is not given.
    static QList<LayoutConstraint> constraints(const QString& format, unsigned options,
        const QHash<QString, double>& metrics, const QHash<QString, QWidget*>& views, QString* error = nullptr);
};

} // namespace Platform::AppKit
