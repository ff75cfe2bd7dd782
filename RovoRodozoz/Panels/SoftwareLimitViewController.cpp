/*
 * Builds a two-button dialog, fills it with the caller's texts and returns the button chosen. The
 * buttons exist from construction, while the labels and button panel appear only when loadView
 * runs. showLimitDialog hands showAndWait a step that calls resetWithButtonTitles, which loads the
 * view if needed and lays it out. A click then goes through answer, which passes the value to the
 * base class and afterwards runs the close callback.
 */
#include "RovoRodozoz/Panels/SoftwareLimitViewController.h"
#include "RovoRodozoz/Panels/DialogSupport.h"

#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

#include "Platform/Localization.h"

#include <QLabel>

namespace RovoRodozoz {

namespace {
constexpr QSize kSize(460, 280);
}

SoftwareLimitViewController::SoftwareLimitViewController(CloseCallback closeSoftware, QObject* parent)
    : AnsweredPanel(parent)
    , m_closeSoftware(std::move(closeSoftware))
{
    // Made without a parent, so this object owns them until loadView moves them into the button
    // panel; from then on they go with the view.
    m_btnFirst = new GrayGradientButton();
    m_btnSecond = new GradientButton();
    m_btnFirst->setObjectName(QStringLiteral("btnFirst"));
    m_btnSecond->setObjectName(QStringLiteral("btnSecond"));
    m_btnFirst->setAction([this](Platform::AppKit::Control*) { onFirstClick(); });
    m_btnSecond->setAction([this](Platform::AppKit::Control*) { onSecondClick(); });
}

SoftwareLimitViewController::~SoftwareLimitViewController()
{
    setDelegate(nullptr);
    if (!isViewLoaded()) {
        delete m_btnFirst;
        delete m_btnSecond;
    }
}

QWidget* SoftwareLimitViewController::loadView()
{
    auto* view = new BackgroundView(QRectF(QPointF(0, 0), QSizeF(kSize)));
    view->setObjectName(QStringLiteral("SoftwareLimitView"));
    view->setBackgroundColor(Qt::white);
    view->setRadius(8);
    QLabel* icon = DialogSupport::makeIcon(view, QStringLiteral("dialog_logo"), 56);
    // Centres the icon: (460 - 56) / 2 puts its left edge at 202, and its bottom at 80 stays 8
    // above the title.
    icon->move((kSize.width() - 56) / 2, 24);
    m_lbTitle = DialogSupport::makeTitle(view, 24);
    m_lbDescribe = DialogSupport::makeDescribe(view);
    m_buttonPanel = new QWidget(view);
    m_btnFirst->setParent(m_buttonPanel);
    m_btnSecond->setParent(m_buttonPanel);
    return view;
}

bool SoftwareLimitViewController::resetWithButtonTitles(
    const QStringList& titles, const QString& withTitle, const QString& withDescribe)
{
    QWidget* v = view();
    // Short texts leave the buttons 200 points down; longer ones wrap and the dialog grows.
    DialogSupport::Column column;
    column.titleTop = 88;
    column.titleGap = 4;
    column.messageMinHeight = 70;
    column.panelGap = 4;
    // Back to the base size first, so a dialog that grew for a long message does not keep that
    // height for a short one.
    v->resize(kSize);
    DialogSupport::stackTexts(v, m_lbTitle, withTitle, m_lbDescribe, withDescribe, m_buttonPanel, column);
    // Both titles come from the list or neither does: a list with one entry falls back to the two
    // localized texts, and entries past the second are ignored.
    if (titles.size() > 1) {
        m_btnFirst->setTitle(titles.at(0));
        m_btnSecond->setTitle(titles.at(1));
    } else {
        m_btnFirst->setTitle(Platform::localized(QStringLiteral("Button_Id2")));
        m_btnSecond->setTitle(Platform::localized(QStringLiteral("Button_Id1")));
    }
    DialogSupport::layoutButtons(m_buttonPanel, { m_btnFirst, m_btnSecond });
    return true;
}

int32_t SoftwareLimitViewController::showLimitDialog(const QString& title, const QString& withMessage, const QString&,
    const QString& withFirstButton, const QString& withSecondButton, QWidget* withSuperView)
{
    // Only the first title is tested. If it is empty, a given second title is dropped too; if it
    // is set, an empty second title leaves the right button blank.
    const QStringList titles = withFirstButton.isEmpty() ? QStringList { QStringLiteral("NO"), QStringLiteral("YES") }
                                                         : QStringList { withFirstButton, withSecondButton };
    return showAndWait(withSuperView, [&] { resetWithButtonTitles(titles, title, withMessage); });
}

void SoftwareLimitViewController::answer(int32_t value)
{
    // The callback is read after the base call, so the panel must still exist when that returns.
    AnsweredPanel::answer(value);
    if (m_closeSoftware)
        m_closeSoftware(1);
}

void SoftwareLimitViewController::onFirstClick() { answer(0); }
void SoftwareLimitViewController::onSecondClick() { answer(1); }

} // namespace RovoRodozoz
