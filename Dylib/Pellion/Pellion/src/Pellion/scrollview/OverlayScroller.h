#pragma once
#include "Platform/AppKit/Scroller.h"

#include <QTimer>

// A scroller that floats over the content: no slot, only the knob, opaque after each
// change and while the pointer is over it, fading out 0.5 s after the last change.
// The fade is one animation under one key, so a new fade replaces the running one.
class OverlayScroller : public Platform::AppKit::Scroller {
    Q_OBJECT
public:
    static const QString FadeKey;

    explicit OverlayScroller(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Only this very class floats over the content; a subclass does not.
    virtual bool isCompatibleWithOverlayScrollers() const;
    // The width the scroll view gives the scroller while it tiles: none.
    static double zeroWidth() { return 0.0; }

    // What loading from an interface file does: a frame wider than high is horizontal.
    void awakeFromNib() { m_isHoriz = frame().width() > frame().height(); }
    bool isHoriz() const { return m_isHoriz; }
    void setIsHoriz(bool horizontal) { m_isHoriz = horizontal; }
    bool isPointerInside() const { return m_mouseEntered; }
    // The opacity shown now (the fade's present value).
    double shownOpacity() const;
    bool fadeOutPending() const { return m_fadeTimer.isActive(); }

    void setDoubleValue(double value) override;
    void fadeOut();

protected:
    void drawKnobSlotInRect(QPainter& painter, const QRectF& slotRect) override { }
    void mouseEntered(QEvent* event) override;
    void mouseExited(QEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;

private:
    void fadeTo(double opacity, double seconds);
    void showNow();

    bool m_mouseEntered = false;
    bool m_isHoriz = false;
    QTimer m_fadeTimer;
};
