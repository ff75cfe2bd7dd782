#pragma once
#include "RovoRodozoz/Lists/GridViewItem.h"

namespace RovoRodozoz {

// A grid-view photo tile: the photo (or its background image while it has none) centred
// over a title strip, a deleted badge at its lower right and the selected mark over it;
// with only the image shown, the photo is fitted to the content area.
class GridPhotoItem : public GridViewItem {
    Q_OBJECT
public:
    GridPhotoItem(const GridViewItemLayoutPtr& layout, const QString& reuseIdentifier, QWidget* parent = nullptr);

    bool isDeleted() const { return m_isDeleted; }
    void setIsDeleted(bool on) { m_isDeleted = on; }
    QImage deletedImage() const { return m_deletedImage; }
    void setDeletedImage(const QImage& image) { m_deletedImage = image; }
    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image) { m_backgroundImage = image; }
    bool isAppPhoto() const { return m_isAppPhoto; }
    void setIsAppPhoto(bool on) { m_isAppPhoto = on; }
    bool isPhoto() const { return m_isPhoto; }
    void setIsPhoto(bool on) { m_isPhoto = on; }

    bool isFlipped() const override { return true; }
    void prepareForReuse() override;

    // Where the photo goes when only the image shows: null when it cannot be placed.
    static QRectF fittedRect(double cw, double ch, double iw, double ih, double inset);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    bool m_isDeleted = false;
    QImage m_deletedImage;
    QImage m_backgroundImage;
    bool m_isAppPhoto = false;
    bool m_isPhoto = false;
};

} // namespace RovoRodozoz
