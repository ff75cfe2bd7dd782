#pragma once
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/MaskView.h"

#include <QPointer>
#include <QSizeF>

#include <mutex>

namespace RovoRodozoz {

class OverlayPanel;

// The one overlay host: lays a panel centred over a parent view, dims the
// parent behind it and blocks the mouse from reaching the parent while the
// panel is up. At most one panel is on screen; showing another swaps it in place.
class HUDView : public BackgroundView {
    Q_OBJECT
public:
    static HUDView& shared();
    static OverlayPanel* showedVC();
    // Shows the panel over the parent and becomes its delegate.
    static void showViewController(OverlayPanel* controller, bool withMask, QWidget* withFromView);
    static void dismiss();
    static void setBackgroundAlpha(double alpha, bool disableActions);

    // What a panel's close reaches.
    Q_INVOKABLE void close();

    bool displaying() const { return m_displaying; }
    bool hasMask() const { return m_hasMask; }
    void setHasMask(bool mask);
    quint64 activityCount() const { return m_activityCount; }
    bool keepActivityCount() const { return m_keepActivityCount; }
    QSizeF pSize() const { return m_pSize; }
    QPointF pOffset() const { return m_pOffset; }
    double backgroundAlpha() const { return m_backgroundAlpha; }
    QWidget* parentView() const { return m_parentView; }
    BackgroundView* mainHUD() const { return m_mainHUD; }
    MaskView* backgroundMask() const { return m_backgroundMask; }

    void showViewController(OverlayPanel* controller, QWidget* withFromView);
    void showViewAnimated();
    void replaceViewQuick();
    void hideViewAnimated();
    void popActivity();
    QRectF getCenterWithInRect(const QRectF& rect, double withScale) const;

    ~HUDView() override;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HUDView();
    void initializePopup();
    void updateLayout();
    void setBackground();
    void beginShowView();
    void finishHideView();
    void addMask();
    void removeMask();
    void followParent(QWidget* parent);
    void bringBranchToFront();
    void restoreBranchOrder();

    bool m_keepActivityCount = false;
    bool m_displaying = false;
    bool m_hasMask = true;
    quint64 m_activityCount = 0;
    QPointF m_pOffset;
    double m_pAlpha = 1.0;
    double m_pPadding = 10.0;
    QPointer<QWidget> m_parentView;
    QPointer<QWidget> m_observed;
    // Views of the window that stood above the parent's branch, bottom first, put back on hide.
    QList<QPointer<QWidget>> m_coveredSiblings;
    QSizeF m_pSize;
    QPointer<MaskView> m_backgroundMask;
    QPointer<BackgroundView> m_mainHUD;
    QPointer<OverlayPanel> m_contentVC;
    double m_backgroundAlpha = 0.2;
    QColor m_dimColor;
    bool m_actionsEnabled = false;
    std::recursive_mutex m_layoutMutex;
};

} // namespace RovoRodozoz
