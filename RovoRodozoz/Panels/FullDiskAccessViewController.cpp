/*
 * Builds and runs the panel that asks for full disk access. loadView lays out fixed-size content
 * with texts from the dialog table, and the two buttons either request the permission or open a
 * help page. Only the close cross and a granted permission close the panel, both through
 * onCloseClick; the guide button leaves it open.
 */
#include "RovoRodozoz/Panels/FullDiskAccessViewController.h"

#include "RovoRodozoz/Buttons/CustomButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Panels/DialogSupport.h"
#include "RovoRodozoz/Panels/DialogTexts.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/permission/Permissions.h"
#include "Corvath/util/GeneralUtilityActions.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"

#include <QFontMetricsF>
#include <QLabel>

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

namespace {
constexpr QSize kSize(460, 300);
constexpr unsigned kFullDiskAccess = 4;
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
    DialogSupport::styleCloseButton(m_closeButton, m_normalColor, m_pressedColor, m_normalColor);
    m_closeButton->setAction([this](Platform::AppKit::Control*) { onCloseClick(); });

    CommonColors& c = CommonColors::shared();
    // The title starts at 36 and is at least 30 high, so at that height it ends 10 points above
    // the message at 76.
    m_lbTitle = DialogSupport::makeLabel(m_mainView, 18, c.titleColor(), Qt::AlignLeft | Qt::AlignTop);
    // As tall as the face's line, descenders included.
    m_lbTitle->setGeometry(
        30, 36, kSize.width() - 60, std::max(30, int(std::ceil(QFontMetricsF(m_lbTitle->font()).height()))));
    const DialogText& texts = dialogText(Dialog::FullDiskAccess);
    m_lbTitle->setText(texts.titleText());
    m_lbDescribe = DialogSupport::makeLabel(m_mainView, 14, c.subTitleColor(), Qt::AlignLeft | Qt::AlignTop);
    m_lbDescribe->setWordWrap(true);
    m_lbDescribe->setGeometry(30, 76, kSize.width() - 60, 130);
    // The product name fills the placeholder in the localized message.
    m_lbDescribe->setText(texts.messageText({ SoftwareInfo::shared().productName }));

    // The view's middle is at 230, so this button spans 60 to 220 and the other 240 to 400: a gap
    // of 20 between them and 60 left free on each side.
    m_openGuide = new CustomButton(QRectF(kSize.width() / 2.0 - 170, 226, 160, 40), m_mainView);
    m_openGuide->setObjectName(QStringLiteral("openGuide"));
    // The table's cancelling text labels the guide button here, though clicking it cancels
    // nothing.
    m_openGuide->setTitle(texts.cancelText());
    m_openGuide->setAction([this](Platform::AppKit::Control*) { onOpenGuide(); });
    m_btnAuthorizer = new CustomButton(QRectF(kSize.width() / 2.0 + 10, 226, 160, 40), m_mainView);
    m_btnAuthorizer->setObjectName(QStringLiteral("btnAuthorizer"));
    m_btnAuthorizer->setTitle(texts.okText());
    m_btnAuthorizer->setAction([this](Platform::AppKit::Control*) { onAuthorizerClick(); });
    return m_mainView;
}

void FullDiskAccessViewController::onCloseClick() { closeThroughDelegate(); }

void FullDiskAccessViewController::onAuthorizerClick()
{
    // The answer may come on another thread, or after the panel is gone.
    QPointer<FullDiskAccessViewController> self(this);
    Permissions::shared().requestAuthorizationForPermissionType(kFullDiskAccess, [self](PermissionStatus status) {
        // Any other status leaves the panel open, so the user can try again or read the guide.
        if (status != PermissionStatusAuthorized)
            return;
        // The pointer is tested inside the block on the main thread, not before it is queued,
        // because the panel may be destroyed while the block waits its turn. The guarded pointer
        // is then null and nothing is called.
        Platform::Dispatch::main([self] {
            if (self)
                self->onCloseClick();
        });
    });
}

void FullDiskAccessViewController::onOpenGuide()
{
    // The address is itself a localized string, so each language can lead to its own page.
    GeneralUtilityActions::openURL(Platform::localized(QStringLiteral("Allow_Full_Disk_Access_URL")));
}

} // namespace RovoRodozoz
