#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QFont>

namespace RovoRodozoz {

class NSLabel;

// The value bubble of a flat slider: a round head with a point at the bottom, in one
// colour, holding the value's text. It is as wide as the widest value's text + 26 and
// 1.2 times as high.
class BubbleLabel : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit BubbleLabel(QWidget* parent = nullptr);
    bool isFlipped() const override { return true; }

    quint64 precision() const { return m_precision; }
    void setPrecision(quint64 precision);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);

    void setValue(double value);
    void setTextValue(const QString& text);
    void setTextColor(const QColor& color);
    void setFont(const QFont& font);
    NSLabel* label() const { return m_label; }
    double labelWidth() const { return m_labelWidth; }

    // The value in the bubble's number format (precision fraction digits).
    QString formatted(double value) const;
    // Measures the widest value's text (maxValue) for the label's width.
    void calculateLabelWidth();
    // The size the bubble takes: (label width + 16) wide, 1.2 times as high.
    QSizeF fittingSize() const;
    // Rebuilds the pin-shaped mask for the bounds.
    void updateMark();

protected:
    void performLayout() override;
    void viewFrameDidChange() override { updateMark(); }

private:
    quint64 m_precision = 0;
    double m_maxValue = 0;
    double m_labelWidth = 0;
    NSLabel* m_label = nullptr;
};

} // namespace RovoRodozoz
