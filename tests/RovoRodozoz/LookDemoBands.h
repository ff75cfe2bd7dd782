#pragma once

#include <QImage>
#include <QRectF>

#include <functional>
#include <vector>

namespace RovoRodozoz {
class BackgroundView;
}

// The look demo window grows by one band per family of controls, stacked below its fixed part
// in the order the bands register. A band's file registers it at start-up:
//
//   static const bool registered = registerLookDemoBand({ "Sliders", 120, [](RovoRodozoz::BackgroundView& w, QRectF
//   area) {
//       ... add controls inside area ...
//       return [area](const QImage& shot) { ... EXPECT on pixels of shot ... };
//   } });
//
// `area` is in window coordinates, right of the sidebar; the returned check runs on the grabbed
// window after every band is placed, shown and animations have settled.
struct LookDemoBand {
    using Check = std::function<void(const QImage& shot)>;
    const char* name;
    qreal height;
    std::function<Check(RovoRodozoz::BackgroundView& window, QRectF area)> place;
};

bool registerLookDemoBand(LookDemoBand band);
const std::vector<LookDemoBand>& lookDemoBands();
