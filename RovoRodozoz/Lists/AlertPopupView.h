#pragma once
#include "RovoRodozoz/Palette/OverlayHostView.h"

class QTimer;
namespace Platform::AppKit {
class TextField;
}

namespace RovoRodozoz {

class CountDownCircleView;

// A status shown for some seconds over a host view: a dark rounded panel with a short
// text under a count-down circle, a dimming backdrop, and a mask below it that swallows
// the host's clicks unless actions are enabled. One shared instance serves the program.
class AlertPopupView : public OverlayHostView {
    Q_OBJECT
public:
    static AlertPopupView& shared();
    static void showStatus(const QString& text, QWidget* fromView, qint64 keepSeconds);
    static void setBackgroundAlpha(double alpha, bool disableActions);
    static void dismiss();
    static CountDownCircleView* countDown();

    bool animatingDismiss() const { return m_animatingDismiss; }
    bool animatingShow() const { return m_animatingShow; }
    void setPOffset(const QPointF& offset) { m_pOffset = offset; }
    double pAlpha() const { return m_pAlpha; }
    void setPAlpha(double alpha) { m_pAlpha = alpha; }
    double pPadding() const { return m_pPadding; }
    void setPPadding(double padding) { m_pPadding = padding; }
    QSizeF indicatorSize() const { return m_indicatorSize; }
    void setIndicatorSize(const QSizeF& size) { m_indicatorSize = size; }
    // Kept; the layout does not use them.
    QPointF indicatorOffset() const { return m_indicatorOffset; }
    void setIndicatorOffset(const QPointF& offset) { m_indicatorOffset = offset; }
    QSizeF labelSize() const { return m_labelSize; }
    void setLabelSize(const QSizeF& size) { m_labelSize = size; }
    QPointF labelOffset() const { return m_labelOffset; }
    void setLabelOffset(const QPointF& offset) { m_labelOffset = offset; }
    bool actionsEnabled() const { return m_actionsEnabled; }
    Platform::AppKit::TextField* label() const { return m_label; }
    CountDownCircleView* circle() const { return m_countDown; }

    void show(const QString& text, QWidget* fromView, qint64 keepSeconds);
    void showViewAnimated();
    void replaceViewQuick();
    void hideViewAnimated() override;
    static double heightForString(const QString& text, const QFont& font, double width);
    // One second of the count-down.
    void tick();
    void viewWillStartLiveResize();
    void viewDidEndLiveResize();

    ~AlertPopupView() override;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leaveHost();
    AlertPopupView();
    void initializePopup();
    void updateLayout() override;
    void setBackground() override;
    void beginShowView();
    void attachMask() override;
    void stopTimer();

    bool m_animatingDismiss = false;
    bool m_animatingShow = false;
    QSizeF m_indicatorSize { 40, 40 };
    QPointF m_indicatorOffset;
    QSizeF m_labelSize;
    QPointF m_labelOffset;
    Platform::AppKit::TextField* m_label = nullptr;
    CountDownCircleView* m_countDown = nullptr;
    bool m_isResizing = false;
    QTimer* m_tickTimer = nullptr;
    // The host shown over: when it goes, the pop-up leaves it rather than go with it.
    QMetaObject::Connection m_hostGone;
    qint64 m_toSetSeconds = 0;
};

} // namespace RovoRodozoz
