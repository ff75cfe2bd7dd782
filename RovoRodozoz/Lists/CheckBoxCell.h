#pragma once
#include "Platform/AppKit/ButtonCell.h"

#include <QImage>

namespace RovoRodozoz {

// A three-state check box drawn from images of its own (square, or circular in the
// circle style), each with a variant for a selected row of a focused table. It draws
// only the image, centred in its frame (moved by marginX), never a title. In outline
// views the unchecked box is faded unless the row has a value. Main thread only.
class CheckBoxCell : public Platform::AppKit::ButtonCell {
public:
    CheckBoxCell();

    std::unique_ptr<Platform::AppKit::ButtonCell> copy() const override;

    QImage checkImage() const { return m_checkImage; }
    void setCheckImage(const QImage& image) { m_checkImage = image; }
    QImage checkHighlightImage() const { return m_checkHighlightImage; }
    void setCheckHighlightImage(const QImage& image) { m_checkHighlightImage = image; }
    QImage uncheckImage() const { return m_uncheckImage; }
    void setUncheckImage(const QImage& image) { m_uncheckImage = image; }
    QImage uncheckHighlightImage() const { return m_uncheckHighlightImage; }
    void setUncheckHighlightImage(const QImage& image) { m_uncheckHighlightImage = image; }
    QImage mixedImage() const { return m_mixedImage; }
    void setMixedImage(const QImage& image) { m_mixedImage = image; }
    QImage mixedHighlightImage() const { return m_mixedHighlightImage; }
    void setMixedHighlightImage(const QImage& image) { m_mixedHighlightImage = image; }
    double marginX() const { return m_marginX; }
    void setMarginX(double margin) { m_marginX = margin; }
    double imageAlphaValue() const { return m_imageAlphaValue; }
    void setImageAlphaValue(double alpha) { m_imageAlphaValue = alpha; }
    bool isCicleStyle() const { return m_isCicleStyle; }
    // A new value loads all six images of that style; the same value keeps them.
    void setIsCicleStyle(bool circle);
    bool isEmpty() const { return m_isEmpty; }
    void setIsEmpty(bool empty) { m_isEmpty = empty; }
    bool isStatue() const { return m_isStatue; }
    void setIsStatue(bool statue) { m_isStatue = statue; }
    bool isHaveValue() const { return m_isHaveValue; }
    void setIsHaveValue(bool has) { m_isHaveValue = has; }

    void awakeFromNib();
    void drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
    // The image and opacity a state takes in that view; a null image draws nothing.
    std::pair<QImage, double> lookIn(QWidget* view, const QRectF& frame) const;

private:
    QImage m_checkImage;
    QImage m_checkHighlightImage;
    QImage m_uncheckImage;
    QImage m_uncheckHighlightImage;
    QImage m_mixedImage;
    QImage m_mixedHighlightImage;
    double m_marginX = 0;
    double m_imageAlphaValue = 1;
    bool m_isCicleStyle = false;
    bool m_isEmpty = false;
    bool m_isStatue = false;
    bool m_isHaveValue = false;
};

} // namespace RovoRodozoz
