#include "Pellion/button/ExpandButton.h"

#include "Corvath/animation/Animation.h"

#include <QMetaMethod>
#include <QTimer>

using namespace Platform::AppKit;

static const QString TurnKey = QStringLiteral("rotation");

ExpandButton::ExpandButton(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    commonInit();
}

ExpandButton::ExpandButton(const QImage& expanding, const QImage& collapsing, const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
    , m_expandingImage(expanding)
    , m_collapsingImage(collapsing)
{
    commonInit();
}

void ExpandButton::commonInit()
{
    setButtonType(ButtonType::Toggle);
    setState(OnState);
    m_status = 1;
    m_addedToWindow = false;
    setWantsLayer(true);
    // The image turns on a layer of its own about the button's centre.
    m_imageLayer = Layer::make();
    layer()->addSublayer(m_imageLayer);
    viewFrameDidChange();
}

void ExpandButton::viewFrameDidChange()
{
    if (!m_imageLayer)
        return;
    // The image keeps its proportions, scaled up or down to fit, centred.
    QSizeF size = frame().size();
    if (const QImage image = m_imageLayer->contents(); !image.isNull())
        size = image.deviceIndependentSize().scaled(frame().size(), Qt::KeepAspectRatio);
    m_imageLayer->setBounds(QRectF(QPointF(0, 0), size));
    m_imageLayer->setAnchorPoint(QPointF(0.5, 0.5));
    m_imageLayer->setPosition(QPointF(frame().width() / 2, frame().height() / 2));
}

QImage ExpandButton::shownImage() const { return m_imageLayer->contents(); }

void ExpandButton::showImage(const QImage& image)
{
    m_imageLayer->setContents(image);
    viewFrameDidChange();
    update();
}

void ExpandButton::syncStatus()
{
    if (m_addedToWindow)
        showImage(m_status != 0 ? m_expandingImage : m_collapsingImage);
}

void ExpandButton::enteredWindow()
{
    m_addedToWindow = true;
    syncStatus();
}

void ExpandButton::viewWillMoveToWindow(QWidget* newWindow)
{
    if (newWindow)
        QTimer::singleShot(0, this, [this] { enteredWindow(); });
}

void ExpandButton::showEvent(QShowEvent* event)
{
    Button::showEvent(event);
    if (!m_addedToWindow)
        enteredWindow();
}

void ExpandButton::resetStatus(qint64 status)
{
    // A click turns from the platform state: it must point the way the image does, or
    // the first click on a closed row would "close" it again and nothing would open.
    setState(status != 0 ? OnState : OffState);
    if (status == m_status)
        return;
    m_status = status;
    syncStatus();
}

void ExpandButton::setState(int state, bool animated)
{
    if (state == 0 || state == 1)
        setButtonStatus(state, animated);
    setState(state);
}

void ExpandButton::setButtonStatus(qint64 status, bool animated)
{
    if (status == m_status) {
        postAction();
        return;
    }
    m_rotateDuration = animated ? 0.2 : 0;
    setStatus(status);
}

void ExpandButton::setStatus(qint64 status)
{
    if (status == m_status) {
        syncStatus();
        return;
    }
    m_status = status;
    if (!m_addedToWindow || (status != 0 && status != 1))
        return;
    viewFrameDidChange();
    if (m_rotateDuration <= 0) {
        // No turn to wait for: the image and the action at once.
        m_imageLayer->removeAllAnimations();
        finishTurn();
        return;
    }
    // One turn at a time: a new one replaces the running one under the same key.
    m_imageLayer->addAnimation(
        *::Animation::rotationWithDuration(m_rotateDuration, status == 1 ? 90 : -90, -1, 0, this), TurnKey);
}

void ExpandButton::animationDidStop(Platform::AppKit::Animation&, bool finished)
{
    if (finished)
        finishTurn();
}

void ExpandButton::finishTurn()
{
    showImage(m_status == 1 ? m_expandingImage : m_collapsingImage);
    m_imageLayer->removeAllAnimations();
    postAction();
}

void ExpandButton::postAction()
{
    // The timer's context drops the call if the button goes first.
    QTimer::singleShot(0, this, [this] { sendAction(); });
}

void ExpandButton::mouseUp(QMouseEvent*)
{
    if (!isEnabled())
        return;
    if (QObject* t = target(); t && t->metaObject()->indexOfMethod("expandEnable(QVariant)") >= 0) {
        bool allowed = true;
        QMetaObject::invokeMethod(
            t, "expandEnable", Qt::DirectConnection, Q_RETURN_ARG(bool, allowed), Q_ARG(QVariant, m_itemObj));
        if (!allowed)
            return;
    }
    const int next = (state() == OnState || state() == MixedState) ? OffState : OnState;
    setState(next, true);
}

void ExpandButton::mouseEntered(QEvent*) { setCursor(Qt::PointingHandCursor); }

void ExpandButton::mouseExited(QEvent*) { setCursor(Qt::ArrowCursor); }
