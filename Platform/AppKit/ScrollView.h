#pragma once
#include "Platform/AppKit/ClipView.h"
#include "Platform/AppKit/RepeatingPass.h"
#include "Platform/AppKit/Scroller.h"

#include <QPointer>

namespace Platform::AppKit {

// A view that shows part of a larger document view through its clip view, with a
// vertical and a horizontal scroller that follow the scrolled point and move it.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ScrollView() override;

    ClipView* contentView() const { return m_clip; }
    QWidget* documentView() const { return m_clip->documentView(); }
    void setDocumentView(QWidget* document);
    QRectF documentVisibleRect() const { return m_clip->documentVisibleRect(); }

    // The scroll view owns its scrollers; setting one deletes the one before.
    Scroller* verticalScroller() const { return m_vertical; }
    void setVerticalScroller(Scroller* scroller);
    Scroller* horizontalScroller() const { return m_horizontal; }
    void setHorizontalScroller(Scroller* scroller);
    bool hasVerticalScroller() const { return m_hasVertical; }
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return m_hasHorizontal; }
    void setHasHorizontalScroller(bool has);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws);
    // Points moved per wheel step (120 units of angle).
    double lineScroll() const { return m_lineScroll; }
    void setLineScroll(double points) { m_lineScroll = points; }

    // Scrolls the document so that the point is at the top left, held inside it.
    void scrollToPoint(const QPointF& point);
    // Places the clip view and the scrollers; the scrollers take room beside the content.
    virtual void tile();
    // Brings the scrollers in line with the clip view.
    void reflectScrolledClipView();

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void performLayout() override { tile(); }
    // One wheel event: scrolls by it.
    virtual void scrollWheel(QWheelEvent* event);
    void wheelEvent(QWheelEvent* event) override;
    // Whether a scroller is shown: it is wanted and there is something to scroll.
    bool showsVertical() const;
    bool showsHorizontal() const;

private:
    void tileOnce();
    void adoptScroller(Scroller* scroller);
    void scrollerMoved(Control* sender);

    ClipView* m_clip = nullptr;
    QPointer<Scroller> m_vertical;
    QPointer<Scroller> m_horizontal;
    bool m_hasVertical = true;
    bool m_hasHorizontal = false;
    QColor m_background = Qt::white;
    bool m_drawsBackground = true;
    double m_lineScroll = 20.0;
    RepeatingPass m_tilePass;
};

} // namespace Platform::AppKit
