#pragma once
#include "Platform/AppKit/View.h"

#include <QImage>

namespace Platform::AppKit {
class ImageView;
}

namespace RovoRodozoz {

// The optional image at one end of a flat slider's track.
class SliderIcon : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit SliderIcon(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const;
    bool hasContent() const;
    // The image's own size; nothing without an image.
    QSizeF intrinsicContentSize() const;

protected:
    void performLayout() override;

private:
    Platform::AppKit::ImageView* m_imageView = nullptr;
};

} // namespace RovoRodozoz
