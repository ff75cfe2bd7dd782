#pragma once
#include "Platform/AppKit/View.h"

#include <QImage>

namespace Platform::AppKit {

// Shows an image scaled to fit its bounds, centred, keeping its proportions.
class ImageView : public View {
    Q_OBJECT
public:
    enum class ImageScaling { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };

    explicit ImageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    ImageScaling imageScaling() const { return m_scaling; }
    void setImageScaling(ImageScaling scaling);
    // Where the image is drawn inside the bounds.
    QRectF imageRect() const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    ImageScaling m_scaling = ImageScaling::ProportionallyDown;
};

} // namespace Platform::AppKit
