#pragma once
#include "Platform/AppKit/Layer.h"

#include <QPainter>
#include <QWidget>

namespace Platform::AppKit {

// The view of the AppKit-shaped layer: a QWidget with a frame in floating-point
// numbers, subviews, an identifier, a hidden flag and alpha, drawing in drawRect and,
// when layer-backed, a root Layer it paints. Frames of views are Qt's y-down; the
// layers of a view that is not flipped keep the system's y-up numbers (painted flipped).
// Views live on the main thread only.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~View() override;

    // Whether views can be made here: a widget application runs and this is its thread.
    // Records that may live off the main thread make their views only when this is true.
    static bool canCreateViews();

    QRectF frame() const { return m_frame; }
    virtual void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }
    // The frame in the superview's own numbers: y-up unless the superview is flipped.
    QRectF systemFrame() const;
    void setSystemFrame(const QRectF& frame);
    // Whether the view's y runs downwards; a view that is not flipped has y-up layers.
    virtual bool isFlipped() const { return false; }
    // Plain widgets count as flipped: they are Qt's own.
    static bool isFlippedView(const QWidget* view);

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    // A number owners find the view by; -1 when unset.
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    // This view or the first view below it with the tag, depth first; null when none.
    View* viewWithTag(qint64 tag);
    // Hidden as the view's own flag: showing a view without superview opens no window.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);
    bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsDisplay(bool needs = true);

    // How the view follows its superview's size, the system's bits: 1 left margin,
    // 2 width, 4 right margin, 8 bottom margin, 16 height, 32 top margin (y-up).
    enum AutoresizingMask : unsigned {
        MinXMargin = 1,
        WidthSizable = 2,
        MaxXMargin = 4,
        MinYMargin = 8,
        HeightSizable = 16,
        MaxYMargin = 32
    };
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    // Whether the frame is the view's own (true, the default) rather than placed by
    // constraints; whoever lays the view out by constraints sets it false.
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizingMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool on) { m_translatesAutoresizingMask = on; }

    // The ring round the view while it has focus, the system's numbers. Our views draw no
    // ring of their own; the setting is kept for the views that ask for none.
    enum class FocusRingType { Default = 0, None = 1, Exterior = 2 };
    FocusRingType focusRingType() const { return m_focusRing; }
    void setFocusRingType(FocusRingType type) { m_focusRing = type; }

    QWidget* superview() const { return parentWidget(); }
    QList<QWidget*> subviews() const;
    // Adding a subview that is already here brings it to the front.
    void addSubview(QWidget* view);
    virtual void removeFromSuperview();
    // Puts the replacement where the old subview stood (its place among its siblings).
    void replaceSubview(QWidget* oldView, QWidget* replacement);

    // Animations the view runs on changes of its own, by key. A transition under
    // "subviews" runs on the root layer whenever a subview is added, removed or replaced
    // while the view is layer-backed.
    QHash<QString, std::shared_ptr<Animation>> animations() const { return m_animations; }
    void setAnimations(const QHash<QString, std::shared_ptr<Animation>>& animations) { m_animations = animations; }
    // Enables every control below the view.
    void enableSubViews();

    bool wantsLayer() const { return m_layer != nullptr; }
    void setWantsLayer(bool wants);
    // The root layer (null until the view wants a layer); it always covers the bounds.
    Layer* layer() const { return m_layer.get(); }

protected:
    // Drawing in the view's y-down numbers, above the root layer's background and
    // below its sublayers.
    virtual void drawRect(QPainter& painter, const QRectF& dirtyRect);
    // After every change of the frame.
    virtual void viewFrameDidChange() { }
    // A layout pass, after every change of the size.
    virtual void performLayout() { }
    virtual void viewWillMoveToSuperview(QWidget* newSuperview) { }
    virtual void viewWillMoveToWindow(QWidget* newWindow) { }

    virtual void mouseDown(QMouseEvent* event) { }
    virtual void mouseUp(QMouseEvent* event) { }
    virtual void mouseDragged(QMouseEvent* event) { }
    // A move without a button held; only reaches views that track the mouse.
    virtual void mouseMoved(QMouseEvent* event) { }
    virtual void mouseEntered(QEvent* event) { }
    virtual void mouseExited(QEvent* event) { }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void frameChanged(const QRectF& old);
    void resizeSubviews(const QSizeF& oldSize);
    void willMove(QWidget* newSuperview);
    void subviewsWillChange();
    static void tellWindowChange(QWidget* widget, QWidget* newWindow);

    QRectF m_frame;
    QString m_identifier;
    qint64 m_tag = -1;
    bool m_hidden = false;
    double m_alpha = 1.0;
    bool m_needsDisplay = false;
    unsigned m_autoresizingMask = 0;
    bool m_translatesAutoresizingMask = true;
    FocusRingType m_focusRing = FocusRingType::Default;
    bool m_applyingFrame = false;
    LayerPtr m_layer;
    QHash<QString, std::shared_ptr<Animation>> m_animations;
};

} // namespace Platform::AppKit
