/*
 * Runs a button made of layers: the face, the ripple effect and the image, so drawRect paints
 * nothing. Mouse events go to a gesture delegate, at first the button's own RippleLayer, and a
 * press can also turn the image. A turn is a chain of layer animations and timed callbacks on the
 * shared Animator; its last callback updates the rotated state and tells the button delegate.
 */
#include "RovoRodozoz/Buttons/RippleButton.h"

#include "RovoRodozoz/Palette/CommonColors.h"

#include "Platform/AppKit/Animator.h"

#include <QMouseEvent>

namespace RovoRodozoz {

using Platform::AppKit::Animator;
using Platform::AppKit::BasicAnimation;
using Platform::AppKit::Layer;

namespace {
// In seconds, for the whole turn; with two images each half takes 0.15.
constexpr double turnDuration = 0.3;
} // namespace

RippleButton::RippleButton(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    setUp();
}

RippleButton::RippleButton(const QRectF& frame, quint64 style, const QColor& rippleColor, QWidget* parent)
    : Button(frame, parent)
{
    // Must come first: the style and the colour are both passed to the effect layer that setUp
    // creates.
    setUp();
    setButtonType(style);
    if (rippleColor.isValid())
        setRippleColor(rippleColor);
}

RippleButton::~RippleButton()
{
    // The effect layer was made with a pointer to this button and is shared, so it may outlive it;
    // it is detached while the button still exists.
    if (m_ripLayer)
        m_ripLayer->detach();
}

void RippleButton::setUp()
{
    setWantsLayer(true);
    setBordered(false);
    // Without tracking, Qt reports moves only while a mouse button is held.
    setMouseTracking(true);
    m_rippleColor = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
    if (!layer()->backgroundColor().isValid())
        layer()->setBackgroundColor(CommonColors::shared().buttonBackgroundColor());
    layer()->setCornerRadius(2.5);
    m_ripLayer = RippleLayer::initWithSuperView(this);
    m_ripLayer->setEffectColor(m_rippleColor);
    m_ripLayer->setRippleScaleRatio(1.0);
    m_ripMouseDelegate = m_ripLayer.get();
}

void RippleButton::setRippleColor(const QColor& color)
{
    m_rippleColor = color;
    m_ripLayer->setEffectColor(color);
}

void RippleButton::setType(qint64 type)
{
    m_type = type;
    // m_type keeps the number as given: after setType(7), type() answers 7 while the style is
    // Raised.
    setButtonType(type >= 1 && type <= 3 ? quint64(type) : quint64(Raised));
}

void RippleButton::setButtonType(quint64 style)
{
    m_buttonType = style;
    applyStyle();
}

void RippleButton::setEnable(bool enable)
{
    // A flag of this class alone; the widget's own enabled state is not changed.
    m_enable = enable;
    applyStyle();
    update();
}

void RippleButton::applyStyle()
{
    if (!m_enable) {
        m_ripLayer->setEnableElevation(false);
    } else if (m_buttonType == Raised) {
        m_ripLayer->setEnableElevation(true);
        m_ripLayer->setRestingElevation(2);
    } else if (m_buttonType == Flat) {
        m_ripLayer->setEnableElevation(false);
        layer()->setBackgroundColor(Qt::transparent);
    } else if (m_buttonType == Circular || m_buttonType == CircularNoRotation) {
        m_ripLayer->setRestingElevation(6);
        m_ripLayer->setEnableElevation(true);
        // Taken from the size now; a later resize keeps it.
        layer()->setCornerRadius(std::min(width(), height()) / 2.0);
    }
    update();
}

void RippleButton::setImageNormal(const QImage& image)
{
    m_imageNormal = image;
    if (m_btImageLayer)
        return;
    m_btImageLayer = Layer::make();
    m_btImageLayer->setContents(image);
    if (m_imageSize > 0)
        adjustImageSize();
    else {
        // Centred at its own size.
        const QSizeF s = image.size();
        m_btImageLayer->setFrame(
            QRectF(width() / 2.0 - s.width() / 2, height() / 2.0 - s.height() / 2, s.width(), s.height()));
    }
    layer()->addSublayer(m_btImageLayer);
    update();
}

void RippleButton::setImageSize(double size)
{
    m_imageSize = size;
    adjustImageSize();
}

void RippleButton::adjustImageSize()
{
    // A size set before the image is only stored; setImageNormal applies it when it makes the
    // layer.
    if (!m_btImageLayer)
        return;
    const double s = m_imageSize;
    // Centred: size 24 in a 56 by 56 button gives a square at (16, 16).
    m_btImageLayer->setFrame(QRectF(width() / 2.0 - s / 2, height() / 2.0 - s / 2, s, s));
    update();
}

void RippleButton::turnTo(double degrees, double duration)
{
    if (!m_btImageLayer)
        return;
    auto turn = BasicAnimation::animationWithKeyPath(QStringLiteral("transform.rotation"));
    // The angle on screen is read before the transform below replaces it, so a press in mid-turn
    // goes on from where the image stands.
    turn->setFromValue(m_btImageLayer->presentationDouble(QStringLiteral("transform.rotation")));
    turn->setToValue(degrees * M_PI / 180);
    turn->setDuration(duration);
    QTransform end;
    end.rotate(degrees);
    m_btImageLayer->setTransform(end);
    // The fixed key lets a new turn replace the one under way, and lets rotate() remove it by
    // name.
    m_btImageLayer->addAnimation(*turn, QStringLiteral("rotation"));
    update();
}

void RippleButton::finishRotation(bool rotated)
{
    // Set before the call, so the delegate already reads the new state. The delegate is a bare
    // pointer and has to stay alive for as long as a turn may still finish.
    m_rotated = rotated;
    if (m_buttonDelegate)
        m_buttonDelegate->rotationCompleted(this);
}

void RippleButton::rotate()
{
    // The callbacks use the state at the press. m_rotated changes only when a turn ends, so
    // another press before that starts from the same value.
    const bool wasRotated = m_rotated;
    const double half = turnDuration / 2;
    if (m_imageNormal.isNull() || m_imageRotated.isNull()) {
        turnTo(wasRotated ? 0 : 45, turnDuration);
        // The timer ends the turn, not the animation, so completion is reported even when there is
        // no image layer to turn.
        Animator::shared().after(turnDuration, this, [this, wasRotated] { finishRotation(!wasRotated); });
    } else {
        // Fades out and back in while it turns half-way, swaps the image, jumps a quarter
        // back and turns home.
        if (m_btImageLayer) {
            // Only the animations touch the opacity; the layer's own value stays as it was and
            // shows again once they are gone.
            auto fade = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
            fade->setFromValue(1.0);
            fade->setToValue(0.0);
            fade->setDuration(half);
            m_btImageLayer->addAnimation(*fade, QStringLiteral("fadeOut"));
            Animator::shared().after(half, this, [this, half] {
                if (!m_btImageLayer)
                    return;
                auto back = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
                back->setFromValue(0.0);
                back->setToValue(1.0);
                back->setDuration(half);
                m_btImageLayer->addAnimation(*back, QStringLiteral("fadeIn"));
            });
        }
        turnTo(wasRotated ? -45 : 45, half);
        Animator::shared().after(half, this, [this, wasRotated, half] {
            if (m_btImageLayer) {
                m_btImageLayer->setContents(wasRotated ? m_imageNormal : m_imageRotated);
                // Removed before turnTo reads the angle on screen, so that the second half starts
                // from the jump. From the unrotated state the image goes 0 to 45, jumps to -90 and
                // turns to 0; the way back goes 0 to -45, jumps to 90 and turns to 0.
                m_btImageLayer->removeAnimationForKey(QStringLiteral("rotation"));
                QTransform jump;
                jump.rotate(wasRotated ? 90 : -90);
                m_btImageLayer->setTransform(jump);
            }
            turnTo(0, half);
            Animator::shared().after(half, this, [this, wasRotated] { finishRotation(!wasRotated); });
        });
    }
    if (m_buttonDelegate)
        m_buttonDelegate->rotationStarted(this);
}

void RippleButton::drawRect(QPainter&, const QRectF&)
{
    // The face is the layer's; the effect and the image are layers above it.
}

void RippleButton::mouseDown(QMouseEvent* event)
{
    // With the gesture delegate set to null a press does nothing, not even the turn.
    if (!m_enable || !m_ripMouseDelegate)
        return;
    m_ripMouseDelegate->mouseBegan(event, this);
    // The turn starts on the press, so a release outside cancels the effect but not the turn.
    if (m_buttonType != CircularNoRotation)
        rotate();
}

void RippleButton::mouseUp(QMouseEvent* event)
{
    if (!m_enable || !m_ripMouseDelegate)
        return;
    if (bounds().contains(event->position()))
        m_ripMouseDelegate->mouseEnded(event, this);
    else
        m_ripMouseDelegate->mouseCancelled(event, this);
}

void RippleButton::mouseMoved(QMouseEvent* event)
{
    if (m_enable && m_ripMouseDelegate)
        m_ripMouseDelegate->mouseMoved(event, this);
}

} // namespace RovoRodozoz
