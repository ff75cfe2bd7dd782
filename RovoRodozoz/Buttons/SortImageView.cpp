/*
 * Keeps two sets of images, one per sort direction, and copies the set for the current direction
 * into the base view whenever the direction or the images change.
 */
#include "RovoRodozoz/Buttons/SortImageView.h"

#include "RovoRodozoz/Buttons/MouseStatus.h"

#include <QMouseEvent>

namespace RovoRodozoz {

SortImageView::SortImageView(const QRectF& frame, QWidget* parent)
    : ClickImageView(frame, parent)
{
    // m_ascending starts out false, so this call gets past the equality check and runs the whole
    // change, with image sets that are still empty.
    setAscending(true);
}

void SortImageView::useCurrentSet()
{
    const ImageSet& set = current();
    setNormalImage(set.normal);
    setHoveredImage(set.hovered);
    setPressedImage(set.pressed);
    setDisableImage(set.disable);
}

void SortImageView::setImages(const ImageSet& ascending, const ImageSet& descending)
{
    m_asc = ascending;
    m_desc = descending;
    useCurrentSet();
    setImage(isSelected() ? current().pressed : current().normal);
}

void SortImageView::setAscending(bool ascending)
{
    if (ascending == m_ascending)
        return;
    m_ascending = ascending;
    useCurrentSet();
    setImage(current().pressed);
    sendAction();
}

void SortImageView::mouseUp(QMouseEvent* event)
{
    // Only a release on the selected view differs: it turns the direction round.
    if (!enable() || !isSelected() || !bounds().contains(event->position()) || !isEnabled()) {
        ClickImageView::mouseUp(event);
        return;
    }
    // The base mouseUp is bypassed on this path, so the hovered status is set here.
    setMouseStatus(MouseStatus::Entered);
    setAscending(!m_ascending);
}

} // namespace RovoRodozoz
