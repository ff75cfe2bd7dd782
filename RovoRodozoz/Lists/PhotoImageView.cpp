/*
 * Gives a tile a record's picture by passing the bounded reader's result, or its placeholder,
 * straight to the image view. The collection variant also fixes its scaling once, while it is
 * constructed.
 */
#include "RovoRodozoz/Lists/PhotoImageView.h"

#include "RovoRodozoz/Lists/RecordImage.h"

namespace RovoRodozoz {

PhotoImageView::PhotoImageView(const QRectF& frame, QWidget* parent)
    : ImageView(frame, parent)
{
}

void PhotoImageView::showRecordPicture(const QString& path) { setImage(RecordImage::readOrPlaceholder(path)); }

CollectionImageView::CollectionImageView(const QRectF& frame, QWidget* parent)
    : PhotoImageView(frame, parent)
{
    awakeFromNib();
}

void CollectionImageView::awakeFromNib() { setImageScaling(ImageScaling::ProportionallyUpOrDown); }

} // namespace RovoRodozoz
