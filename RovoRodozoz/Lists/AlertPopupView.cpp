/*
 * Shows a timed status over a host widget and takes it down again, using one shared pop-up made on
 * demand. show() stores the host and text, then either refreshes a pop-up already on display or
 * starts a one-second timer and fades the panel in; tick() counts and ends in dismiss(). Showing
 * goes through beginShowView(), which covers the host, raises the activity count and adds the
 * mask. Hiding ends in finishHideView(), reached after the fade-out or directly from leaveHost().
 * The layout mutex has to be recursive, because the resize handler holds it while beginShowView()
 * takes it again.
 */
#include "RovoRodozoz/Lists/AlertPopupView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Palette/CountDownCircleView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace RovoRodozoz {

using namespace Platform::AppKit;

namespace {
// Turns null by itself when the widget is deleted, for instance along with a parent, which is the
// condition shared() tests.
QPointer<AlertPopupView> g_popup;
}

AlertPopupView& AlertPopupView::shared()
{
    // The pop-up lives inside its host view while shown; when that view goes, a new one is made.
    if (!g_popup)
        g_popup = new AlertPopupView();
    return *g_popup;
}

AlertPopupView::AlertPopupView() { initializePopup(); }

AlertPopupView::~AlertPopupView() { stopTimer(); }

void AlertPopupView::initializePopup()
{
    setAutoresizingMask(63);
    m_mainHUD = new BackgroundView(QRectF(), this);
    m_mainHUD->setAutoresizingMask(45);
    m_backgroundMask = new MaskView();
    // m_indicatorSize already holds 40 by 40 from its member initializer, so it can be read here
    // before the assignment below.
    m_countDown = new CountDownCircleView(QRectF(QPointF(), m_indicatorSize));
    m_label = new TextField(QRectF());
    m_mainHUD->addSubview(m_label);
    m_mainHUD->addSubview(m_countDown);
    m_isResizing = false;
    m_backgroundAlpha = 0.4;
    m_actionsEnabled = false;
    m_pOffset = QPointF(0, 0);
    m_pAlpha = 0.9;
    m_pPadding = 10;
    m_indicatorSize = QSizeF(40, 40);
    m_indicatorOffset = QPointF(0, 0);
    m_countDown->setBorderWidth(1);
    m_countDown->setCachedTextSize(26);
    m_label->setBezeled(false);
    m_label->setDrawsBackground(false);
    m_label->setEditable(false);
    m_label->setSelectable(false);
    m_label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, true));
    m_label->setTextColor(QColor::fromRgbF(1, 1, 1, 0.85f));
    setHidden(true);
}

void AlertPopupView::showStatus(const QString& text, QWidget* fromView, qint64 keepSeconds)
{
    shared().show(text, fromView, keepSeconds);
}

void AlertPopupView::setBackgroundAlpha(double alpha, bool disableActions)
{
    shared().applyBackgroundAlpha(alpha, disableActions);
}

void AlertPopupView::dismiss()
{
    // Tests the pointer instead of calling shared(), so a dismissal before the first showing does
    // not create a pop-up.
    if (g_popup)
        g_popup->dismissShowing();
}

CountDownCircleView* AlertPopupView::countDown() { return shared().m_countDown; }

void AlertPopupView::show(const QString& text, QWidget* fromView, qint64 keepSeconds)
{
    // Dropped first, so the end of an earlier host cannot take down a pop-up that has since moved
    // to another one.
    disconnect(m_hostGone);
    // A widget is told it goes before its children are deleted, so the one shared pop-up
    // steps out in time.
    if (fromView)
        m_hostGone = connect(fromView, &QObject::destroyed, this, &AlertPopupView::leaveHost);
    m_parentView = fromView;
    m_label->setStringValue(text);
    // On this path the running timer and its count go on unchanged: only the text and host are
    // replaced, and keepSeconds is not used.
    if (m_displaying) {
        replaceViewQuick();
        return;
    }
    m_toSetSeconds = 0;
    stopTimer();
    m_countDown->setMaxSeconds(keepSeconds);
    m_countDown->setSecondsDigit(keepSeconds);
    m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(Platform::Dispatch::scaled(1000));
    connect(m_tickTimer, &QTimer::timeout, this, &AlertPopupView::tick);
    m_tickTimer->start();
    showViewAnimated();
}

