/*
 * Keeps the dots of a busy indicator and their animations as parallel lists, where entry i of one
 * belongs to entry i of the other. Both are replaced together whenever the layers are configured,
 * so an index or layer taken from the getters may be out of date after that.
 */
#pragma once
#include "Pellion/progress/IndeterminateAnimation.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Layer.h"

// Five dots of falling size crawling round a circle one after another. Main thread only.
class Crawler : public IndeterminateAnimation {
public:
    explicit Crawler(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QColor defaultForegroundColor() const { return m_defaultForegroundColor; }
    // Only stores the colour; the dots are not restyled by this call.
    void setDefaultForegroundColor(const QColor& color) { m_defaultForegroundColor = color; }
    QColor defaultBackgroundColor() const { return m_defaultBackgroundColor; }
    void setDefaultBackgroundColor(const QColor& color) { m_defaultBackgroundColor = color; }
    // Follows the bounds at each call, but a dot takes its size when it is built, so a resize
    // shows only after configureLayers has run again.
    double smallCircleSize() const { return bounds().width() * 0.2; }

    const QList<Platform::AppKit::LayerPtr>& starList() const { return m_starList; }
    const QList<std::shared_ptr<Platform::AppKit::AnimationGroup>>& animationGroups() const
    {
        return m_animationGroups;
    }

    void configureLayers() override;
    void notifyViewRedesigned() override;
    void startAnimation() override;
    void stopAnimation() override;

private:
    QColor m_defaultForegroundColor;
    QColor m_defaultBackgroundColor;
    double m_duration = 1.2;
    // Guards configureLayers until the constructor has set the colours and the duration.
    bool m_made = false;
    QList<Platform::AppKit::LayerPtr> m_starList;
    QList<std::shared_ptr<Platform::AppKit::AnimationGroup>> m_animationGroups;
};
