#pragma once
#include "Platform/AppKit/View.h"

#include <QImage>

namespace RovoRodozoz {

// The banner of the custom uninstall page: a picture centred at the bottom
// with a light disc on it.
class CustomUnintsallBanner : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit CustomUnintsallBanner(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    QImage bgImage() const { return m_bgImage; }
    void setBgImage(const QImage& image);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QImage m_bgImage;
};

} // namespace RovoRodozoz
