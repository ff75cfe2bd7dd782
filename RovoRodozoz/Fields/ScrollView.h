#pragma once
#include "Platform/AppKit/ScrollView.h"

namespace RovoRodozoz {

// A scroll view whose vertical scroller floats over its content below a
// header band, and that posts "gridMoved" and "gridExited" as the pointer
// moves over it and leaves it (object: the scroll view; user information
// "location": the pointer in the scroll view's coordinates).
class ScrollView : public Platform::AppKit::ScrollView {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // The band above the content that the vertical scroller leaves free.
    qint64 headerOffset() const { return m_headerOffset; }
    void setHeaderOffset(qint64 offset);
    // The height of the header of the first table shown in a clip view of this scroll
    // view (whole points, cut down); 0 without a header or a table.
    qint64 tableHeaderOffsetFromSuperview() const;
    // Once the content is in place: the header band becomes the table's header height.
    void awakeFromNib();

    void tile() override;

protected:
    void mouseMoved(QMouseEvent* event) override;
    void mouseExited(QEvent* event) override;

private:
    qint64 m_headerOffset = 0;
};

} // namespace RovoRodozoz
