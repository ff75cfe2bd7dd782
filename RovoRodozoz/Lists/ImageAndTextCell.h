#pragma once
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"

#include <QImage>

namespace RovoRodozoz {

// The text cell with an icon at the left (optionally clipped to a circle, faded in outline
// rows), an icon for highlighted rows on a dark background, badges beside the text, an
// image at the right end of the row and a mark for deleted items.
class ImageAndTextCell : public CenterTextFieldCell {
public:
    // What a point of the cell hits, as the system counts it.
    enum HitResult { HitNone = 0, HitContentArea = 1, HitEditableTextArea = 2 };

    ImageAndTextCell();

    // What loading from an interface file does: icons fully opaque.
    void awakeFromNib() { imageAlphaValue = 1; }

    QImage image;
    QImage darkImage;
    // (0, 0): taken from the first height measured.
    QSizeF imageSize { 0, 0 };
    bool hasCircleMask = false;
    double marginX = 3;
    double paddingX = 3;
    double reserveWidth = 0;
    QImage lockImg;
    QImage icloudImg;
    QImage deletedImage;
    QImage rightImage;
    QSizeF rightSize { 0, 0 };
    double imageAlphaValue = 0;
    bool drawBgImage = false;
    bool oddRow = false;
    bool isNoSupperDraw = false;
    bool isNoSupperDrawImage = false;

    // The icon size; the first call fixes it from the height while it is (0, 0).
    QSizeF calculateImageSize(double height);
    QRectF imageRectForBounds(const QRectF& bounds);
    QRectF imageRectForBoundsEx(const QRectF& bounds);
    QRectF titleRectForBounds(const QRectF& bounds) const override;
    // The standard editing in the text's own rectangle, so the editor covers only the text.
    QRectF editWithFrame(const QRectF& frame) const override
    {
        return CenterTextFieldCell::editWithFrame(titleRectForBounds(frame));
    }
    QRectF selectWithFrame(const QRectF& frame) const override
    {
        return CenterTextFieldCell::selectWithFrame(titleRectForBounds(frame));
    }
    QSizeF cellSize() const override;
    int hitTestForPoint(const QPointF& point, const QRectF& frame);
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
};

} // namespace RovoRodozoz
