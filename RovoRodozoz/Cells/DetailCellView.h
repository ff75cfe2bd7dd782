#pragma once
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextView.h"
#include "RovoRodozoz/Cells/ResultCellView.h"
#include "RovoRodozoz/Cells/RowLayout.h"

namespace RovoRodozoz {

// The detail row of the junk results: title, description and a tip text (which may hold
// links), laid out by constraints once the texts are in place.
class DetailCellView : public ResultCellView {
    Q_OBJECT
public:
    explicit DetailCellView(const QRectF& frame = QRectF(0, 0, 600, 36), QWidget* parent = nullptr);

    Platform::AppKit::TextField* lbDescrible() const { return m_lbDescrible; }
    Platform::AppKit::ScrollView* tvScrollView() const { return m_tvScrollView; }
    Platform::AppKit::TextView* tvTip() const { return m_tvTip; }
    // The tip, its links in the priority colour and not underlined. A row too narrow for the
    // whole name beside the whole tip shows the brief one instead (its figures, say), and the
    // whole tip under the pointer anywhere on the row.
    void setTip(const Platform::AppKit::AttributedString& tip,
        const Platform::AppKit::AttributedString& brief = Platform::AppKit::AttributedString());
    // Whether the row shows the brief tip.
    bool showsBriefTip() const { return m_showsBrief; }
    const RowLayout& customConstraints() const { return m_layout; }

private:
    void applyLayout(bool expandable, bool hasIcon) override;
    void showTip(bool brief);

    QPointer<Platform::AppKit::TextField> m_lbDescrible;
    QPointer<Platform::AppKit::ScrollView> m_tvScrollView;
    QPointer<Platform::AppKit::TextView> m_tvTip;
    RowLayout m_layout;
    Platform::AppKit::AttributedString m_tip;
    Platform::AppKit::AttributedString m_brief;
    bool m_showsBrief = false;
};

} // namespace RovoRodozoz