// Runs while the host is being destroyed, so it skips the fade-out and finishes hiding directly,
// with the activity count set back to zero.
void AlertPopupView::leaveHost()
{
    disconnect(m_hostGone);
    stopTimer();
    m_activityCount = 0;
    finishHideView();
}

void AlertPopupView::stopTimer()
{
    if (!m_tickTimer)
        return;
    m_tickTimer->stop();
    // tick() gets here from the timer's own timeout signal, so the timer must outlive this call; a
    // direct delete would destroy the sender while it is still emitting.
    m_tickTimer->deleteLater();
    m_tickTimer = nullptr;
}

// The count starts at 0 and is raised after each digit is written. With a maximum of 3 the first
// four ticks write 3, 2, 1 and 0 and leave the count at 4, the first value past the maximum, which
// stops the timer and dismisses the pop-up.
void AlertPopupView::tick()
{
    if (m_countDown) {
        QPointer<AlertPopupView> self(this);
        Platform::Dispatch::main([self] {
            if (!self)
                return;
            self->m_countDown->setSecondsDigit(self->m_countDown->maxSeconds() - self->m_toSetSeconds);
            ++self->m_toSetSeconds;
        });
    }
    if (m_countDown && m_toSetSeconds > m_countDown->maxSeconds()) {
        stopTimer();
        dismiss();
    }
}

double AlertPopupView::heightForString(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    // The height of 1e6 is in effect no limit, so only the width constrains the text and the
    // result is the full wrapped height.
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

void AlertPopupView::setBackground()
{
    QColor panel = QColor::fromRgbF(0.05f, 0.05f, 0.05f);
    panel.setAlphaF(float(m_pAlpha));
    m_mainHUD->setBackgroundColor(panel);
    m_mainHUD->setRadius(15);
    setRadius(4);
    if (m_parentView)
        setFrame(QRectF(m_parentView->rect()));
    setNeedsDisplay();
}

void AlertPopupView::drawRect(QPainter& painter, const QRectF&)
{
    // The backdrop dims the host's own drawing, which stays visible below it.
    QPainterPath path;
    path.addRoundedRect(bounds(), radius(), radius());
    // The clamp keeps the alpha within QColor's range of 0 to 255 whatever the member holds; 0.4
    // gives 102.
    painter.fillPath(path, QColor(0, 0, 0, qRound(255 * std::clamp(m_backgroundAlpha, 0.0, 1.0))));
}

// Sizes the panel from its content. With padding 10 and a 40-point circle, an empty text gives a
// label 40 wide and 0 high, the circle at (10, 10) and a panel of 60 by 60. A label of 100 by 24
// puts the circle at (40, 37.3) in a panel of 120 by 90.7. Label height is capped at 180 - 40 - 15
// = 125, which keeps the panel just under 200 high.
void AlertPopupView::updateLayout()
{
    setBackground();
    const double p = m_pPadding;
    const double widest = 250 - 2 * p;
    const double highest = 200 - 2 * p;
    const QString text = m_label->stringValue();
    const QFont font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, true);
    TextAttributes a;
    a.font = font;
    const double natural = a.sizeOfText(text).width() + 5;
    const double textHeight = text.isEmpty() ? 0 : heightForString(text, font, widest) + 8;
    const QSizeF circle = m_indicatorSize;
    const double labelWidth = std::min(widest, std::max(natural, circle.width()));
    const double labelHeight = std::min(highest - circle.height() - 1.5 * p, textHeight);
    // Laid out in the panel's upward numbers: the label at the bottom, the circle above it.
    const double labelY = labelHeight == 0 ? 0 : p;
    const double circleX = (2 * p + labelWidth) / 2 - circle.width() / 2;
    const double circleY = labelY + labelHeight + (labelHeight != 0 ? p / 3 : p);
    m_pSize = QSizeF(labelWidth + 2 * p, circleY + circle.height() + p + (labelHeight != 0 ? p / 3 : 0));
    m_mainHUD->setFrame(QRectF(m_mainHUD->frame().topLeft(), m_pSize));
    m_label->setSystemFrame(QRectF(p, labelY, labelWidth, labelHeight));
    m_countDown->setSystemFrame(QRectF(QPointF(circleX, circleY), circle));
    m_mainHUD->setNeedsDisplay();
}

