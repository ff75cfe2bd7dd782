#pragma once
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/MaskView.h"

#include <QPointer>
#include <QSizeF>

#include <mutex>

namespace RovoRodozoz {

// The mechanics every overlay shares: a backdrop laid over a parent view, a panel centred in it,
// a mask below the backdrop that swallows the parent's clicks unless actions are enabled, and an
// activity count so that nested showings hide the panel only when the last one is done.
// What the panel holds, how it is drawn and animated stay with the overlay itself.
class OverlayHostView : public BackgroundView {
    Q_OBJECT
public:
    bool keepActivityCount() const { return m_keepActivityCount; }
    bool displaying() const { return m_displaying; }
    quint64 activityCount() const { return m_activityCount; }
    QPointF pOffset() const { return m_pOffset; }
    double backgroundAlpha() const { return m_backgroundAlpha; }
    QWidget* parentView() const { return m_parentView; }
    QSizeF pSize() const { return m_pSize; }
    BackgroundView* mainHUD() const { return m_mainHUD; }
    MaskView* backgroundMask() const { return m_backgroundMask; }

    virtual void hideViewAnimated() = 0;
    // Ends one showing; the last one hides the panel.
    void popActivity();
    // The panel's rectangle at the scale, centred in the size of rect (plus the offset).
    QRectF getCenterWithInRect(const QRectF& rect, double withScale) const;
    // A view may name, in this property, the width of a strip at its left that panels shown over
    // it or inside it keep clear of (the main window's sidebar).
    static constexpr const char* kClearLeftProperty = "overlayClearLeft";
    // Where the panel goes in the parent: centred in the rest of the parent beside a strip kept
    // clear when it fits there, else centred in the whole parent.
    QRectF panelFrame() const;

    ~OverlayHostView() override;

protected:
    OverlayHostView();

    virtual void updateLayout() = 0;
    virtual void setBackground() = 0;
    // Moves the overlay into the parent and watches its size.
    virtual void reparentOver(QWidget* parent);
    // Puts the mask into the parent view.
    virtual void attachMask();

    // Pops one activity when showings are counted, else hides at once.
    void dismissShowing();
    void applyBackgroundAlpha(double alpha, bool disableActions);
    // Lays the backdrop over the parent and the panel, centred, on it.
    void coverParent();
    void finishHideView();
    void addMask();
    void removeMask();
    void followParent(QWidget* parent);

    bool m_keepActivityCount = false;
    bool m_displaying = false;
    quint64 m_activityCount = 0;
    QPointF m_pOffset;
    double m_pAlpha = 1.0;
    double m_pPadding = 10.0;
    QPointer<QWidget> m_parentView;
    QPointer<QWidget> m_observed;
    QSizeF m_pSize;
    QPointer<MaskView> m_backgroundMask;
    QPointer<BackgroundView> m_mainHUD;
    double m_backgroundAlpha = 0.2;
    bool m_actionsEnabled = false;
    std::recursive_mutex m_layoutMutex;
};

} // namespace RovoRodozoz
