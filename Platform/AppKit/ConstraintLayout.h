#pragma once
#include "Platform/AppKit/LayoutConstraint.h"

#include <QList>

namespace Platform::AppKit {

// The constraints a view holds and the small solver that places its subviews by them.
// The solver takes the constraints from the lowest priority to the highest, so a
// required one has the last word, and sets an edge or size of the first item (or of
// the second, when the first is the holding view itself, which never moves). An
// inequality acts only when it is broken; one that cannot be kept stays broken, as
// the platform breaks a constraint rather than fail the layout.
class ConstraintLayout {
public:
    static void addConstraints(QWidget* view, const QList<LayoutConstraint>& constraints);
    static void addConstraint(QWidget* view, const LayoutConstraint& constraint)
    {
        addConstraints(view, { constraint });
    }
    static void removeConstraints(QWidget* view, const QList<LayoutConstraint>& constraints);
    static QList<LayoutConstraint> constraints(const QWidget* view);
    // Places the subviews now; also runs after every resize of the view and change of its constraints.
    static void layout(QWidget* view);
};

} // namespace Platform::AppKit