void AlertPopupView::beginShowView()
{
    std::lock_guard<std::recursive_mutex> lock(m_layoutMutex);
    // Leaves m_displaying and the activity count untouched, so a call without a host does not
    // count as a showing.
    if (!m_parentView)
        return;
    coverParent();
    m_displaying = true;
    ++m_activityCount;
    // During a live resize the mask is left out; viewDidEndLiveResize() adds it afterwards.
    if (!m_isResizing)
        addMask();
    m_label->setAlphaValue(1);
}

void AlertPopupView::replaceViewQuick()
{
    beginShowView();
    // The completion of a running fade-out checks this alpha, and takes the pop-up down only if it
    // finds 0.
    m_mainHUD->setAlphaValue(m_pAlpha);
}

void AlertPopupView::showViewAnimated()
{
    beginShowView();
    if (!m_parentView)
        return;
    // Transparent and at the 0.75 frame before the group starts, so that the animation has a state
    // to grow and fade in from.
    m_mainHUD->setAlphaValue(0);
    m_mainHUD->setFrame(getCenterWithInRect(QRectF(m_parentView->rect()), 0.75));
    m_animatingShow = true;
    const QRectF full = getCenterWithInRect(QRectF(m_parentView->rect()), 1.0);
    QPointer<AlertPopupView> self(this);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& context) {
            context.setDuration(0.15);
            AnimationContext::animateFrame(m_mainHUD, full);
            AnimationContext::animateAlpha(m_mainHUD, m_pAlpha);
        },
        [self] {
            if (self)
                self->m_animatingShow = false;
        });
    setNeedsDisplay();
}

void AlertPopupView::hideViewAnimated()
{
    m_animatingDismiss = true;
    m_animatingShow = true;
    // With the host gone there is no rectangle to shrink towards, so the panel keeps its frame and
    // only fades.
    const QRectF small = m_parentView ? getCenterWithInRect(QRectF(m_parentView->rect()), 0.75) : m_mainHUD->frame();
    m_label->setAlphaValue(0);
    QPointer<AlertPopupView> self(this);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& context) {
            context.setDuration(0.15);
            AnimationContext::animateFrame(m_mainHUD, small);
            AnimationContext::animateAlpha(m_mainHUD, 0);
        },
        [self] {
            if (!self)
                return;
            self->m_animatingShow = false;
            // A showing started meanwhile keeps the panel.
            if (self->m_mainHUD->alphaValue() == 0)
                self->finishHideView();
        });
    setNeedsDisplay();
}

void AlertPopupView::attachMask()
{
    // Taken out first, so that the mask goes in again on top of the host's views.
    m_backgroundMask->setParent(nullptr);
    m_backgroundMask->setParent(m_parentView);
}

void AlertPopupView::viewWillStartLiveResize() { m_isResizing = true; }

void AlertPopupView::viewDidEndLiveResize()
{
    m_isResizing = false;
    if (m_parentView)
        addMask();
}

bool AlertPopupView::eventFilter(QObject* watched, QEvent* event)
{
    // Re-centred once the host's own resize, which moves its subviews, is over.
    if (watched == m_observed && event->type() == QEvent::Resize && m_displaying) {
        QPointer<AlertPopupView> self(this);
        Platform::Dispatch::main([self] {
            // Checked again because the pop-up may have been deleted or hidden between the resize
            // event and this block.
            if (!self || !self->m_displaying)
                return;
            std::lock_guard<std::recursive_mutex> lock(self->m_layoutMutex);
            self->replaceViewQuick();
        });
    }
    return BackgroundView::eventFilter(watched, event);
}

} // namespace RovoRodozoz
