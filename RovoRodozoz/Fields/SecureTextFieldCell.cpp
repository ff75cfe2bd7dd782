/*
 * Runs the sign-in button and spinner that sit inside a password field and share one square, one
 * shown at a time. awakeFromNib makes both and registers three observers; placeInView then parents
 * them to the field. A click or "enter_sign" leads to startSpinner, which posts "sign in"; whoever
 * handles that answers with "sign in fail" or "sign in success", and stopSpinner puts the button
 * back. The two result notices reach the views through onMain, as a queued call on the button's
 * thread.
 */
#include "RovoRodozoz/Fields/SecureTextFieldCell.h"

#include "Corvath/animation/Animation.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Buttons/HoverButton.h"

#include <cmath>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

namespace {
constexpr double ButtonSide = 24;
const QString SpinKey = QStringLiteral("circularLayerRotation");

// The spinner: once layer-backed it shows its image through its layer, so that a turn of
// the layer turns the image.
class SpinnerView : public AK::ImageView {
public:
    using AK::ImageView::ImageView;

    // Moves the image into the layer, or back out of it. With empty contents drawRect paints the
    // image itself; with both at once a still copy would show under the turning one.
    void turn(bool on)
    {
        setWantsLayer(true);
        layer()->setContents(on ? image() : QImage());
        update();
    }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override
    {
        if (!layer() || layer()->contents().isNull())
            AK::ImageView::drawRect(painter, dirtyRect);
    }
};
} // namespace

SecureTextFieldCell::SecureTextFieldCell() { setDrawsBackground(false); }

SecureTextFieldCell::~SecureTextFieldCell()
{
    // The observers hold a raw this, so they are removed before anything is torn down.
    auto& centre = Platform::NotificationCenter::defaultCenter();
    for (auto token : m_observers)
        centre.removeObserver(token);
    // The button and the spinner call back into the cell: they go with it.
    delete m_loginBtn.data();
    delete m_loadingImg.data();
}

HoverButton* SecureTextFieldCell::loginBtn() const { return static_cast<HoverButton*>(m_loginBtn.data()); }

AK::ImageView* SecureTextFieldCell::loadingImg() const { return static_cast<AK::ImageView*>(m_loadingImg.data()); }

void SecureTextFieldCell::awakeFromNib()
{
    setDrawsBackground(false);
    // Running on would register the observers again and replace the button already in the field.
    if (m_loginBtn)
        return;
    const QRectF square(0, 0, ButtonSide, ButtonSide);
    auto* button = new HoverButton(square);
    const QImage login = ExtendTool::getSVGImage(QStringLiteral("icloud_login"), square.size());
    button->setNormalImage(login, login, login, login);
    button->setEnabled(true);
    button->setBordered(false);
    button->setAction([this](AK::Control*) { onLoginClick(); });
    m_loginBtn = button;

    auto* spinner = new SpinnerView(square);
    spinner->setImage(ExtendTool::getSVGImage(QStringLiteral("login_spinner"), square.size()));
    spinner->setHidden(true);
    m_loadingImg = spinner;

    auto& centre = Platform::NotificationCenter::defaultCenter();
    m_observers.append(centre.addObserver(QStringLiteral("enter_sign"), nullptr, [this](const Platform::Notification&) {
        // The notice may come from any thread; views change on the main thread only.
        if (Platform::Dispatch::isMainThread())
            enterSignin();
        else
            onMain(&SecureTextFieldCell::enterSignin);
    }));
    m_observers.append(centre.addObserver(QStringLiteral("sign in fail"), nullptr,
        [this](const Platform::Notification&) { onMain(&SecureTextFieldCell::signFail); }));
    m_observers.append(centre.addObserver(QStringLiteral("sign in success"), nullptr,
        [this](const Platform::Notification&) { onMain(&SecureTextFieldCell::signSuccess); }));
}

