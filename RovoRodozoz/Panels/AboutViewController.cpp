#include "RovoRodozoz/Panels/AboutViewController.h"
#include "RovoRodozoz/Panels/DialogSupport.h"

#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/Localization.h"

#include <QLabel>

namespace RovoRodozoz {

namespace {
constexpr QSize kSize(460, 320);
constexpr quint64 kAllCorners = 15;
// The content view starts 40 points below the panel's top, so only its lower corners lie on the
// panel's rounded ones.
constexpr quint64 kBottomCorners = 12;
const QColor kBackground = QColor::fromRgbF(240 / 255.0, 245 / 255.0, 247 / 255.0);

QString formatted(QString format, const QStringList& values)
{
    for (const QString& value : values) {
        const qsizetype at = format.indexOf(QLatin1String("%@"));
        // More values than marks: the remaining ones are dropped.
        if (at < 0)
            break;
        format.replace(at, 2, value);
    }
    return format;
}

// An address the table lacks comes back as the key itself, which is no web address.
void openLocalizedAddress(const char* key) { FeedLink::open(Platform::localized(QString::fromLatin1(key))); }
} // namespace

AboutViewController::AboutViewController(QObject* parent)
    : OverlayPanel(parent)
{
    CommonColors& c = CommonColors::shared();
    m_normalColor = c.iconNormalColor();
    m_hoverColor = c.iconDownColor();
    m_pressedColor = c.iconHoverColor();
}

AboutViewController::~AboutViewController() { setDelegate(nullptr); }

// The root view has no parent and passes to the caller; the other widgets hang below it and are
// deleted with it by Qt, so the member pointers hold only as long as that view lives.
QWidget* AboutViewController::loadView()
{
    m_mainView = new BackgroundView(QRectF(QPointF(0, 0), QSizeF(kSize)));
    m_mainView->setBackgroundColor(kBackground);
    m_mainView->setHasArcOptions(kAllCorners);
    m_mainView->setRadius(6);

    // Ends at y 30, inside the 40-point strip above the content view, which would otherwise cover
    // it as the later sibling.
    m_closeButton = new HoverButton(QRectF(kSize.width() - 30, 12, 18, 18), m_mainView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    DialogSupport::styleCloseButton(m_closeButton, m_normalColor, m_pressedColor, m_normalColor);
    m_closeButton->setAction([this](Platform::AppKit::Control*) { onCloseClick(); });

    m_contentView = new BackgroundView(QRectF(0, 40, kSize.width(), kSize.height() - 40), m_mainView);
    m_contentView->setBackgroundColor(kBackground);
    m_contentView->setHasArcOptions(kBottomCorners);
    m_contentView->setRadius(6);

    m_appIcon = DialogSupport::makeIcon(m_contentView, QStringLiteral("Icon"), 96);
    m_appIcon->move((kSize.width() - 96) / 2, 0);

    CommonColors& c = CommonColors::shared();
    const SoftwareInfo& info = SoftwareInfo::shared();
    m_softwareVersion = DialogSupport::makeLabel(m_contentView, 16, c.titleColor(), Qt::AlignCenter);
    m_softwareVersion->setGeometry(20, 110, kSize.width() - 40, 26);
    m_softwareVersion->setText(formatted(
        Platform::localized(QStringLiteral("MainWindow_Version")), { info.productVersion, info.publishDate }));
    m_softwareCopyright = DialogSupport::makeLabel(m_contentView, 14, c.subTitleColor(), Qt::AlignCenter);
    m_softwareCopyright->setGeometry(20, 140, kSize.width() - 40, 22);
    m_softwareCopyright->setText(Platform::localized(QStringLiteral("MainWindow_Copyright")));

    // Pointers to the button members let one loop both build the buttons and fill the fields that
    // the accessors return.
    const struct {
        HoverButton** button;
        const char* image;
        const char* name;
        void (AboutViewController::*action)();
    } links[] = {
        { &m_gotoWebHome, "home", "gotoWebHome", &AboutViewController::onGotoHome },
        { &m_gotoFacebook, "facebook", "gotoFacebook", &AboutViewController::onGotoFacebook },
        { &m_gotoThanksYou, "thank_you", "gotoThanksYou", &AboutViewController::gotoThanksYou },
    };
    constexpr int kLink = 32;
    constexpr int kGap = 28;
    // Centres the row: three buttons and two gaps take 96 + 56 = 152 of 460, so they start at 154,
    // 214 and 274 and leave 154 on the right.
    int x = (kSize.width() - 3 * kLink - 2 * kGap) / 2;
    for (const auto& link : links) {
        auto* button = new HoverButton(QRectF(x, 190, kLink, kLink), m_contentView);
        button->setObjectName(QString::fromLatin1(link.name));
        const QImage image = ExtendTool::getSVGImage(QString::fromLatin1(link.image), button->frame().size());
        button->setNormalImage(image, ExtendTool::createTintedImageWithColor(image, m_pressedColor), image, image);
        button->setNormalBorderColor(QColor(), QColor(), QColor(), QColor());
        button->setBorderWidth(0);
        // Copied out because the click comes after the table, a local of this call, is gone.
        const auto action = link.action;
        button->setAction([this, action](Platform::AppKit::Control*) { (this->*action)(); });
        *link.button = button;
        x += kLink + kGap;
    }
    return m_mainView;
}

void AboutViewController::onCloseClick() { closeThroughDelegate(); }

void AboutViewController::onGotoHome() { openLocalizedAddress("Home_URL"); }

void AboutViewController::onGotoFacebook() { openLocalizedAddress("Facebook_URL"); }

void AboutViewController::gotoThanksYou() { openLocalizedAddress("ThankYou_URL"); }

} // namespace RovoRodozoz
