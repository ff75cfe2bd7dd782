#pragma once
#include "RovoRodozoz/Buttons/SwitchLayer.h"

#include "Platform/AppKit/Control.h"

namespace RovoRodozoz {

// A small on/off switch in the material style. A click toggles it; a press
// that moves more than 5 points decides by its direction. Every change of
// state, also one made in code, sends the action.
class SwitchView : public Platform::AppKit::Control {
    Q_OBJECT
public:
    explicit SwitchView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isOn() const { return m_switchLayer->isOn(); }
    void setOn(bool on) { m_switchLayer->setOn(on); }
    // A value bound from the model: shown without sending the action.
    void showOn(bool on) { m_switchLayer->showOn(on); }
    void setSwitchEnabled(bool enabled);
    bool isSwitchEnabled() const { return m_switchLayer->isEnabled(); }

    QColor thumbOn() const { return m_thumbOn; }
    void setThumbOn(const QColor& c);
    QColor trackOn() const { return m_trackOn; }
    void setTrackOn(const QColor& c);
    QColor thumbOff() const { return m_thumbOff; }
    void setThumbOff(const QColor& c);
    QColor trackOff() const { return m_trackOff; }
    void setTrackOff(const QColor& c);
    QColor thumbDisabled() const { return m_thumbDisabled; }
    void setThumbDisabled(const QColor& c);
    QColor trackDisabled() const { return m_trackDisabled; }
    void setTrackDisabled(const QColor& c);

    SwitchLayer* switchLayer() const { return m_switchLayer.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void initContent();
    // A point of the view in the switch layer's own coordinates.
    QPointF toSwitch(const QPointF& viewPoint) const;

    QColor m_thumbOn, m_trackOn, m_thumbOff, m_trackOff, m_thumbDisabled, m_trackDisabled;
    std::shared_ptr<SwitchLayer> m_switchLayer;
};

} // namespace RovoRodozoz
