/*
 * Shows one advert and closes on a click or when its count-down runs out. The advert must be set
 * before the view loads, since awakeFromNib reads it once to choose the picture, the cross and the
 * timer. Timer ticks go through updateTimer, which queues the label change or the close on the
 * main queue. The cross, the picture and the count-down all end in onCloseClick, where m_closed
 * lets only the first close through.
 */
#include "RovoRodozoz/Panels/AdvertViewController.h"

#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Panels/DialogSupport.h"
#include "RovoRodozoz/Panels/HUDView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Dispatch.h"
#include "Platform/Doors/OwnFolder.h"

#include <QTimer>

namespace RovoRodozoz {

namespace {
// An advert whose picture is one of the application's own images, named by adImagePath.
constexpr qint64 kBundledPicture = -100;
} // namespace

AdvertViewController::AdvertViewController(QObject* parent)
    : OverlayPanel(parent)
{
    const CommonColors& c = CommonColors::shared();
    m_normalColor = c.iconNormalColor();
    m_pressedColor = c.iconHoverColor();
    m_disableColor = c.iconNormalColor();
}

AdvertViewController::~AdvertViewController()
{
    stopTimer();
    setDelegate(nullptr);
}

// The picture fills the whole panel, so it is created first and the cross and count-down, as later
// siblings, lie above it. awakeFromNib comes last because it uses all three.
QWidget* AdvertViewController::loadView()
{
    auto* mainView = new BackgroundView(QRectF(QPointF(0, 0), QSizeF(kSize)));
    mainView->setBackgroundColor(Qt::white);
    mainView->setHasArcOptions(15);
    mainView->setRadius(6);
    m_ivAdvert = new ClickImageView(QRectF(QPointF(0, 0), QSizeF(kSize)), mainView);
    m_ivAdvert->setObjectName(QStringLiteral("ivAdvert"));
    m_closeButton = new HoverButton(QRectF(kSize.width() - 34, 10, 24, 24), mainView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_lbCountDown = new Platform::AppKit::TextField(QRectF(kSize.width() - 90, kSize.height() - 60, 70, 50), mainView);
    m_lbCountDown->setObjectName(QStringLiteral("lbCountDown"));
    m_lbCountDown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    awakeFromNib();
    return mainView;
}

void AdvertViewController::awakeFromNib()
{
    DialogSupport::styleCloseButton(m_closeButton, m_normalColor, m_pressedColor, m_disableColor);
    m_closeButton->setAction([this](Platform::AppKit::Control*) { onCloseClick(); });

    // Without an advert there is no picture and no count-down, and the cross is left as it was
    // created.
    if (m_advert) {
        const Advert& ad = *m_advert;
        QImage picture;
        if (ad.identify == kBundledPicture) {
            if (!ad.adImagePath.isEmpty())
                picture = ExtendTool::getImage(ad.adImagePath);
        } else if (!ad.adImagePath.isEmpty()) {
            // A picture of the feed's cache, in our own folder.
            if (const auto data = Platform::OwnFolder::readFile(ad.adImagePath))
                picture = QImage::fromData(*data);
        }
        if (!picture.isNull())
            m_ivAdvert->setNormalImage(picture, picture, picture, picture);

        // The cross follows the advert once the panel has loaded.
        const bool closable = ad.closeWindow;
        // Runs later, when the panel may be gone: the button is held through a QPointer and the
        // flag by value.
        Platform::Dispatch::main([button = QPointer<HoverButton>(m_closeButton), closable] {
            if (button)
                button->setHidden(!closable);
        });

        // Zero or less starts no timer, and the panel stays until it is clicked or displaced.
        if (ad.countDown > 0) {
            m_remainTime = ad.countDown;
            m_closeTimer = new QTimer(this);
            m_closeTimer->setInterval(Platform::Dispatch::scaled(1000));
            connect(m_closeTimer, &QTimer::timeout, this, &AdvertViewController::updateTimer);
            m_closeTimer->start();
        }
    }
    m_ivAdvert->setAction([this](Platform::AppKit::Control*) { onOpenAdClick(); });

    m_lbCountDown->setTextColor(ExtendTool::colorWithRGBA(QStringLiteral("#47CFCAFF")));
    m_lbCountDown->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 36, false));
}

// Shows the value from before the decrement: a count-down of 3 shows 3, 2 and 1 on the first three
// ticks, and the fourth takes 0 and closes.
void AdvertViewController::updateTimer()
{
    const qint64 taken = m_remainTime--;
    const QPointer<AdvertViewController> self(this);
    if (taken <= 0) {
        stopTimer();
        Platform::Dispatch::main([self] {
            if (self)
                self->onCloseClick();
        });
        return;
    }
    Platform::Dispatch::main([self, taken] {
        if (self && self->m_lbCountDown)
            self->m_lbCountDown->setStringValue(QString::number(taken));
    });
}

void AdvertViewController::stopTimer()
{
    // Deleting the timer clears the QPointer, so a repeated call ends here.
    if (!m_closeTimer)
        return;
    m_closeTimer->stop();
    delete m_closeTimer.data();
}

void AdvertViewController::onCloseClick()
{
    stopTimer();
    // Without a host the panel is not shown: nothing waits to hear of it.
    if (!delegate() || m_closed)
        return;
    // Set before the host is called, so that a second close arriving meanwhile returns above and
    // signalLock runs once.
    m_closed = true;
    // The host may show another panel by now: only this one's own showing is closed.
    if (delegate() != &HUDView::shared() || HUDView::showedVC() == this)
        closeThroughDelegate();
    signalLock();
}

// Marks the panel closed before the base handles the rest; an onCloseClick still queued then
// returns early and neither closes a panel nor calls signalLock.
void AdvertViewController::panelDisplaced()
{
    stopTimer();
    m_closed = true;
    OverlayPanel::panelDisplaced();
}

// An advert without an address opens nothing, but the click still closes the panel.
void AdvertViewController::onOpenAdClick()
{
    if (m_advert && !m_advert->url.isEmpty())
        FeedLink::open(m_advert->url);
    onCloseClick();
}

} // namespace RovoRodozoz
