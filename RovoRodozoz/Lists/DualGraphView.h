#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QList>

namespace RovoRodozoz {

// Two series of recent values drawn as filled areas inside a rounded border. New values
// enter at the right edge and older ones move left one step per value. Style 0 lets both
// areas rise from the bottom and overlap; style 1 splits the view at its middle, series 1
// rising above it and series 2 hanging below; any other style draws the border only.
class DualGraphView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit DualGraphView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    float minimum() const { return m_minimum; }
    void setMinimum(float v) { m_minimum = v; }
    float maximum1() const { return m_maximum1; }
    void setMaximum1(float v) { m_maximum1 = v; }
    float maximum2() const { return m_maximum2; }
    void setMaximum2(float v) { m_maximum2 = v; }
    int maxValues() const { return m_maxValues; }
    void setMaxValues(int v) { m_maxValues = v; }
    bool automaticMaximum() const { return m_automaticMaximum; }
    void setAutomaticMaximum(bool v) { m_automaticMaximum = v; }
    qint64 style() const { return m_style; }
    void setStyle(qint64 v) { m_style = v; }
    // Newest value first.
    QList<double> data1() const { return m_data1; }
    void setData1(const QList<double>& d) { m_data1 = d; }
    QList<double> data2() const { return m_data2; }
    void setData2(const QList<double>& d) { m_data2 = d; }
    QColor strokeColor1() const { return m_strokeColor1; }
    void setStrokeColor1(const QColor& c) { m_strokeColor1 = c; }
    QColor fillColor1() const { return m_fillColor1; }
    void setFillColor1(const QColor& c) { m_fillColor1 = c; }
    QColor strokeColor2() const { return m_strokeColor2; }
    void setStrokeColor2(const QColor& c) { m_strokeColor2 = c; }
    QColor fillColor2() const { return m_fillColor2; }
    void setFillColor2(const QColor& c) { m_fillColor2 = c; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& c) { m_borderColor = c; }

    // The new value of series 1, then of series 2; a value that is not a number is skipped.
    void pushValues(const QList<double>& values);
    // The defaults and fifty random values per series, for a preview.
    void prepareForInterfaceBuilder();
    // An owner that observes the scale redraws the view on its changes.
    void observeValueForKeyPath(const QString& keyPath);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    void setDefaults();
    void drawSeries(QPainter& painter, QList<double>& values, float maximum, int series);

    float m_minimum = 0;
    float m_maximum1 = 100;
    float m_maximum2 = 100;
    int m_maxValues = 50;
    bool m_automaticMaximum = false;
    qint64 m_style = 0;
    QList<double> m_data1;
    QList<double> m_data2;
    QColor m_strokeColor1;
    QColor m_fillColor1;
    QColor m_strokeColor2;
    QColor m_fillColor2;
    QColor m_borderColor;
};

} // namespace RovoRodozoz
