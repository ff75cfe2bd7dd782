#pragma once
#include "Platform/AppKit/View.h"

namespace Platform::AppKit {

// The part of a scroll view that shows its document view: the document is a
// subview moved by minus the scrolled point, and whatever lies outside is cut off.
class ClipView : public View {
    Q_OBJECT
public:
    explicit ClipView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isFlipped() const override { return true; }
    QWidget* documentView() const { return m_document; }
    void setDocumentView(QWidget* document);
    // The scrolled point: the document's point shown at the top left.
    QPointF boundsOrigin() const;
    // Moves to the point, held inside the document; true when it moved.
    bool scrollToPoint(const QPointF& point);
    // The document's rectangle that is shown, in its own numbers.
    QRectF documentVisibleRect() const;
    QSizeF documentSize() const;

signals:
    // The shown part of the document changed: scrolled, resized or a new document.
    void boundsChanged();

protected:
    void viewFrameDidChange() override { emit boundsChanged(); }

private:
    QWidget* m_document = nullptr;
};

} // namespace Platform::AppKit
