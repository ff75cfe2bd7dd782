#pragma once
#include "Pellion/view/BadgeView.h"

#include <QPointer>

// The host of one badge: keeps it as high as itself and puts it on screen when the host
// first moves into a superview or window. Main thread only.
class BadgeSuperView : public Platform::AppKit::View {
public:
    // The badge is 20 wide and as high as the host.
    explicit BadgeSuperView(const QRectF& frame, QWidget* parent = nullptr);
    // The badge is 20 by 20.
    BadgeSuperView();
    ~BadgeSuperView() override;

    BadgeView* badgeView() const { return m_badgeView.data(); }

    // The badge follows the height and sits at the left edge until its next refit.
    void setFrame(const QRectF& frame) override;
    void removeFromSuperview() override;

protected:
    void viewWillMoveToSuperview(QWidget* newSuperview) override;
    void viewWillMoveToWindow(QWidget* newWindow) override;

private:
    void attachBadge();

    QPointer<BadgeView> m_badgeView;
};
