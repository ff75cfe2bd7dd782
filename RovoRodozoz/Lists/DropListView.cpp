/*
 * Draws a selector with a chevron that opens and closes its popover list. The constructors set
 * colours and flags through commonInit, then generateArrowArea builds two paths: a triangle used
 * for hits and placement, and the chevron that is painted. Both paths are kept in y-up
 * coordinates, so drawing maps them through flip() and hitsArrow turns the pointer's y over. The
 * mouse handlers keep the state that drawRect reads, and a press and release on the arrow toggle
 * the list.
 */
#include "RovoRodozoz/Lists/DropListView.h"

#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Marrowfield/BaseInfoEntity.h"
#include "Platform/AppKit/Popover.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace RovoRodozoz {

DropListView::DropListView(const QRectF& frame, QWidget* parent)
    : DropSelectorView(frame, parent)
{
    commonInit();
    generateArrowArea();
}

DropListView::DropListView(const Looks& looks, const QRectF& frame, QWidget* parent)
    : DropSelectorView(frame, parent)
{
    // The defaults must come first, as the looks and flags below overwrite part of them; the arrow
    // is built last because it depends on m_hasArrow.
    commonInit();
    setLooks(looks);
    setNomalArrowColor(looks.arrowNormal, looks.arrowEnter, looks.arrowDown);
    setNomalSplitLineColor(looks.splitLineNormal, looks.splitLineEnter, looks.splitLineDown);
    m_borderOptions = 15;
    m_hasArrow = true;
    m_hasSplitLine = true;
    generateArrowArea();
}

// Runs neither commonInit nor generateArrowArea, so the popover and the arrow are not set up here.
DropListView::DropListView(NoDefaults, const QRectF& frame, QWidget* parent)
    : DropSelectorView(frame, parent)
{
}

void DropListView::commonInit()
{
    const CommonColors& colors = CommonColors::shared();
    startLayout(20, true);
    m_backgrounds[0] = colors.buttonNormalColor();
    m_backgrounds[1] = colors.buttonHoverColor();
    m_backgrounds[2] = colors.buttonDownColor();
    for (QColor& border : m_borders)
        border = colors.borderColor();
    m_arrows[0] = colors.arrowNormalColor();
    m_arrows[1] = colors.arrowHoverColor();
    m_arrows[2] = colors.arrowDownColor();
    for (QColor& split : m_splits)
        split = QColor::fromRgbF(248 / 255.0f, 248 / 255.0f, 248 / 255.0f, 0.34f);
    m_radius = 4;
    m_hasCircleMask = false;
    // One text style serves every look, so by default the title does not change with the mouse.
    const TextAttributes text = selectorTextAttributes(14, colors.textNormalColor(), 9);
    for (OptionalTextAttributes& look : m_texts)
        look = text;
    m_hasArrow = true;
    m_hasSplitLine = false;
    makePopover();
    m_originalWidth = bounds().width();
    m_autoFitWidth = false;
    m_maxWidth = 160;
    m_defaultHeiht = 30;
}

void DropListView::setHasArrow(bool on)
{
    if (on == m_hasArrow)
        return;
    m_hasArrow = on;
    // Switching off empties both paths, which also makes hitsArrow false and the popover anchor
    // empty.
    generateArrowArea();
    update();
}

void DropListView::setNomalArrowColor(const QColor& normal, const QColor& enter, const QColor& down)
{
    m_arrows = { normal, enter, down };
    update();
}

void DropListView::setNomalSplitLineColor(const QColor& normal, const QColor& enter, const QColor& down)
{
    m_splits = { normal, enter, down };
    update();
}

void DropListView::generateArrowArea()
{
    if (!m_hasArrow) {
        m_arrowArea = QPainterPath();
        m_arrowPath = QPainterPath();
        return;
    }
    // Depends on the frame, m_margin and m_hasArrow, so it must run again when one of them
    // changes. For a 160 by 30 frame with a margin of 10, x0 is 136 and y0 is 11: the triangle is
    // (146, 11), (151, -1), (156, 11), and the chevron runs (145, 11), (151, 5), (157, 11). With y
    // upward its tip points down on screen.
    const double x0 = frame().width() - 10 - m_margin - 4;
    const double y0 = (frame().height() - 12) * 0.5 + 2;
    m_arrowArea = QPainterPath(QPointF(x0 + 10, y0));
    m_arrowArea.lineTo(x0 + 15, y0 - 12);
    m_arrowArea.lineTo(x0 + 20, y0);
    m_arrowArea.closeSubpath();
    const QRectF b = m_arrowArea.boundingRect();
    const double cx = b.x() + b.width() / 2, cy = b.y() + b.height();
    m_arrowPath = QPainterPath(QPointF(cx - 6, cy));
    m_arrowPath.lineTo(cx, cy - 6);
    m_arrowPath.lineTo(cx + 6, cy);
    update();
}

double DropListView::availableWidth(const QRectF& R, bool titleOnlyWithoutIcon) const
{
    if (!m_hasArrow)
        return R.width();
    // Content ends at the arrow's left edge, here called x. The 8 matches the offset of the split
    // line in drawRect: an edge at 146 leaves 138.
    const double x = m_arrowArea.isEmpty() ? 0 : m_arrowArea.boundingRect().x();
    return x - (m_hasSplitLine || titleOnlyWithoutIcon ? 8 : 0);
}

