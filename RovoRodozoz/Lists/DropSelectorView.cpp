/*
 * Draws a selector, sizes it to its title and handles the pick of an entry from a popover list. A
 * pick, from the list or from setSelectItem, goes through droplistItemChange, which asks the
 * delegate, moves the check mark, has the subclass show the entry and then reports the change. The
 * icon, margin and centring setters call setTitle again, because the fitted width is computed
 * there. Painting works in y-up numbers: placeContent chooses the rectangles and flip turns them
 * over for the painter. Until makePopover has run, opening and closing do nothing.
 */
#include "RovoRodozoz/Lists/DropSelectorView.h"

#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Marrowfield/BaseInfoEntity.h"
#include "Platform/AppKit/Popover.h"

#include <QFontMetricsF>

namespace RovoRodozoz {

using Platform::AppKit::Popover;

TextAttributes selectorTextAttributes(double fontSize, const QColor& color, double lineSpacing)
{
    TextAttributes a;
    a.font = ExtendTool::fontWithFontName(CenterTextFieldCell::FontName, fontSize, false);
    a.foregroundColor = color;
    a.backgroundColor = Qt::transparent;
    a.paragraphStyle.alignment = Qt::AlignHCenter;
    a.paragraphStyle.lineSpacing = lineSpacing;
    a.paragraphStyle.truncatesTail = true;
    return a;
}

// The starting width is kept as the original one: the view goes back to it when fitting is turned
// off, and setTitle reports it while fitting is off.
DropSelectorView::DropSelectorView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
    , m_originalWidth(frame.width())
    , m_mouseStatus(MouseStatus::Out)
{
    updateTrackingAreas();
}

DropSelectorView::~DropSelectorView()
{
    // The controller may have been given another delegate since, so the link is cut only while it
    // still points here. Left in place, it would lead to a destroyed view.
    if (m_popoverViewController && m_popoverViewController->delegate() == this)
        m_popoverViewController->setDelegate(nullptr);
}

void DropSelectorView::startLayout(double margin, bool contentCenter)
{
    // The fields are written directly, so no redraw or refit follows; a title set earlier keeps
    // its width until the next setTitle.
    m_margin = margin;
    m_contentCenter = contentCenter;
    m_isEnabled = true;
    m_showContent = 0;
    m_iconSize = QSizeF(20, 20);
    m_borderOptions = 0;
    m_arcOptions = 15;
}

void DropSelectorView::makePopover()
{
    m_popover = new Popover(this);
    m_popover->setBehavior(Popover::Behavior::SemiTransient);
    m_popover->setAnimates(true);
    // Going through the setter also makes this view the controller's delegate, which is how picks
    // arrive here.
    setPopoverViewController(new DropdownPopupViewController(this));
}

// One area over the bounds that follows the pointer at all times.
void DropSelectorView::setLooks(const SelectorLooks& looks)
{
    setNomalBackgroundColor(looks.normalBackground, looks.enterBackground, looks.downBackground);
    setTopBorderColor(looks.topBorder, looks.leftBorder, looks.bottomBorder, looks.rightBorder);
    setNomalTextAttributed(looks.textNormal, looks.textEnter, looks.textDown);
}

// Without mouse tracking Qt sends move events only while a button is held.
void DropSelectorView::updateTrackingAreas() { setMouseTracking(true); }

// Only the look changes here; opening the list is left to the subclass. A disabled selector
// ignores the pointer and keeps the state it had.
void DropSelectorView::mouseDown(QMouseEvent*)
{
    if (!m_isEnabled)
        return;
    setMouseStatus(MouseStatus::Down);
    update();
}

void DropSelectorView::mouseEntered(QEvent*)
{
    if (!m_isEnabled)
        return;
    setMouseStatus(MouseStatus::Entered);
    update();
}

void DropSelectorView::mouseExited(QEvent*)
{
    if (!m_isEnabled)
        return;
    setMouseStatus(MouseStatus::Out);
    update();
}

void DropSelectorView::setPopoverViewController(DropdownPopupViewController* controller)
{
    m_popoverViewController = controller;
    if (controller)
        controller->setDelegate(this);
}

void DropSelectorView::setIcon(const QImage& icon)
{
    // setTitle takes the same lock again below, which works only because the mutex is recursive.
    std::lock_guard lock(m_lock);
    // The cheap cache keys are compared first and the pixels only when the keys differ, so an
    // equal copy of the icon causes no refit.
    const bool changed = icon.cacheKey() != m_icon.cacheKey() && icon != m_icon;
    m_icon = icon;
    if (changed)
        setTitle(m_title);
    update();
}

void DropSelectorView::setIconSize(const QSizeF& size)
{
    std::lock_guard lock(m_lock);
    if (size == m_iconSize)
        return;
    m_iconSize = size;
    // The fitted width depends on the icon size, so the same title is set again to recompute it.
    setTitle(m_title);
}

void DropSelectorView::setMargin(double margin)
{
    std::lock_guard lock(m_lock);
    if (margin == m_margin)
        return;
    m_margin = margin;
    setTitle(m_title);
}

void DropSelectorView::setContentCenter(bool center)
{
    std::lock_guard lock(m_lock);
    if (center == m_contentCenter)
        return;
    m_contentCenter = center;
    setTitle(m_title);
}

void DropSelectorView::setIsEnabled(bool enabled) { setLook(m_isEnabled, enabled); }

void DropSelectorView::setNomalBackgroundColor(const QColor& normal, const QColor& enter, const QColor& down)
{
    m_backgrounds = { normal, enter, down };
    update();
}

void DropSelectorView::setNomalTextAttributed(
    const OptionalTextAttributes& normal, const OptionalTextAttributes& enter, const OptionalTextAttributes& down)
{
    // This only redraws; a fitted width keeps the old font's measure until the next setTitle.
    m_texts = { normal, enter, down };
    update();
}

void DropSelectorView::setTopBorderColor(
    const QColor& top, const QColor& left, const QColor& bottom, const QColor& right)
{
    m_borders = { top, left, bottom, right };
    update();
}

void DropSelectorView::setAutoFitWidth(bool on)
{
    // Only the step from on to off resizes, and the height stays: with an original width of 120, a
    // view fitted to 158 by 30 becomes 120 by 30.
    if (m_autoFitWidth && !on)
        setFrame(QRectF(frame().topLeft(), QSizeF(m_originalWidth, bounds().height())));
    m_autoFitWidth = on;
}

OptionalTextAttributes DropSelectorView::currentTextAttributes() const
{
    if (m_mouseStatus == MouseStatus::Down)
        return m_texts[2];
    // Up shares the hover look; the remaining states, Out among them, fall through to the normal
    // one.
    if (m_mouseStatus == MouseStatus::Entered || m_mouseStatus == MouseStatus::Up)
        return m_texts[1];
    return m_texts[0];
}

void DropSelectorView::setTitle(const QString& title)
{
    std::lock_guard lock(m_lock);
    // Without fitting the frame is left alone and only the reported size is set.
    if (!m_autoFitWidth) {
        m_frameWidth = m_originalWidth;
        m_frameHeight = m_defaultHeiht;
    } else {
        // The title is measured in the look of the present mouse state, so looks with different
        // fonts give different widths.
        const OptionalTextAttributes chosen = currentTextAttributes();
        const TextAttributes A = chosen ? *chosen : TextAttributes();
        // The padding of 20 goes only to a title that has text; an empty one takes no room and
        // also drops the gap of 8 beside the icon.
        const double T = title.isEmpty() ? 0 : A.sizeOfText(title).width() + 20;
        const double K = (m_contentCenter ? 2 * m_margin : m_margin) + chevronRoom();
        const double S = splitRoom();
        const double iw = m_iconSize.width();
        const bool hasIcon = !m_icon.isNull();
        // With a centred title 60 wide, margin 20, a chevron taking 10, no divider and an icon 20
        // wide, T is 80 and K is 50, so the width is 80 + 8 + 50 + 20 = 158. A title 70 wide gives
        // 168, which a cap of 160 cuts to 160. Icon-only mode without an icon gives 0.
        double w = 0;
        if (m_showContent == 1)
            w = hasIcon ? K + S + iw : 0;
        else if (m_showContent == 2)
            w = T + K + S;
        else
            w = hasIcon ? T + (T != 0 ? 8 : 0) + K + iw + S : T + K + S;
        if (m_maxWidth != -1 && w > m_maxWidth)
            w = m_maxWidth;
        const double h = bounds().height() < 0 ? m_defaultHeiht : bounds().height();
        setFrame(QRectF(frame().topLeft(), QSizeF(w, h)));
        m_frameWidth = w;
        // The reported height makes room for a taller icon, while the frame itself keeps h.
        m_frameHeight = m_showContent == 2 ? h : std::max(h, m_iconSize.height());
    }
    m_title = title;
    // A title wider than the view ends in "…"; the whole of it shows under the pointer.
    const OptionalTextAttributes shown = currentTextAttributes();
    // An empty title, a missing look or icon-only mode gives 0, which clears the tooltip.
    const double needed = title.isEmpty() || !shown || m_showContent == 1
        ? 0
        : shown->sizeOfText(title).width() + (m_contentCenter ? 2 * m_margin : m_margin) + chevronRoom() + splitRoom();
    setToolTip(needed > frame().width() ? title : QString());
    update();
}

std::shared_ptr<BaseInfoEntity> DropSelectorView::selectItem() const
{
    if (!m_popoverViewController)
        return nullptr;
    for (const std::shared_ptr<BaseInfoEntity>& entry : m_popoverViewController->dataSource())
        if (entry && entry->checkState() == CheckState::On)
            return entry;
    return nullptr;
}

void DropSelectorView::setSelectItem(const std::shared_ptr<BaseInfoEntity>& entry) { droplistItemChange(entry); }

void DropSelectorView::closePopover()
{
    if (m_popover && m_popover->isShown())
        m_popover->close();
}

void DropSelectorView::dropdownList()
{
    if (!m_popover)
        return;
    if (!m_popover->contentViewController())
        m_popover->setContentViewController(m_popoverViewController);
    Platform::AppKit::ViewController* content = m_popover->contentViewController();
    if (!content)
        return;
    // This is a first size from the view as it stands. popoverWillShow may replace it after a
    // refresh, so that call belongs between this line and the showing.
    m_popover->setContentSize(QSizeF(content->view()->size()));
    popoverWillShow();
    // Below the anchor: the popover's bottom edge in the system's numbers.
    m_popover->showRelativeToRect(popoverAnchor(), this, Popover::RectEdge::MaxY);
    // A press on the selector while the list is open only closes it.
    if (QWidget* frameView = m_popover->frameView())
        frameView->setAttribute(Qt::WA_NoMouseReplay);
}

void DropSelectorView::popoverWillShow()
{
    // A controller that does not answer Refresh keeps the size dropdownList gave the popover.
    if (!m_popoverViewController || !m_popoverViewController->answers(PopoverDelegate::Operation::Refresh))
        return;
    m_popoverViewController->refresh();
    if (m_popover)
        m_popover->setContentSize(m_popoverViewController->currentSize());
}

bool DropSelectorView::answers(PopoverDelegate::Operation operation) const
{
    // Refresh is not claimed here because it runs the other way, from this view to the controller.
    return operation == PopoverDelegate::Operation::DroplistItemAllowChange
        || operation == PopoverDelegate::Operation::DroplistItemChange;
}

bool DropSelectorView::droplistItemAllowChange(const std::shared_ptr<QObject>& entry)
{
    // With no delegate, or one that takes no part in the decision, the entry is allowed.
    if (!m_delegate || !m_delegate->answers(PopupDelegate::Operation::AllowChangeObject))
        return true;
    // An object that is not a BaseInfoEntity reaches the delegate as null.
    return m_delegate->droplistAllowChangeObject(this, std::dynamic_pointer_cast<BaseInfoEntity>(entry));
}

void DropSelectorView::droplistItemChange(const std::shared_ptr<QObject>& object)
{
    const auto entry = std::dynamic_pointer_cast<BaseInfoEntity>(object);
    // Null or an object of another type ends here, with the list still open and the marks
    // untouched.
    if (!entry)
        return;
    // The list closes before the delegate is asked, so a refused entry closes it too but leaves
    // the marks and the shown content as they were.
    closePopover();
    if (m_delegate && m_delegate->answers(PopupDelegate::Operation::AllowChangeObject)
        && !m_delegate->droplistAllowChangeObject(this, entry))
        return;
    // The one mark is on the entry shown, whether the list or the code picked it.
    if (m_popoverViewController)
        for (const std::shared_ptr<BaseInfoEntity>& other : m_popoverViewController->dataSource())
            if (other && other != entry)
                other->setCheckState(CheckState::Off);
    // The mark is set before the entry is shown and reported, so a delegate that reads the check
    // state sees the finished pick.
    entry->setCheckState(CheckState::On);
    showPick(entry);
    if (m_delegate && m_delegate->answers(PopupDelegate::Operation::ChangedObject))
        m_delegate->droplistChangedObject(this, entry);
}

QPainterPath DropSelectorView::generatePath(const QRectF& rect) const
{
    return BackgroundView::roundedPath(rect, m_radius, m_arcOptions);
}

std::optional<QPainterPath> DropSelectorView::generateBorderPath(const QRectF& rect, quint64 borderType) const
{
    return BackgroundView::sidePath(rect, m_radius, m_arcOptions, borderType);
}

// Maps y to the height minus y: in a view 30 high, 4 becomes 26. Applying it twice gives the first
// value back.
QTransform DropSelectorView::flip() const { return QTransform(1, 0, 0, -1, 0, bounds().height()); }

double DropSelectorView::lineHeightOf(const QString&, const TextAttributes& attributes) const
{
    return QFontMetricsF(attributes.font).height();
}

DropSelectorView::Placement DropSelectorView::placeContent(const QRectF& R) const
{
    Placement p;
    const bool chevron = layoutWithChevron();
    // These count the margins taken off the width: centred content loses one beside a chevron and
    // two without, left-aligned content none or one.
    const double kc = chevron ? 1 : 2;
    const double kn = chevron ? 0 : 1;
    const double m = m_margin;
    const double iw = m_iconSize.width(), ih = m_iconSize.height();
    const double H = bounds().height();
    const qint64 mode = m_showContent == 1 || m_showContent == 2 ? m_showContent : 0;
    const OptionalTextAttributes chosen = currentTextAttributes();
    const TextAttributes A = chosen ? *chosen : TextAttributes();
    if (mode == 1) {
        const double W = availableWidth(R, false);
        // With W 100, margin 20 and no chevron the limit is 60, so a centred icon 20 wide starts
        // at 40; one wider than 60 starts at the margin.
        const double x = !m_contentCenter ? 0 : (iw > W - m * kc ? m : (W - iw) / 2);
        p.icon = QRectF(x, (H - ih) / 2, iw, ih);
        return p;
    }
    const QString text = m_title.isNull() ? QStringLiteral("") : m_title;
    const QSizeF ts = A.sizeOfText(text);
    const double tw = ts.width(), th = ts.height();
    const double lh = lineHeightOf(text, A);
    // y grows upwards here, so the 4 lifts the text: a height of 30 and a line of 16 give 11
    // instead of 7.
    const double y = (R.height() - lh) / 2 + 4;
    if (mode == 2 || m_icon.isNull()) {
        const double W = availableWidth(R, mode == 0);
        double x = 0, w = 0;
        if (m_contentCenter) {
            // A title too wide keeps the left margin and is cut to the rest. Beside a chevron,
            // with W 100 and margin 20, a title of 90 gets x 20 and width 80, while one of 40 gets
            // x 30 and its full width.
            x = tw > W - m * kc ? m : (W - tw) / 2;
            w = tw > W - m * kc ? W - m * kc : tw;
        } else {
            w = tw > W - m * kn ? W - m * kn : tw;
        }
        p.text = QRectF(x, y, w, th);
        return p;
    }
    const double W = availableWidth(R, false);
    double ix = 0, w = 0;
    if (m_contentCenter) {
        // The 8 is the gap between icon and text. Beside a chevron, with W 100, margin 10 and an
        // icon of 20, the limit is 82: a title of 70 makes 90, so the icon starts at 10 and the
        // text is cut to 62, ending exactly at 100.
        const bool over = iw + tw > W - m * kc - 8;
        ix = over ? m : (W - iw - tw) / 2;
        w = over ? W - m * kc - iw - 8 : tw;
    } else {
        w = iw + tw > W - m * kn - 8 ? W - m * kn - iw - 8 : tw;
    }
    p.icon = QRectF(ix, (H - ih) / 2, iw, ih);
    p.text = QRectF(ix + iw + 8, y, w, th);
    return p;
}

void DropSelectorView::fillBackground(QPainter& painter, const QRectF& R, const QColor& fill) const
{
    // An invalid colour stands for no background.
    if (!fill.isValid())
        return;
    QPainterPath outline = flip().map(generatePath(R));
    outline.setFillRule(Qt::OddEvenFill);
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillPath(outline, fill);
    painter.restore();
}

void DropSelectorView::strokeBorders(QPainter& painter, const QRectF& R) const
{
    struct Side {
        quint64 bit;
        int color;
    };
    // Colours are stored top, left, bottom, right, but the bits run top, bottom, left, right, so
    // each side names both: bit 4 takes colour 1, the left one.
    static constexpr Side order[] = { { 1, 0 }, { 4, 1 }, { 2, 2 }, { 8, 3 } };
    for (const Side& side : order) {
        const QColor color = m_borders[side.color];
        if (!(m_borderOptions & side.bit) || !color.isValid())
            continue;
        const std::optional<QPainterPath> path = generateBorderPath(R, side.bit);
        if (!path)
            continue;
        QPainterPath line = flip().map(*path);
        // The closed copy of the line serves as the clip, so only the part of the 2-wide stroke
        // that falls inside it is painted.
        QPainterPath area = line;
        area.closeSubpath();
        area.setFillRule(Qt::OddEvenFill);
        painter.save();
        painter.setClipPath(area, Qt::IntersectClip);
        painter.strokePath(line, QPen(Qt::transparent, 2));
        painter.strokePath(line, QPen(color, 2));
        painter.restore();
    }
}

void DropSelectorView::strokeInsideWithinRect(QPainter& painter, const QRectF& yUpRect) const
{
    const QRectF Q = flip().mapRect(yUpRect);
    painter.save();
    if (m_hasCircleMask) {
        QPainterPath ellipse;
        ellipse.addEllipse(Q);
        painter.setClipPath(ellipse, Qt::IntersectClip);
    }
    if (Q.width() > 0 && Q.height() > 0)
        painter.setClipRect(Q, Qt::IntersectClip);
    // The image is stretched to fill Q, whatever its own proportions.
    if (!m_icon.isNull())
        painter.drawImage(Q, m_icon);
    painter.restore();
}

void DropSelectorView::drawContent(QPainter& painter, const QRectF& R) const
{
    const Placement p = placeContent(R);
    if (!p.icon.isEmpty())
        strokeInsideWithinRect(painter, p.icon);
    // Icon-only placement leaves the text rectangle null.
    if (p.text.isNull() || m_showContent == 1)
        return;
    const OptionalTextAttributes chosen = currentTextAttributes();
    const TextAttributes A = chosen ? *chosen : TextAttributes();
    const QRectF t = flip().mapRect(p.text);
    if (t.width() <= 0)
        return;
    // Text is drawn from its baseline, which lies one ascent below the top of the flipped
    // rectangle.
    const double ascent = QFontMetricsF(A.font).ascent();
    A.drawAtBaseline(painter, m_title, QPointF(t.left(), t.top() + ascent), t.width());
}

} // namespace RovoRodozoz
