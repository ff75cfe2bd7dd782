/*
 * Runs a question dialog from building its view to returning its answer. The two show functions
 * choose the button titles and pass them to show(), which notes the size of the view underneath
 * and waits in showAndWait with a callback to resetUI. That callback fits the texts, widening the
 * dialog if needed, then sets the titles and lets layoutButton put one or two buttons in the
 * panel. The click handlers end in answer(), whose number the show functions return. The three
 * buttons live as long as the controller and move in and out of the panel.
 */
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
// A dialog too tall for the view it is shown over widens in these steps, up to the widest.
constexpr int kWidenStep = 40;
constexpr int kWidest = 600;
constexpr int kRoomMargin = 20;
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
    // The casts give the braced list a single element type; the loop could not deduce one from two
    // different pointer types.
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
    // The delegate is cleared first, before any button is deleted.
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
    // This place and the icon's hold only for the starting width; resetUI sets both again once the
    // final width is known.
    m_closeButton = new HoverButton(QRectF(kDialogSize.width() - 30, 12, 18, 18), view);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    DialogSupport::styleCloseButton(m_closeButton);
    // The cross shares the left button's handler, so closing answers 0 even in a one-button
    // dialog, where the button itself answers 1.
    m_closeButton->setAction([this](Platform::AppKit::Control*) { onFirstClick(); });
    m_ivIcon = DialogSupport::makeIcon(view, QStringLiteral("dialog_logo"), 56);
    m_ivIcon->move((kDialogSize.width() - 56) / 2, 24);
    m_lbTitle = DialogSupport::makeTitle(view, 24);
    m_lbDescribe = DialogSupport::makeDescribe(view);
    m_buttonPanel = new QWidget(view);
    m_buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    return view;
}

// Kind 1 gives two buttons, any other value one. The labels are null until loadView has run, so
// view() is called before they are used.
bool DialogViewController::resetUI(
    qint64 kind, const QStringList& withButtonTitles, const QString& withTitle, const QString& withDescribe)
{
    QWidget* v = view();
    // The title's line is as tall as its font, descenders included; the message follows it and
    // the buttons follow the message, 200 points down when both are short. Longer texts wrap,
    // and the dialog grows to hold them.
    DialogSupport::Column column;
    column.titleMinHeight = std::max(34, QFontMetrics(m_lbTitle->font()).height() + 4);
    // With a 34 high title the message gets 198 - (84 + 34 + 2) = 78; a 40 high title leaves it
    // 72. Either way the panel starts at 200, after the gap of 2.
    column.messageMinHeight = 198 - (column.titleTop + column.titleMinHeight + column.titleGap);
    for (int width = kDialogSize.width();; width += kWidenStep) {
        // The height goes back to 280 on each pass, because stackTexts never makes the view lower
        // than it already is; a narrower pass that grew tall would otherwise keep its height.
        v->resize(width, kDialogSize.height());
        DialogSupport::stackTexts(v, m_lbTitle, withTitle, m_lbDescribe, withDescribe, m_buttonPanel, column);
        // A list (a message of several lines) keeps one item a line when a wider dialog holds it.
        const qsizetype items = withDescribe.count(QChar::LineSeparator) + 1;
        // The limit is half a line above one line per item: four items must stay under 4.5 line
        // spacings, so a single wrapped item fails the test. A message without separators always
        // passes.
        const bool oneItemALine = items == 1
            || m_lbDescribe->heightForWidth(m_lbDescribe->width())
                < QFontMetrics(m_lbDescribe->font()).lineSpacing() * (2 * items + 1) / 2;
        const bool fits = (m_room.isEmpty() || v->height() <= m_room.height() - 2 * kRoomMargin) && oneItemALine;
        // Over a view 560 wide the limit is 520, so the widths tried are 440, 480 and 520, and the
        // last one stands even if the texts still do not fit. With no view underneath, the invalid
        // size makes the limit negative and the loop ends after the first pass.
        if (fits || width + kWidenStep > std::min(kWidest, m_room.width() - 2 * kRoomMargin))
            break;
    }
    m_closeButton->setFrame(QRectF(v->width() - 30, 12, 18, 18));
    m_ivIcon->move((v->width() - 56) / 2, 24);
    if (kind == 1) {
        // Fewer than two titles are not used in part: both buttons then take the localized
        // defaults.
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
    // All three are hidden first, so that a button from an earlier question of the other kind does
    // not stay visible.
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
    // Must be set before the wait starts, since resetUI reads it from inside the callback. The
    // callback may capture by reference because this call stays on the stack until the answer is
    // in.
    m_room = superView ? superView->size() : QSize();
    const int32_t answer = showAndWait(superView, [&] { resetUI(kind, titles, title, message); });
    m_room = QSize();
    return answer;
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
    // The first title alone decides: if it is empty, both defaults are used, even when a second
    // title was given.
    const QStringList titles = withFirstButton.isEmpty() ? QStringList { QStringLiteral("NO"), QStringLiteral("YES") }
                                                         : QStringList { withFirstButton, withSecondButton };
    return show(1, titles, title, withMessage, withSuperView);
}

void DialogViewController::onFirstClick() { answer(0); }
void DialogViewController::onSecondClick() { answer(1); }
void DialogViewController::onOneClick() { answer(1); }

} // namespace RovoRodozoz