void SecureTextFieldCell::onMain(void (SecureTextFieldCell::*step)())
{
    // The button lives exactly as long as the cell, so it is the call's context.
    QPointer<QWidget> context = m_loginBtn;
    if (!context)
        return;
    QMetaObject::invokeMethod(
        context.data(), [this, step] { (this->*step)(); }, Qt::QueuedConnection);
}

void SecureTextFieldCell::placeInView(QWidget* controlView, const QRectF& cellFrame)
{
    if (!controlView || !m_loginBtn)
        return;
    // In a field 200 wide with a cell 40 high at top 0 this gives (170, 8), so the square ends at
    // 194 and leaves 6 free at the right.
    const QPointF origin(controlView->width() - 30, cellFrame.top() + (cellFrame.height() - ButtonSide) / 2);
    const QRect place = QRectF(origin, QSizeF(ButtonSide, ButtonSide)).toAlignedRect();
    for (QWidget* part : { m_loginBtn.data(), m_loadingImg.data() }) {
        if (part->parentWidget() != controlView)
            part->setParent(controlView);
        if (part->geometry() != place)
            static_cast<AK::View*>(part)->setFrame(QRectF(place));
    }
    // setParent hides a widget; each part shows as its own flag says.
    m_loginBtn->setVisible(!loginBtn()->isHidden());
    m_loadingImg->setVisible(!loadingImg()->isHidden());
    m_loadingImg->raise();
}

void SecureTextFieldCell::drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    AK::SecureTextFieldCell::drawWithFrame(painter, QRectF(0, frame.y(), frame.width() - 12, frame.height()), view);
}

QRectF SecureTextFieldCell::editWithFrame(const QRectF& frame) const
{
    // In a field 200 wide, the base cell gets a frame that ends at 152, 18 short of the button at
    // 170.
    return AK::SecureTextFieldCell::editWithFrame(frame.adjusted(0, 0, -48, 0));
}

QRectF SecureTextFieldCell::selectWithFrame(const QRectF& frame) const
{
    return AK::SecureTextFieldCell::selectWithFrame(frame.adjusted(0, 0, -48, 0));
}

QPainterPath SecureTextFieldCell::focusRingMaskWithFrame(const QRectF& frame) const
{
    QPainterPath path;
    path.addRoundedRect(frame, 4, 4);
    return path;
}

void SecureTextFieldCell::onLoginClick() { startSpinner(); }

void SecureTextFieldCell::enterSignin() { startSpinner(); }

void SecureTextFieldCell::signFail() { stopSpinner(); }

void SecureTextFieldCell::signSuccess() { stopSpinner(); }

// The notice goes out last, when the flag and the spinner already show a running sign-in. An
// observer that reports its result at once can't cut in here, as onMain queues signFail and
// signSuccess.
void SecureTextFieldCell::startSpinner()
{
    if (!m_loginBtn)
        return;
    m_isEnterBtn = true;
    loginBtn()->setHidden(true);
    auto* spinner = static_cast<SpinnerView*>(loadingImg());
    spinner->setHidden(false);
    spinner->turn(true);
    AK::Layer* layer = spinner->layer();
    // The layer is anchored and placed by its middle, so the image turns on the spot. A turn of 2
    // pi ends as it began, so the repeats join without a jump.
    layer->setAnchorPoint(QPointF(0.5, 0.5));
    layer->setPosition(spinner->bounds().center());
    layer->addAnimation(*::Animation::rotationWithRepeatCount(::Animation::Forever, 2 * M_PI, 1.0), SpinKey);
    Platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("sign in"));
}

void SecureTextFieldCell::stopSpinner()
{
    if (!m_loginBtn)
        return;
    auto* spinner = static_cast<SpinnerView*>(loadingImg());
    spinner->setHidden(true);
    // The result notices are observed from no particular sender, so one can arrive before this
    // cell has started a spinner, with no layer made yet.
    if (AK::Layer* layer = spinner->layer())
        layer->removeAllAnimations();
    spinner->turn(false);
    loginBtn()->setHidden(false);
    m_isEnterBtn = false;
}

} // namespace RovoRodozoz
