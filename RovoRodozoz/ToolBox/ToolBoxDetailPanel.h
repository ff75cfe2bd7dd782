#pragma once
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/ToolBox/ToolBoxResultOutline.h"

namespace Platform::AppKit {
class ScrollView;
class TextField;
class TextView;
}

namespace RovoRodozoz {

class GradientButton;
class GrayGradientButton;
class OutlineView;

// The tool box's detail panel: the tool's title, the ticked result tree, the
// selected total below it, and Back and Remove. The page fills the texts and
// answers the buttons.
class ToolBoxDetailPanel : public Platform::AppKit::View {
    Q_OBJECT

public:
    ToolBoxDetailPanel(std::function<ToolBoxResultOutline::Items()> roots, QWidget* parent);

    Platform::AppKit::TextField* lbMainTitle() const { return m_lbMainTitle; }
    Platform::AppKit::TextView* tvDescribe() const { return m_tvDescribe; }
    OutlineView* ovAppDetail() const { return m_ovAppDetail; }
    ToolBoxResultOutline* rows() const { return m_rows; }
    GrayGradientButton* btnBack() const { return m_btnBack; }
    GradientButton* btnRemove() const { return m_btnRemove; }

    // Rebuilds the rows from the records and opens every one of them.
    void reloadAndExpand();

protected:
    void performLayout() override;

private:
    Platform::AppKit::TextField* m_lbMainTitle = nullptr;
    QWidget* m_topSplitLine = nullptr;
    Platform::AppKit::ScrollView* m_detailScrollView = nullptr;
    OutlineView* m_ovAppDetail = nullptr;
    ToolBoxResultOutline* m_rows = nullptr;
    QWidget* m_splitLine = nullptr;
    Platform::AppKit::TextView* m_tvDescribe = nullptr;
    GrayGradientButton* m_btnBack = nullptr;
    GradientButton* m_btnRemove = nullptr;
};

} // namespace RovoRodozoz
