#pragma once
#include "Platform/AppKit/GradientLayer.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/View.h"

#include <QColor>
#include <QImage>
#include <QList>

namespace Platform::AppKit {
class BasicAnimation;
}

// A pill-shaped determinate bar drawn with layers: a grey track with an embossed border, a
// lighter fill over the progress fraction, faint stripes scrolling across the fill and an
// optional tint. Showing and hiding fade the view. Main thread only.
class StripeProgressBar : public Platform::AppKit::View {
public:
    explicit StripeProgressBar(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    // A value outside 0..1 is ignored and the old one kept.
    void setProgress(double progress);
    QColor colorTint() const { return m_colorTint; }
    void setColorTint(const QColor& color);
    double colorTintOpacity() const { return m_colorTintOpacity; }
    void setColorTintOpacity(double opacity);
    bool animates() const { return m_animates; }
    // Off hides the stripes at once and stops them when the current turn of the event loop
    // ends (unless switched on again by then).
    void setAnimates(bool animates);
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    double shadowWidth() const { return m_shadowWidth; }
    // A value larger than the border width is refused with a warning.
    void setShadowWidth(double width);
    QImage stripesImage() const { return m_stripesImage; }
    void setStripesImage(const QImage& image);
    QList<QColor> backgroundColors() const { return m_backgroundColors; }
    void setBackgroundColors(const QList<QColor>& colors);
    // Fades the bar out or in; the last request wins, also over a fade still running.
    void setHidden(bool hidden);
    bool isHiddenRequested() const { return m_hiddenRequested; }
    // The animation of a key the bar animates by itself: "floatValue" eases in and out;
    // none for any other key.
    static std::shared_ptr<Platform::AppKit::Animation> defaultAnimationForKey(const QString& key);

    const Platform::AppKit::LayerPtr& clipLayer() const { return m_clipLayer; }
    const std::shared_ptr<Platform::AppKit::GradientLayer>& backgroundLayer() const { return m_backgroundLayer; }
    const Platform::AppKit::LayerPtr& borderLayer() const { return m_borderLayer; }
    const Platform::AppKit::LayerPtr& innerClipLayer() const { return m_innerClipLayer; }
    const std::shared_ptr<Platform::AppKit::GradientLayer>& fillLayer() const { return m_fillLayer; }
    const Platform::AppKit::LayerPtr& stripesLayer() const { return m_stripesLayer; }
    const Platform::AppKit::LayerPtr& innerShadowLayer() const { return m_innerShadowLayer; }
    const Platform::AppKit::LayerPtr& colorTintLayer() const { return m_colorTintLayer; }

    void resizeLayers();
    std::shared_ptr<Platform::AppKit::BasicAnimation> stripesAnimation() const;
    std::shared_ptr<Platform::AppKit::BasicAnimation> fadeAnimationVisible(bool visible) const;
    // The track's outline (with the white highlight below it when asked); null for an empty size.
    QImage borderImageForSize(const QSizeF& size, bool withInnerShadow) const;
    static QImage stripesImageWithSize(const QSizeF& size);

protected:
    void viewFrameDidChange() override;

private:
    void resizeInnerLayers();
    void reloadColorTint();
    void startStripes();

    double m_progress = 1.0;
    QColor m_colorTint;
    double m_colorTintOpacity = double(0.36f);
    bool m_animates = false;
    double m_animationDuration = 0.3;
    double m_borderWidth = 0.5;
    QColor m_borderColor;
    double m_shadowWidth = 1.0;
    QImage m_stripesImage;
    QList<QColor> m_backgroundColors;
    bool m_hiddenRequested = false;
    bool m_fadingOut = false;
    quint64 m_fadeRequest = 0;

    Platform::AppKit::LayerPtr m_clipLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_clipMask;
    std::shared_ptr<Platform::AppKit::GradientLayer> m_backgroundLayer;
    Platform::AppKit::LayerPtr m_borderLayer;
    Platform::AppKit::LayerPtr m_innerClipLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_innerClipMask;
    std::shared_ptr<Platform::AppKit::GradientLayer> m_fillLayer;
    Platform::AppKit::LayerPtr m_stripesLayer;
    Platform::AppKit::LayerPtr m_innerShadowLayer;
    Platform::AppKit::LayerPtr m_colorTintLayer;
};
