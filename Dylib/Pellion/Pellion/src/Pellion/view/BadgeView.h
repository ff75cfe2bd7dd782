#pragma once
#include "Platform/AppKit/GradientLayer.h"
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/TextLayer.h"
#include "Platform/AppKit/View.h"

#include <QFont>
#include <QSizeF>

#include <memory>

// A pill-shaped badge drawn with layers: fits its width to its text, places itself in
// its superview (y-up numbers), and can animate its shape, hide at "0", and carry a
// border, a gloss and shadows. Main thread only.
//
// font, minimumWidth and maximumWidth are the badge's own and hide QWidget's.
class BadgeView : public Platform::AppKit::View {
public:
    explicit BadgeView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // The same string (shared data) does nothing; a wider text waits for the shape.
    void setText(const QString& text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QSizeF textAlignmentShift() const { return m_textAlignmentShift; }
    void setTextAlignmentShift(const QSizeF& shift) { m_textAlignmentShift = shift; }
    bool pixelPerfectText() const { return m_pixelPerfectText; }
    void setPixelPerfectText(bool on) { m_pixelPerfectText = on; }
    QColor badgeBackgroundColor() const { return m_badgeBackgroundColor; }
    void setBadgeBackgroundColor(const QColor& color);
    bool showGloss() const { return m_showGloss; }
    void setShowGloss(bool show);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    // 1 centres on the superview's near edge (x or y = 0), 2 in the middle, 3 on the far edge;
    // other values keep the origin.
    qint64 horizontalAlignment() const { return m_horizontalAlignment; }
    void setHorizontalAlignment(qint64 alignment);
    qint64 verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(qint64 alignment);
    QSizeF alignmentShift() const { return m_alignmentShift; }
    void setAlignmentShift(const QSizeF& shift);
    bool animateChanges() const { return m_animateChanges; }
    void setAnimateChanges(bool on);
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    double minimumWidth() const { return m_minimumWidth; }
    void setMinimumWidth(double width);
    double maximumWidth() const { return m_maximumWidth; }
    void setMaximumWidth(double width);
    bool hidesWhenZero() const { return m_hidesWhenZero; }
    void setHidesWhenZero(bool on);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF& offset);
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);
    bool shadowText() const { return m_shadowText; }
    void setShadowText(bool on);
    bool shadowBorder() const { return m_shadowBorder; }
    void setShadowBorder(bool on);
    bool shadowBadge() const { return m_shadowBadge; }
    void setShadowBadge(bool on);

    const std::shared_ptr<Platform::AppKit::TextLayer>& textLayer() const { return m_textLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& borderLayer() const { return m_borderLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& backgroundLayer() const { return m_backgroundLayer; }
    const std::shared_ptr<Platform::AppKit::GradientLayer>& glossLayer() const { return m_glossLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& glossMaskLayer() const { return m_glossMaskLayer; }

    // The text's size in the badge's font, with the side buffers when asked.
    QSizeF sizeForString(const QString& string, bool includeBuffer) const;
    // Fits the width to the text and places the badge in its superview.
    void autoSetBadgeFrame();
    // After the host changed the badge's frame: minimum width, radius and layer frames follow.
    void reInitLayer();
    void updateDisplay();
    void hideForZeroIfNeeded();

protected:
    void performLayout() override;

private:
    void setup();
    void layoutLayers(double width, double height);
    double pixelRound(double value) const;
    void applyShadow(Platform::AppKit::Layer* layer, bool on);
    void registerPathActions();
    double lineHeight() const;

    QString m_text;
    QColor m_textColor;
    QFont m_font;
    QSizeF m_textAlignmentShift { 0, 0 };
    bool m_pixelPerfectText = false;
    QColor m_badgeBackgroundColor;
    bool m_showGloss = false;
    double m_cornerRadius = 0;
    qint64 m_horizontalAlignment = 0;
    qint64 m_verticalAlignment = 0;
    QSizeF m_alignmentShift { 0, 0 };
    bool m_animateChanges = false;
    double m_animationDuration = 0;
    double m_minimumWidth = 0;
    double m_maximumWidth = 0;
    bool m_hidesWhenZero = false;
    double m_borderWidth = 0;
    QColor m_borderColor;
    QColor m_shadowColor;
    QSizeF m_shadowOffset { 0, 0 };
    double m_shadowRadius = 0;
    bool m_shadowText = false;
    bool m_shadowBorder = false;
    bool m_shadowBadge = false;

    std::shared_ptr<Platform::AppKit::TextLayer> m_textLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_borderLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_backgroundLayer;
    std::shared_ptr<Platform::AppKit::GradientLayer> m_glossLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_glossMaskLayer;
    quint64 m_textChanges = 0;
};
