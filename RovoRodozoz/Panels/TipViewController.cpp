/*
 * Shows a one-button tip whose message names the product and the button in bold. showTipDialog
 * picks the button title and gives showAndWait a step that calls resetUI, which loads the view,
 * fills the placeholders, styles the text and lays out the button. The click answers 1. The button
 * is made in the constructor, the other widgets in loadView, so resetUI has to load the view
 * before it touches them.
 */
#include "RovoRodozoz/Panels/TipViewController.h"
#include "RovoRodozoz/Panels/DialogSupport.h"

#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/TipPanel.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/Localization.h"

#include <QLabel>
#include <QTextEdit>

namespace RovoRodozoz {

namespace {
constexpr QSize kSize(460, 300);
}

TipViewController::TipViewController(QObject* parent)
    : AnsweredPanel(parent)
{
    m_btnOne = new GradientButton();
    m_btnOne->setObjectName(QStringLiteral("btnOne"));
    m_btnOne->setAdjustY(2.0);
    m_btnOne->setAction([this](Platform::AppKit::Control*) { onOneClick(); });
}

TipViewController::~TipViewController()
{
    setDelegate(nullptr);
    // Once loaded, the button is a child of the view's button panel and is deleted along with the
    // view.
    if (!isViewLoaded())
        delete m_btnOne;
}

QWidget* TipViewController::loadView()
{
    auto* view = new BackgroundView(QRectF(QPointF(0, 0), QSizeF(kSize)));
    view->setBackgroundColor(Qt::white);
    view->setRadius(8);
    QLabel* icon = DialogSupport::makeIcon(view, QStringLiteral("AppFolder"), 64);
    icon->move((kSize.width() - 64) / 2, 20);
    m_lbTitle = DialogSupport::makeTitle(view, 32);
    // Fixed rows in a height of 300: the icon ends at 84, the title spans 88 to 132, the message
    // 138 to 218 and the buttons 226 to 286. A longer message scrolls inside its box instead of
    // moving the button.
    m_lbTitle->setGeometry(20, 88, kSize.width() - 40, 44);
    m_lbDescribe = new QTextEdit(view);
    m_lbDescribe->setReadOnly(true);
    m_lbDescribe->setFrameStyle(0);
    m_lbDescribe->setGeometry(30, 138, kSize.width() - 60, 80);
    m_buttonPanel = new QWidget(view);
    m_buttonPanel->setGeometry(0, 226, kSize.width(), 60);
    m_btnOne->setParent(m_buttonPanel);
    return view;
}

bool TipViewController::resetUI(const QStringList& titles, const QString& withTitle, const QString& withDescribe)
{
    view();
    const QString button = titles.isEmpty() ? Platform::localized(QStringLiteral("Button_Id1")) : titles.first();
    m_btnOne->setTitle(button);
    m_lbTitle->setText(withTitle);
    const QString product = Platform::localized(QStringLiteral("MainWindow_Product_Name"));
    QString text = withDescribe;
    // Placeholders are filled by position, product first and button second. "Open %@ and press %@"
    // takes both; a text with a single placeholder gets the product name, and a third one stays as
    // it is.
    for (const QString& value : { product, button }) {
        const qsizetype at = text.indexOf(QLatin1String("%@"));
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    const QColor colour(0x59, 0x61, 0x7B);
    AttributedText attributed = Helper::setSingleTextAttributedString(
        text, ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 16, false), colour);
    auto bold = [&attributed](const QString& part, const QColor& c) {
        // Only the first occurrence is styled, and an empty or absent part is skipped. The search
        // runs on the filled text, so the range counts from its start.
        const qsizetype at = part.isEmpty() ? -1 : attributed.text.indexOf(part);
        if (at < 0)
            return;
        QTextLayout::FormatRange range;
        range.start = int(at);
        range.length = int(part.size());
        range.format.setForeground(c);
        range.format.setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 16, true));
        attributed.formats.append(range);
    };
    bold(product, QColor(0x9B, 0x4B, 0xFD));
    bold(button, colour);
    setTextView(m_lbDescribe, attributed);
    m_lbDescribe->setAlignment(Qt::AlignCenter);
    DialogSupport::layoutButtons(m_buttonPanel, { m_btnOne });
    return true;
}

int32_t TipViewController::showTipDialog(const QString& title, const QString& withMessage, const QString&,
    const QString& withFirstButton, QWidget* withSuperView)
{
    // The list passed on always holds one title, so the localized fallback in resetUI serves only
    // direct callers.
    const QString button = withFirstButton.isEmpty() ? QStringLiteral("YES") : withFirstButton;
    return showAndWait(withSuperView, [&] { resetUI({ button }, title, withMessage); });
}

void TipViewController::onOneClick() { answer(1); }

} // namespace RovoRodozoz
