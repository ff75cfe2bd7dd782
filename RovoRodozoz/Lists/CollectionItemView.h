#pragma once
#include "Platform/AppKit/View.h"

#include <QPointer>

namespace Platform::AppKit {
class ImageView;
class CollectionView;
} // namespace Platform::AppKit

namespace RovoRodozoz {

// The photo tile, the item view of a photo grid. A press on its image (tag 101) goes on to
// the grid, and a double click there asks for the preview of the first selected photo
// ("Open_Photo_Preview"). A press beside the image clears the grid's selection and tracks
// the pointer itself: a release ends it, a drag of 2 points or more hands the press to the
// grid, which ends it with "Notify_Done". Over the tile the tool tip names the photo and
// its size.
class CollectionItemView : public Platform::AppKit::View {
    Q_OBJECT
public:
    static const QString OpenPhotoPreview;

    explicit CollectionItemView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    Platform::AppKit::ImageView* bgImageView() const { return m_bgImageView; }
    bool done() const { return m_done; }
    void setDone(bool done) { m_done = done; }
    void notifyDone(bool value) { m_done = value; }

protected:
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseEntered(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void awakeFromNib();
    Platform::AppKit::CollectionView* collection() const;
    bool inPhotoGrid() const;
    // Runs the pointer until a release or a hand-over to the grid has ended the press.
    void trackPress(QMouseEvent* press);

    Platform::AppKit::ImageView* m_bgImageView = nullptr;
    bool m_done = true;
    // Whether the press at hand goes on to the grid.
    bool m_passOn = false;
};

} // namespace RovoRodozoz
