#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>

namespace RovoRodozoz {

// A circular count-down: a grey ring, an arc in the border colour that grows clockwise
// from the top as the seconds run out, and the seconds left in the centre. Made in code
// it starts with zeros and no colours; awakeFromNib gives the interface file's values.
class CountDownCircleView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit CountDownCircleView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    void awakeFromNib();

    // Kept for the owner; no drawing uses it.
    double cachedTextSize() const { return m_cachedTextSize; }
    void setCachedTextSize(double size) { m_cachedTextSize = size; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    // Negative draws nothing.
    qint64 secondsDigit() const { return m_secondsDigit; }
    void setSecondsDigit(qint64 seconds);
    qint64 maxSeconds() const { return m_maxSeconds; }
    void setMaxSeconds(qint64 seconds) { m_maxSeconds = seconds; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color) { m_fontColor = color; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    double m_cachedTextSize = 0;
    double m_borderWidth = 0;
    qint64 m_secondsDigit = 0;
    qint64 m_maxSeconds = 0;
    QColor m_borderColor;
    QColor m_fontColor;
};

} // namespace RovoRodozoz