QRectF DropListView::popoverAnchor() const
{
    if (m_arrowArea.isEmpty())
        return QRectF();
    // Under the chevron, below the whole view: the list never covers the title the view shows.
    const QRectF arrow = flip().mapRect(m_arrowArea.boundingRect());
    return QRectF(arrow.left(), 0, arrow.width(), bounds().height());
}

void DropListView::showPick(const std::shared_ptr<BaseInfoEntity>& entry)
{
    // 2 shows the name only, 1 the icon only, and any other value both. The entry is dereferenced
    // unchecked, so it must not be null.
    if (m_showContent == 2) {
        setTitle(entry->name());
    } else if (m_showContent == 1) {
        setIcon(entry->icon());
    } else {
        setTitle(entry->name());
        setIcon(entry->icon());
    }
}

void DropListView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    Q_UNUSED(dirtyRect)
    // Drawn whole: a part of the view is not the same rectangle in both conventions.
    const QRectF R = bounds();
    const qint32 state = m_mouseStatus;
    const bool down = state == MouseStatus::Down;
    const bool over = state == MouseStatus::Entered || state == MouseStatus::Up;
    // A press on the arrow keeps the body in its hovered fill, so only the arrow looks pressed.
    const QColor fill = down ? (m_mouseInArrowArea ? m_backgrounds[1] : m_backgrounds[2])
        : over               ? m_backgrounds[1]
                             : m_backgrounds[0];
    fillBackground(painter, R, fill);
    strokeBorders(painter, R);
    if (m_hasArrow && !m_arrowArea.isEmpty()) {
        const QColor arrow = !m_mouseInArrowArea ? m_arrows[0] : down ? m_arrows[2] : over ? m_arrows[1] : m_arrows[0];
        // An invalid colour serves as a way to leave the arrow out; the split line below follows
        // the same rule.
        if (arrow.isValid()) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.strokePath(flip().map(m_arrowPath), QPen(arrow, 1));
            painter.restore();
        }
        if (m_hasSplitLine) {
            const QColor split = down ? m_splits[2] : over ? m_splits[1] : m_splits[0];
            // With the arrow's edge at 146 and a height of 30, the line stands at x 138 and runs
            // from y 4 to 26.
            const QRectF line(m_arrowArea.boundingRect().x() - 8, 4, 1, R.height() - 8);
            if (split.isValid())
                painter.fillRect(flip().mapRect(line), split);
        }
    }
    drawContent(painter, R);
}

bool DropListView::hitsArrow(const QPointF& point) const
{
    // In a view 30 high, a pointer 22 from the top becomes y 8, inside an arrow box from -1 to 11;
    // one 10 from the top becomes 20 and misses.
    if (m_arrowArea.isEmpty())
        return false;
    // The pointer in the view's y-up numbers.
    return m_arrowArea.boundingRect().contains(QPointF(point.x(), bounds().height() - point.y()));
}

void DropListView::mouseDown(QMouseEvent* event)
{
    if (!m_isEnabled)
        return;
    setMouseStatus(MouseStatus::Down);
    if (hitsArrow(event->position())) {
        m_mouseInArrowArea = true;
        m_mouseDownInArrowArea = true;
    } else {
        m_mouseInArrowArea = false;
    }
    update();
}

void DropListView::mouseUp(QMouseEvent* event)
{
    if (!m_isEnabled)
        return;
    setMouseStatus(MouseStatus::Up);
    if (hitsArrow(event->position())) {
        m_mouseInArrowArea = true;
        update();
        // Both press and release must be on the arrow. An open popover is closed instead of being
        // shown again.
        if (m_mouseDownInArrowArea) {
            if (m_popover && m_popover->isShown())
                closePopover();
            else
                dropdownList();
        }
    } else {
        m_mouseInArrowArea = false;
        update();
    }
    if (m_mouseDownInArrowArea) {
        // Cleared wherever the release lands, so an abandoned press cannot act on a later release.
        m_mouseDownInArrowArea = false;
        update();
    }
}

void DropListView::mouseMoved(QMouseEvent* event)
{
    if (!m_isEnabled)
        return;
    // Only the hover flag follows the pointer; the press flag stands, so dragging off the arrow
    // and back still counts as a click.
    m_mouseInArrowArea = hitsArrow(event->position());
    update();
}

void DropListView::mouseEntered(QEvent* event)
{
    if (!m_isEnabled)
        return;
    setMouseStatus(MouseStatus::Entered);
    auto* enter = dynamic_cast<QEnterEvent*>(event);
    // An event of another type carries no position and counts as off the arrow.
    m_mouseInArrowArea = enter && hitsArrow(enter->position());
    update();
}

void DropListView::mouseExited(QEvent*)
{
    if (!m_isEnabled)
        return;
    setMouseStatus(MouseStatus::Out);
    m_mouseInArrowArea = false;
    update();
}

} // namespace RovoRodozoz
