#include "RovoRodozoz/Panels/FullDiskAccessViewController.h"

#include "RovoRodozoz/Buttons/CustomButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Shell/SoftwareInfo.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/permission/Permissions.h"
#include "Corvath/util/GeneralUtilityActions.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"

#include <QLabel>
#include <QPointer>

namespace RovoRodozoz {

namespace {
constexpr QSize kSize(460, 300);
constexpr unsigned kFullDiskAccess = 4;

QLabel* leftLabel(QWidget* parent, double size, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), size, false));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}
} // namespace

FullDiskAccessViewController::FullDiskAccessViewController(QObject* parent)
    : OverlayPanel(parent)
{
    CommonColors& c = CommonColors::shared();
    m_normalColor = c.iconNormalColor();
    m_hoverColor = c.iconDownColor();
    m_pressedColor = c.iconHoverColor();
}

FullDiskAccessViewController::~FullDiskAccessViewController() { setDelegate(nullptr); }

QWidget* FullDiskAccessViewController::loadView()
{
    m_mainView = new BackgroundView(QRectF(QPointF(0, 0), QSizeF(kSize)));
    m_mainView->setBackgroundColor(Qt::white);
    m_mainView->setHasArcOptions(15);
    m_mainView->setRadius(6);

    m_closeButton = new HoverButton(QRectF(kSize.width() - 30, 12, 18, 18), m_mainView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    const QImage cross = ExtendTool::getSVGImage(QStringLiteral("closebutton"), m_closeButton->frame().size());
    m_closeButton->setNormalImage(ExtendTool::createTintedImageWithColor(cross, m_normalColor), cross,
        ExtendTool::createTintedImageWithColor(cross, m_pressedColor),
        ExtendTool::createTintedImageWithColor(cross, m_normalColor));
    m_closeButton->setNormalBorderColor(QColor(), QColor(), QColor(), QColor());
    m_closeButton->setBorderWidth(0);
    m_closeButton->setAction([this](Platform::AppKit::Control*) { onCloseClick(); });

    CommonColors& c = CommonColors::shared();
    m_lbTitle = leftLabel(m_mainView, 18, c.titleColor());
    m_lbTitle->setGeometry(30, 36, kSize.width() - 60, 30);
    m_lbTitle->setText(Platform::localized(QStringLiteral("Alert_Full_Disk_Access_Title")));
    m_lbDescribe = leftLabel(m_mainView, 14, c.subTitleColor());
    m_lbDescribe->setWordWrap(true);
    m_lbDescribe->setGeometry(30, 76, kSize.width() - 60, 130);
    m_lbDescribe->setText(Platform::localized(QStringLiteral("Alert_Full_Disk_Access_Describe"))
                              .replace(QLatin1String("%@"), SoftwareInfo::shared().productName));

    m_openGuide = new CustomButton(QRectF(kSize.width() / 2.0 - 170, 226, 160, 40), m_mainView);
    m_openGuide->setObjectName(QStringLiteral("openGuide"));
    m_openGuide->setTitle(Platform::localized(QStringLiteral("Button_Id23")));
    m_openGuide->setAction([this](Platform::AppKit::Control*) { onOpenGuide(); });
    m_btnAuthorizer = new CustomButton(QRectF(kSize.width() / 2.0 + 10, 226, 160, 40), m_mainView);
    m_btnAuthorizer->setObjectName(QStringLiteral("btnAuthorizer"));
    m_btnAuthorizer->setTitle(Platform::localized(QStringLiteral("Button_Id22")));
    m_btnAuthorizer->setAction([this](Platform::AppKit::Control*) { onAuthorizerClick(); });
    return m_mainView;
}

void FullDiskAccessViewController::onCloseClick() { closeThroughDelegate(); }

void FullDiskAccessViewController::onAuthorizerClick()
{
    // The answer may come on another thread, or after the panel is gone.
    QPointer<FullDiskAccessViewController> self(this);
    Permissions::shared().requestAuthorizationForPermissionType(kFullDiskAccess, [self](PermissionStatus status) {
        if (status != PermissionStatusAuthorized)
            return;
        Platform::Dispatch::main([self] {
            if (self)
                self->onCloseClick();
        });
    });
}

void FullDiskAccessViewController::onOpenGuide()
{
    GeneralUtilityActions::openURL(Platform::localized(QStringLiteral("Allow_Full_Disk_Access_URL")));
}

} // namespace RovoRodozoz
