/*
 * Draws the divider with two shape layers: a base line that stays attached, and a highlight that
 * showHighlight attaches and hideHighlight takes away. setState decides between the two from the
 * old and the new state. With animation on, hiding only starts a shrink, and ShrinkEnd detaches
 * the layer when that stops. updateDividerLine rebuilds the base line from the bounds and the
 * enabled flag, on each layout and whenever the flag changes.
 */
#include "RovoRodozoz/Buttons/DividerView.h"

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

// Removes the highlight when a shrink ends, unless the highlight was shown again meanwhile.
struct DividerView::ShrinkEnd : AK::AnimationDelegate {
    explicit ShrinkEnd(DividerView* view)
        : owner(view)
    {
    }
    void animationDidStop(AK::Animation& animation, bool) override
    {
        // The animation carries the count from when it started: a shrink stamped 3 finds 4 if the
        // highlight was shown again meanwhile, and leaves the layer attached.
        if (animation.valueForKey(QStringLiteral("shows")).toULongLong() == owner->m_shows)
            owner->m_highlightLayer->removeFromSuperlayer();
    }
    // A plain back pointer: the view owns this object through m_shrinkEnd.
    DividerView* owner;
};

DividerView::DividerView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
    , m_backgroundLayer(AK::ShapeLayer::make())
    , m_highlightLayer(AK::ShapeLayer::make())
    , m_shrinkEnd(std::make_unique<ShrinkEnd>(this))
{
    setWantsLayer(true);
    layer()->addSublayer(m_backgroundLayer);
    // m_enabled starts false, so a new divider is dotted until setEnabled(true).
    updateDividerLine();
}

// Defined here, where ShrinkEnd is a complete type, because the unique_ptr must be able to delete
// it.
DividerView::~DividerView() = default;

void DividerView::performLayout() { updateDividerLine(); }

void DividerView::updateDividerLine()
{
    if (m_enabled)
        drawLineDivider();
    else
        drawDashedLineDivider();
}

// Along the bottom edge (the layers are y-up), out to the right end and back.
static QPainterPath bottomLine(double width)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(width, 0);
    path.closeSubpath();
    return path;
}

void DividerView::drawLineDivider()
{
    const QPainterPath path = bottomLine(bounds().width());
    // Clears the dashes left from a time when the divider was not enabled.
    m_backgroundLayer->setLineDashPattern({});
    m_backgroundLayer->setPath(path);
    m_backgroundLayer->setLineWidth(m_normalHeight);
    m_backgroundLayer->setFillColor(Qt::transparent);
    m_backgroundLayer->setStrokeColor(m_normalColor);
    m_highlightLayer->setPath(path);
    m_highlightLayer->setLineWidth(m_highlightHeight);
    m_highlightLayer->setFillColor(Qt::transparent);
    m_highlightLayer->setStrokeColor(m_state == Error ? m_errorColor : m_highlightColor);
}

void DividerView::drawDashedLineDivider()
{
    // Going dotted detaches the highlight at once, with no shrink, even when animation is on.
    m_highlightLayer->removeFromSuperlayer();
    m_backgroundLayer->setFillColor(Qt::transparent);
    m_backgroundLayer->setStrokeColor(m_normalColor);
    m_backgroundLayer->setLineWidth(m_normalHeight);
    m_backgroundLayer->setLineJoin(AK::ShapeLayer::LineJoin::Round);
    // One unit is drawn and three are skipped. The path stays open: closed as in bottomLine, it
    // would run back over itself and could put dots in the gaps.
    m_backgroundLayer->setLineDashPattern({ 1, 3 });
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(bounds().width(), 0);
    m_backgroundLayer->setPath(path);
}

void DividerView::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateDividerLine();
}

void DividerView::setNormalColor(const QColor& color)
{
    if (color == m_normalColor)
        return;
    m_normalColor = color;
    m_backgroundLayer->setStrokeColor(color);
}

void DividerView::setHighlightColor(const QColor& color)
{
    if (color == m_highlightColor)
        return;
    m_highlightColor = color;
    // Both highlight colours share one layer, so a colour not in use now is only stored; setState
    // applies it when its state comes.
    if (m_state != Error)
        m_highlightLayer->setStrokeColor(color);
}

void DividerView::setErrorColor(const QColor& color)
{
    if (color == m_errorColor)
        return;
    m_errorColor = color;
    if (m_state == Error)
        m_highlightLayer->setStrokeColor(color);
}

void DividerView::setNormalHeight(double height)
{
    if (height == m_normalHeight)
        return;
    m_normalHeight = height;
    m_backgroundLayer->setLineWidth(height);
}

void DividerView::setHighlightHeight(double height)
{
    if (height == m_highlightHeight)
        return;
    m_highlightHeight = height;
    m_highlightLayer->setLineWidth(height);
}

// The end value is held after the animation finishes. Without that, a finished shrink would show
// the full line again for a moment before the delegate detaches the layer.
static AK::BasicAnimation strokeEnd(double from, double to)
{
    auto a = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("strokeEnd"));
    a->setFromValue(from);
    a->setToValue(to);
    a->setDuration(0.1);
    a->setTimingFunction(AK::TimingFunction::EaseOut);
    a->setRemovedOnCompletion(false);
    a->setFillMode(AK::FillMode::Forwards);
    return *a;
}

void DividerView::showHighlight()
{
    // A removal still pending from an earlier shrink must not take this highlight away,
    // nor may the shrink's last frame keep hiding it.
    ++m_shows;
    m_highlightLayer->removeAnimationForKey(QStringLiteral("strokeEnd"));
    layer()->addSublayer(m_highlightLayer);
    if (m_useAnimation)
        m_highlightLayer->addAnimation(strokeEnd(0, 1), QStringLiteral("strokeEnd"));
}

void DividerView::hideHighlight()
{
    if (!m_useAnimation) {
        m_highlightLayer->removeFromSuperlayer();
        return;
    }
    AK::BasicAnimation shrink = strokeEnd(1, 0);
    // Stamped before the animation is added, so that ShrinkEnd can tell whether a later show has
    // overtaken this shrink.
    shrink.setValue(m_shows, QStringLiteral("shows"));
    shrink.setDelegate(m_shrinkEnd.get());
    m_highlightLayer->addAnimation(shrink, QStringLiteral("strokeEnd"));
}

void DividerView::setState(quint64 state)
{
    if (state == m_state)
        return;
    // Judged from the old state, so this has to come before m_state is overwritten. Going between
    // Highlighted and Error neither attaches nor detaches the layer and just recolours it; going
    // from Normal to Quiet only stores the state.
    const bool shown = m_state == Highlighted || m_state == Error;
    if ((state == Highlighted || state == Error) && m_state == Normal)
        showHighlight();
    else if ((state == Normal || state == Quiet) && shown)
        hideHighlight();
    m_state = state;
    if (state == Error)
        m_highlightLayer->setStrokeColor(m_errorColor);
    else if (state == Highlighted)
        m_highlightLayer->setStrokeColor(m_highlightColor);
}

} // namespace RovoRodozoz
