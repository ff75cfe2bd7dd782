#include "RovoRodozoz/Panels/DialogViewController.h"
#include "RovoRodozoz/Panels/DialogSupport.h"

#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Platform/Localization.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace RovoRodozoz {

namespace {
constexpr QSize kDialogSize(440, 280);
}

DialogViewController::DialogViewController(QObject* parent)
    : AnsweredPanel(parent)
{
    m_btnFirst = new GrayGradientButton();
    m_btnSecond = new GradientButton();
    m_btnOne = new GradientButton();
    m_btnFirst->setObjectName(QStringLiteral("btnFirst"));
    m_btnSecond->setObjectName(QStringLiteral("btnSecond"));
    m_btnOne->setObjectName(QStringLiteral("btnOne"));
    for (GradientButton* b : { static_cast<GradientButton*>(m_btnFirst), m_btnSecond, m_btnOne })
        b->setAdjustY(2.0);
    m_btnFirst->setAction([this](Platform::AppKit::Control*) { onFirstClick(); });
    m_btnSecond->setAction([this](Platform::AppKit::Control*) { onSecondClick(); });
    m_btnOne->setAction([this](Platform::AppKit::Control*) { onOneClick(); });
    CommonColors& c = CommonColors::shared();
    m_normalColor = c.iconNormalColor();
    m_hoverColor = c.iconHoverColor();
    m_pressedColor = c.iconDownColor();
    m_disableColor = c.iconDisableColor();
}

DialogViewController::~DialogViewController()
{
    setDelegate(nullptr);
    // Buttons not in the view at the moment belong to nobody else.
    for (QWidget* b :
        { static_cast<QWidget*>(m_btnFirst), static_cast<QWidget*>(m_btnSecond), static_cast<QWidget*>(m_btnOne) })
        if (!b->parent())
            delete b;
}

QWidget* DialogViewController::loadView()
{
    auto* view = new BackgroundView(QRectF(QPointF(0, 0), QSizeF(kDialogSize)));
    view->setObjectName(QStringLiteral("DialogView"));
    view->setBackgroundColor(Qt::white);
    view->setRadius(8);
    m_closeButton = new HoverButton(QRectF(kDialogSize.width() - 30, 12, 18, 18), view);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    DialogSupport::styleCloseButton(m_closeButton);
    m_closeButton->setAction([this](Platform::AppKit::Control*) { onFirstClick(); });
    m_ivIcon = DialogSupport::makeIcon(view, QStringLiteral("dialog_logo"), 56);
    m_ivIcon->move((kDialogSize.width() - 56) / 2, 24);
    m_lbTitle = DialogSupport::makeTitle(view, 24);
    // The title's line is as tall as its font, descenders included; the message follows it.
    const int titleHeight = std::max(34, QFontMetrics(m_lbTitle->font()).height() + 4);
    m_lbTitle->setGeometry(30, 84, kDialogSize.width() - 60, titleHeight);
    m_lbDescribe = DialogSupport::makeDescribe(view);
    const int describeTop = 84 + titleHeight + 2;
    m_lbDescribe->setGeometry(40, describeTop, kDialogSize.width() - 80, 198 - describeTop);
    m_buttonPanel = new QWidget(view);
    m_buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    m_buttonPanel->setGeometry(0, 200, kDialogSize.width(), 60);
    return view;
}

bool DialogViewController::resetUI(
    qint64 kind, const QStringList& withButtonTitles, const QString& withTitle, const QString& withDescribe)
{
    view();
    // A title wider than its line ends in "…" and shows whole under the pointer.
    const QString shown = QFontMetrics(m_lbTitle->font()).elidedText(withTitle, Qt::ElideRight, m_lbTitle->width());
    m_lbTitle->setText(shown);
    m_lbTitle->setToolTip(shown == withTitle ? QString() : withTitle);
    DialogSupport::setDescribe(m_lbDescribe, withDescribe, kDialogSize.width() - 80, kDialogSize.width() - 60);
    if (kind == 1) {
        if (withButtonTitles.size() > 1) {
            m_btnFirst->setTitle(withButtonTitles.at(0));
            m_btnSecond->setTitle(withButtonTitles.at(1));
        } else {
            m_btnFirst->setTitle(Platform::localized(QStringLiteral("Button_Id2")));
            m_btnSecond->setTitle(Platform::localized(QStringLiteral("Button_Id1")));
        }
    } else {
        m_btnOne->setTitle(
            withButtonTitles.isEmpty() ? Platform::localized(QStringLiteral("Button_Id1")) : withButtonTitles.first());
    }
    layoutButton(kind == 1 ? 1 : 0);
    return true;
}

void DialogViewController::layoutButton(qint64 kind)
{
    for (QWidget* b :
        { static_cast<QWidget*>(m_btnFirst), static_cast<QWidget*>(m_btnSecond), static_cast<QWidget*>(m_btnOne) })
        b->hide();
    if (kind == 1)
        DialogSupport::layoutButtons(m_buttonPanel, { m_btnFirst, m_btnSecond });
    else
        DialogSupport::layoutButtons(m_buttonPanel, { m_btnOne });
}

int32_t DialogViewController::show(
    qint64 kind, const QStringList& titles, const QString& title, const QString& message, QWidget* superView)
{
    return showAndWait(superView, [&] { resetUI(kind, titles, title, message); });
}

int32_t DialogViewController::showConfirmDialog(const QString& title, const QString& withMessage, const QString&,
    const QString& withFirstButton, QWidget* withSuperView)
{
    const QString button = withFirstButton.isEmpty() ? QStringLiteral("YES") : withFirstButton;
    return show(0, { button }, title, withMessage, withSuperView);
}

int32_t DialogViewController::showChooseDialog(const QString& title, const QString& withMessage, const QString&,
    const QString& withFirstButton, const QString& withSecondButton, QWidget* withSuperView)
{
    const QStringList titles = withFirstButton.isEmpty() ? QStringList { QStringLiteral("NO"), QStringLiteral("YES") }
                                                         : QStringList { withFirstButton, withSecondButton };
    return show(1, titles, title, withMessage, withSuperView);
}

void DialogViewController::onFirstClick() { answer(0); }
void DialogViewController::onSecondClick() { answer(1); }
void DialogViewController::onOneClick() { answer(1); }

} // namespace RovoRodozoz
