#pragma once
#include "Pellion/progress/indeterminate/MaterialProgress.h"

#include <QList>

// The busy ring whose arc takes a new colour from a fixed palette after every cycle.
class Rainbow : public MaterialProgress {
public:
    explicit Rainbow(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // YES picks from the light palette, NO from the dark one.
    bool onLightOffDark() const { return m_onLightOffDark; }
    void setOnLightOffDark(bool on) { m_onLightOffDark = on; }

    static QList<QColor> lightColorList();
    static QList<QColor> darkColorList();
    static QColor randomColor();

    void configureLayers() override;
    void animationDidStop(Platform::AppKit::Animation& animation, bool finished) override;

private:
    bool m_onLightOffDark = false;
};
