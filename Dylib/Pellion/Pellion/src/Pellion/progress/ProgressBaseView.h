#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>

// The base of every indicator: a layer-backed view with a background, a foreground
// (drawing) colour and a corner radius, which rebuilds its layers on every frame change.
//
// Set-up order: each class's constructor does that class's share of the common set-up
// (defaults, its own layers) and then calls configureLayers(); so a subclass's layers
// exist before its configureLayers runs, and the most derived configureLayers runs last.
// configureLayers must be repeatable; notifyViewRedesigned must tolerate missing layers.
class ProgressBaseView : public Platform::AppKit::View {
public:
    explicit ProgressBaseView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor background() const { return m_background; }
    // An invalid colour leaves the layer without background.
    void setBackground(const QColor& color);
    QColor foreground() const { return m_foreground; }
    void setForeground(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    // Layer-backs the view and applies the look; subclasses then size and place their layers.
    virtual void configureLayers();
    // Applies colours and radius to the layers; subclasses reapply their own.
    virtual void notifyViewRedesigned();

    static QColor defaultForeground();

protected:
    void viewFrameDidChange() override;

private:
    QColor m_background;
    QColor m_foreground;
    double m_cornerRadius = 0;
};
