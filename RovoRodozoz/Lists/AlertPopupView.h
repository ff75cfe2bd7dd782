#pragma once
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/MaskView.h"

#include <QPointer>
#include <QSizeF>

#include <mutex>

class QTimer;
namespace Platform::AppKit {
class TextField;
}

namespace RovoRodozoz {

class CountDownCircleView;

// A status shown for some seconds over a host view: a dark rounded panel with a short
// text under a count-down circle, a dimming backdrop, and a mask below it that swallows
// the host's clicks unless actions are enabled. One shared instance serves the program.
class AlertPopupView : public BackgroundView {
    Q_OBJECT
public:
    static AlertPopupView& shared();
    static void showStatus(const QString& text, QWidget* fromView, qint64 keepSeconds);
    static void setBackgroundAlpha(double alpha, bool disableActions);
    static void dismiss();
    static CountDownCircleView* countDown();

    bool keepActivityCount() const { return m_keepActivityCount; }
    bool animatingDismiss() const { return m_animatingDismiss; }
    bool animatingShow() const { return m_animatingShow; }
    bool displaying() const { return m_displaying; }
    quint64 activityCount() const { return m_activityCount; }
    QPointF pOffset() const { return m_pOffset; }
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
    double backgroundAlpha() const { return m_backgroundAlpha; }
    bool actionsEnabled() const { return m_actionsEnabled; }
    QWidget* parentView() const { return m_parentView; }
    QSizeF pSize() const { return m_pSize; }
    Platform::AppKit::TextField* label() const { return m_label; }
    BackgroundView* mainHUD() const { return m_mainHUD; }
    MaskView* backgroundMask() const { return m_backgroundMask; }
    CountDownCircleView* circle() const { return m_countDown; }

    void show(const QString& text, QWidget* fromView, qint64 keepSeconds);
    void showViewAnimated();
    void replaceViewQuick();
    void hideViewAnimated();
    void popActivity();
    // The panel's rectangle at the scale, centred in the size of rect (plus the offset).
    QRectF getCenterWithInRect(const QRectF& rect, double withScale) const;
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
    AlertPopupView();
    void initializePopup();
    void updateLayout();
    void setBackground();
    void beginShowView();
    void finishHideView();
    void addMask();
    void removeMask();
    void followParent(QWidget* parent);
    void stopTimer();

    bool m_keepActivityCount = false;
    bool m_animatingDismiss = false;
    bool m_animatingShow = false;
    bool m_displaying = false;
    quint64 m_activityCount = 0;
    QPointF m_pOffset;
    double m_pAlpha = 0.9;
    double m_pPadding = 10;
    QSizeF m_indicatorSize { 40, 40 };
    QPointF m_indicatorOffset;
    QSizeF m_labelSize;
    QPointF m_labelOffset;
    QPointer<QWidget> m_parentView;
    QPointer<QWidget> m_observed;
    QSizeF m_pSize;
    Platform::AppKit::TextField* m_label = nullptr;
    QPointer<MaskView> m_backgroundMask;
    BackgroundView* m_mainHUD = nullptr;
    CountDownCircleView* m_countDown = nullptr;
    double m_backgroundAlpha = 0.4;
    bool m_actionsEnabled = false;
    bool m_isResizing = false;
    QTimer* m_tickTimer = nullptr;
    qint64 m_toSetSeconds = 0;
    std::recursive_mutex m_layoutMutex;
};

} // namespace RovoRodozoz
