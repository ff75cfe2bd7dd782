#pragma once
#include "RovoRodozoz/Palette/OverlayHostView.h"

namespace RovoRodozoz {

class OverlayPanel;

// The one overlay host: lays a panel centred over a parent view, dims the
// parent behind it and blocks the mouse from reaching the parent while the
// panel is up. At most one panel is on screen; showing another swaps it in place.
class HUDView : public OverlayHostView {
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

    bool hasMask() const { return m_hasMask; }
    void setHasMask(bool mask);

    void showViewController(OverlayPanel* controller, QWidget* withFromView);
    void showViewAnimated();
    void replaceViewQuick();
    void hideViewAnimated() override;

    ~HUDView() override;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape and Return while a panel is up: its answer, whichever view has the focus.
    bool panelKey(QObject* watched, QEvent* event);

private:
    HUDView();
    void initializePopup();
    void updateLayout() override;
    void setBackground() override;
    void beginShowView();
    // Also puts back the views the overlay covered.
    void finishHideView();
    void reparentOver(QWidget* parent) override;
    void bringBranchToFront();
    void restoreBranchOrder();

    bool m_hasMask = true;
    // Views of the window that stood above the parent's branch, bottom first, put back on hide.
    QList<QPointer<QWidget>> m_coveredSiblings;
    QPointer<OverlayPanel> m_contentVC;
    QColor m_dimColor;
};

} // namespace RovoRodozoz
