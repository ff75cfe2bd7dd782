#pragma once
#include "Platform/AppKit/LayoutConstraint.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class QWidget;

// View helpers of the ExtendTool category.
namespace ExtendTool {

// Every view below self, at any depth, whose identifier is the text, breadth first.
QList<QWidget*> subViewsWithIdentifier(const QWidget* self, const QString& identifier);
// Puts a direct subview above its siblings; anything else is left alone.
void bringSubViewToFront(QWidget* self, QWidget* view);
// Makes the view layer-backed and gives its layer the colour; an invalid colour
// leaves the layer's colour as it was.
void setBgColor(QWidget* self, const QColor& color);
// The layer's background colour; invalid when the view has no layer or the layer none.
QColor getBgColor(const QWidget* self);
// Whether the view is one of self's direct subviews.
bool hasSubView(const QWidget* self, const QWidget* view);
// Puts self above its siblings.
void bringViewToFront(QWidget* self);
// Every view below self, breadth first, self not included.
QList<QWidget*> allSubviews(const QWidget* self);
// The first of allSubviews with the identifier; null when none.
QWidget* viewWithIdentifier(const QWidget* self, const QString& identifier);
// Enables or disables every control below self, at any depth.
void setSubViewsEnabled(QWidget* self, bool enabled);
void disableSubViews(QWidget* self);
void enableSubViews(QWidget* self);
// Sorting helpers over siblings with the context view: +1 when a is the
// context, -1 when b is, else 0 (the context sorts last, that is in front).
int compareViews(const QWidget* a, const QWidget* b, const QWidget* context);
int bringToFront(const QWidget* a, const QWidget* b, const QWidget* context);
// The view itself, as the animator proxy; its layer is turned off once the
// current animation context's duration has passed.
QWidget* viewAnimator(QWidget* self);
// The view stops being layer-backed.
void turnOffLayer(QWidget* self);
// Window-server blur and filters behind a window have no counterpart under Qt
// on this system: these do nothing.
void setBackgroundBlurRadius(QWidget* self, double radius);
void applyGaussianBlurWithRadius(QWidget* self, double radius);
void addCGSFilterWithName(QWidget* self, const QString& name, const QVariantMap& options, bool backgroundOnly);
// A picture of the view with its subviews; null for an empty view.
QImage imageWithSubviews(QWidget* self);
// self's own constraints whose first attribute is the one given; the first of them.
QList<Platform::AppKit::LayoutConstraint> constaintsForAttribute(
    const QWidget* self, Platform::AppKit::LayoutConstraint::Attribute attribute);
std::optional<Platform::AppKit::LayoutConstraint> constraintForAttribute(
    const QWidget* self, Platform::AppKit::LayoutConstraint::Attribute attribute);
// Makes the constraints of a visual format, adds them to the view and answers them.
QList<Platform::AppKit::LayoutConstraint> addConstraintsWithVisualFormat(const QString& format, unsigned options,
    const QHash<QString, double>& metrics, const QHash<QString, QWidget*>& views, QWidget* toView);
// Makes one constraint, adds it to the view and answers it.
Platform::AppKit::LayoutConstraint addConstraintWithItem(QWidget* item,
    Platform::AppKit::LayoutConstraint::Attribute attribute, Platform::AppKit::LayoutConstraint::Relation relation,
    QWidget* toItem, Platform::AppKit::LayoutConstraint::Attribute toAttribute, double multiplier, double constant,
    QWidget* toView, float priority = Platform::AppKit::LayoutConstraint::Required);

} // namespace ExtendTool
