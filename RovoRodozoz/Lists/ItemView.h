#pragma once
#include "Platform/AppKit/View.h"

#include "Platform/NotificationCenter.h"

namespace RovoRodozoz {

// A white rounded tile whose buttons show only while the pointer is over it. It follows
// the pointer through the notices of the application's scroll view: "gridMoved" (with the
// pointer's location) and "gridExited".
class ItemView : public Platform::AppKit::View {
    Q_OBJECT
public:
    explicit ItemView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~ItemView() override;

    void gridMoved(const Platform::Notification& notification);
    void gridExited(const Platform::Notification& notification);
    // Hides (or shows) every button directly on the tile.
    void isShowDeleteButton(bool hidden);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

private:
    void awakeFromNib();

    Platform::NotificationCenter::Token m_moved = 0;
    Platform::NotificationCenter::Token m_exited = 0;
};

} // namespace RovoRodozoz
