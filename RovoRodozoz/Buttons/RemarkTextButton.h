#pragma once
#include "RovoRodozoz/Buttons/TextButton.h"

namespace RovoRodozoz {

// A text button whose title marks the first occurrence of a remark in its own colour and
// size.
class RemarkTextButton : public TextButton {
    Q_OBJECT
public:
    explicit RemarkTextButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QString remark() const { return m_remark; }
    void setRemark(const QString& remark) { m_remark = remark; }
    // Invalid: the title's colour.
    QColor remarkColor() const { return m_remarkColor; }
    void setRemarkColor(const QColor& color) { m_remarkColor = color; }
    // 0 or less: the title's font.
    double remarkFontSize() const { return m_remarkFontSize; }
    void setRemarkFontSize(double size) { m_remarkFontSize = size; }

protected:
    Platform::AppKit::AttributedString styledTitle(const QString& title) const override;

private:
    QString m_remark;
    QColor m_remarkColor;
    double m_remarkFontSize = 0;
};

} // namespace RovoRodozoz
