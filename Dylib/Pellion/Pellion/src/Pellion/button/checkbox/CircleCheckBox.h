#pragma once
#include "Pellion/button/checkbox/AnimationManager.h"
#include "Pellion/button/checkbox/PathManager.h"

#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QColor>

#include <memory>

// An on/off box drawn with three shape layers (off box, on box, tick) that animates every
// change in one of four styles named by a string. Main thread only.
class CircleCheckBox : public Platform::AppKit::Control {
    Q_OBJECT
public:
    explicit CircleCheckBox(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    static QString flat() { return QStringLiteral("AnimationTypeFlat"); }
    static QString fill() { return QStringLiteral("AnimationTypeFill"); }
    static QString stroke() { return QStringLiteral("AnimationTypeStroke"); }
    static QString bounce() { return QStringLiteral("AnimationTypeBounce"); }

    bool on() const { return m_on; }
    // Every change plays its style's animation; the flag is kept for callers' sake.
    void setOn(bool on, bool animated = false);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    QColor onFillColor() const { return m_onFillColor; }
    void setOnFillColor(const QColor& color) { m_onFillColor = color; }
    QColor offFillColor() const { return m_offFillColor; }
    void setOffFillColor(const QColor& color) { m_offFillColor = color; }
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color) { m_tintColor = color; }
    QString animatorName() const { return m_animatorName; }
    void setAnimatorName(const QString& name) { m_animatorName = name; }
    bool isCircle() const { return m_isCircle; }
    void setIsCircle(bool circle) { m_isCircle = circle; }

    const std::shared_ptr<Platform::AppKit::ShapeLayer>& onBoxLayer() const { return m_onBoxLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& offBoxLayer() const { return m_offBoxLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& checkMarkLayer() const { return m_checkMarkLayer; }
    AnimationManager& animationManager() { return *m_animationManager; }
    // The clickable area, fixed at construction.
    QPainterPath circleMap() const { return m_circleMap; }

    void mouseDown(QMouseEvent* event) override;

protected:
    // A new size redraws the layers of the state (the clickable circle stays).
    void viewFrameDidChange() override { setOn(m_on); }

private:
    void drawEntireCheckBox();
    void drawOffBox();
    void drawOnBox();
    void drawCheckMark();
    void addOnAnimation();
    void addOffAnimation();
    std::shared_ptr<Platform::AppKit::ShapeLayer> freshLayer(std::shared_ptr<Platform::AppKit::ShapeLayer>& old);

    bool m_on = false;
    double m_lineWidth = 1.0;
    double m_animationDuration = 0.2;
    QColor m_onFillColor;
    QColor m_offFillColor;
    QColor m_tintColor;
    QString m_animatorName;
    bool m_isCircle = false;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_onBoxLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_offBoxLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_checkMarkLayer;
    std::unique_ptr<AnimationManager> m_animationManager;
    PathManager m_pathManager;
    QPainterPath m_circleMap;
};
