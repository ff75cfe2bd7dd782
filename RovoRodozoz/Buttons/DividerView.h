#pragma once
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/View.h"

#include <QColor>

namespace RovoRodozoz {

// A thin underline along the bottom edge, in the manner of a material text field: a base
// line, and over it a coloured highlight line while highlighted (1) or in error (2) that
// may grow in from the left and shrink back. A divider that is not enabled is dotted.
class DividerView : public Platform::AppKit::View {
    Q_OBJECT
public:
    enum State : quint64 { Normal = 0, Highlighted = 1, Error = 2, Quiet = 3 };

    explicit DividerView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~DividerView() override;

    bool isEnabledLine() const { return m_enabled; }
    void setEnabled(bool enabled);
    QColor normalColor() const { return m_normalColor; }
    void setNormalColor(const QColor& color);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    QColor errorColor() const { return m_errorColor; }
    void setErrorColor(const QColor& color);
    bool useAnimation() const { return m_useAnimation; }
    void setUseAnimation(bool use) { m_useAnimation = use; }
    double normalHeight() const { return m_normalHeight; }
    void setNormalHeight(double height);
    double highlightHeight() const { return m_highlightHeight; }
    void setHighlightHeight(double height);
    quint64 state() const { return m_state; }
    void setState(quint64 state);

    Platform::AppKit::ShapeLayer* backgroundLayer() const { return m_backgroundLayer.get(); }
    Platform::AppKit::ShapeLayer* highlightLayer() const { return m_highlightLayer.get(); }
    // Solid when enabled, dotted when not.
    void updateDividerLine();

protected:
    void performLayout() override;

private:
    struct ShrinkEnd;
    void drawLineDivider();
    void drawDashedLineDivider();
    void showHighlight();
    void hideHighlight();

    bool m_enabled = false;
    QColor m_normalColor, m_highlightColor, m_errorColor;
    bool m_useAnimation = false;
    double m_normalHeight = 0;
    double m_highlightHeight = 0;
    quint64 m_state = Normal;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_backgroundLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_highlightLayer;
    std::unique_ptr<ShrinkEnd> m_shrinkEnd;
    // Counts shows: a shrink's removal runs only if no show came after it.
    quint64 m_shows = 0;
};

} // namespace RovoRodozoz
