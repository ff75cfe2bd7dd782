/*
 * Picks an image and an opacity from the cell's state, the kind of view and the row's selection,
 * then paints the image centred in the frame. drawWithFrame first rules out empty cells and states
 * without an image, then asks lookIn for the pair to draw. The six images are shared state that
 * setIsCicleStyle replaces together, so an image set by hand lasts only if it is set after a
 * change of style.
 */
#include "RovoRodozoz/Lists/CheckBoxCell.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/OutlineView.h"
#include "Platform/CheckState.h"
#include "RovoRodozoz/Lists/CustomTableView.h"

#include <QPainter>

#include <typeinfo>

using Platform::CheckState;
using Platform::AppKit::ButtonCell;
using Platform::AppKit::TableView;

namespace RovoRodozoz {

CheckBoxCell::CheckBoxCell()
{
    // Forced once so a new cell loads the square images.
    m_isCicleStyle = true;
    setIsCicleStyle(false);
}

std::unique_ptr<ButtonCell> CheckBoxCell::copy() const { return std::make_unique<CheckBoxCell>(*this); }

void CheckBoxCell::awakeFromNib() { setImageScaling(ScaleProportionallyUpOrDown); }

void CheckBoxCell::setIsCicleStyle(bool circle)
{
    // The null test lets the same style load again when there is no check image, while images set
    // by hand survive a repeated call.
    if (circle == m_isCicleStyle && !m_checkImage.isNull())
        return;
    m_isCicleStyle = circle;
    if (circle) {
        // The mixed state looks like the on state.
        const QImage on = ExtendTool::getSVGImage(QStringLiteral("checked_circle"), QSizeF(20, 20));
        const QImage off = ExtendTool::getSVGImage(QStringLiteral("unchecked_circle"), QSizeF(20, 20));
        m_checkImage = m_checkHighlightImage = m_mixedImage = m_mixedHighlightImage = on;
        m_uncheckImage = m_uncheckHighlightImage = off;
        return;
    }
    m_checkImage = m_checkHighlightImage = ExtendTool::getSVGImage(QStringLiteral("checked_squre"), QSizeF(14, 14));
    m_uncheckImage = m_uncheckHighlightImage
        = ExtendTool::getSVGImage(QStringLiteral("unchecked_square"), QSizeF(14, 14));
    m_mixedImage = m_mixedHighlightImage = ExtendTool::getSVGImage(QStringLiteral("mixed_squre"), QSizeF(14, 14));
}

std::pair<QImage, double> CheckBoxCell::lookIn(QWidget* view, const QRectF& frame) const
{
    auto* table = qobject_cast<TableView*>(view);
    const bool outline = qobject_cast<Platform::AppKit::OutlineView*>(view) != nullptr;
    // Exactly this class: a subclass of the application's table draws as a plain table.
    const bool custom = view && typeid(*view) == typeid(CustomTableView);
    // The row is found from the middle of the frame, so the frame must be in the view's own
    // coordinates.
    const bool sel = table && table->isRowSelected(table->rowAtPoint(frame.center()));
    const bool focus = view && view->window() && view->window()->focusWidget() == view;
    switch (state()) {
    case 1:
        return { table && sel && focus ? m_checkHighlightImage : m_checkImage, m_imageAlphaValue };
    case -1:
        return { (custom || outline) && sel && focus ? m_mixedHighlightImage : m_mixedImage, m_imageAlphaValue };
    case 0:
        if (custom)
            return { sel && focus ? m_uncheckHighlightImage : m_uncheckImage, m_imageAlphaValue };
        // Selection alone picks the highlight here, without focus. The 0.4 replaces the cell's
        // alpha rather than scaling it: with an alpha of 0.8, a row with a value gets 0.8, and one
        // without a value, or with isStatue set, gets 0.4.
        if (outline)
            return { sel ? m_uncheckHighlightImage : m_uncheckImage,
                m_isStatue ? 0.4 : (m_isHaveValue ? m_imageAlphaValue : 0.4) };
        return { m_uncheckImage, m_imageAlphaValue };
    default:
        return { QImage(), 0 };
    }
}

void CheckBoxCell::drawWithFrame(QPainter& painter, const QRectF& f, QWidget* view)
{
    if (m_isEmpty)
        return;
    const QImage base = state() == int(CheckState::On) ? m_checkImage
        : state() == int(CheckState::Mixed)            ? m_mixedImage
                                                       : m_uncheckImage;
    if (state() < int(CheckState::Mixed) || state() > int(CheckState::On) || base.isNull())
        return;
    const auto [image, alpha] = lookIn(view, f);
    if (image.isNull())
        return;
    const QSizeF size = base.deviceIndependentSize();
    // The base image sets the size, so a highlight variant of another size is scaled to the same
    // box. A 14 by 14 image in a 40 by 20 frame at 0, 0 with no margin lands at x 13, y 4.
    const QRectF box(f.x() + m_marginX + (f.width() - size.width()) / 2, f.y() + 1 + (f.height() - size.height()) / 2,
        size.width(), size.height());
    painter.save();
    // Multiplying keeps a fade the painter already has: 0.5 with an alpha of 0.4 gives 0.2.
    painter.setOpacity(painter.opacity() * alpha);
    painter.drawImage(box, image);
    painter.restore();
}

} // namespace RovoRodozoz
