#pragma once
#include "RovoRodozoz/Palette/BackgroundView.h"

#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"

namespace RovoRodozoz {

class AnimationView;

// A scan category tile: check box, icon, name, count and a waiting indicator, found by
// their identifiers ("CheckBox", "ImageView", "Title", "Count", "Waiting"). Which of them
// show, and where, follows the scan status given to changeScanStatus: 1 scanning (waiting
// indicator), 2 and 4 counted, 8 counted beside a hidden check box, others choosable.
class ScanCollectionItemView : public BackgroundView {
    Q_OBJECT
public:
    explicit ScanCollectionItemView(const QRectF& frame = QRectF(0, 0, 280, 60), QWidget* parent = nullptr);

    bool isScannng() const { return m_isScannng; }
    void setIsScannng(bool on) { m_isScannng = on; }
    Platform::AppKit::ImageView* imgIcon() const { return m_imgIcon; }
    Platform::AppKit::TextField* tfName() const { return m_tfName; }
    Platform::AppKit::TextField* tfCount() const { return m_tfCount; }
    // The part of that identifier; null when the tile has none.
    Platform::AppKit::View* part(const QString& identifier) const;

    void changeScanStatus(qint64 status);
    // Whether a count text stands for nothing: missing, empty, "--" or the number 0.
    static bool isEmptyCount(const QString& count);

private:
    void commonInit();
    void awakeFromNib();

    bool m_isScannng = false;
    Platform::AppKit::ImageView* m_imgIcon = nullptr;
    Platform::AppKit::TextField* m_tfName = nullptr;
    Platform::AppKit::TextField* m_tfCount = nullptr;
};

} // namespace RovoRodozoz
