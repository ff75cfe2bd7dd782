#pragma once
#include "Platform/AppKit/View.h"

#include <QImage>

// A round picture with a thin grey ring: the avatar beside a message.
class HeaderImageView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit HeaderImageView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QImage headerImage() const { return m_headerImage; }
    void setHeaderImage(const QImage& image);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    QImage m_headerImage;
};
