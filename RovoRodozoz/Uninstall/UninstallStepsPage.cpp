#include "RovoRodozoz/Uninstall/UninstallStepsPage.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "RovoRodozoz/Lists/OutlineView.h"

namespace RovoRodozoz {

UninstallStepsPage::UninstallStepsPage(const QRectF& frame, QWidget* parent)
    : UninstallPage(frame, std::make_shared<UninstallOperation>(), 36, parent)
{
    m_checkImage = ExtendTool::getSVGImage(QStringLiteral("Checked"), { 128, 128 });
    static const char* const marks[3] = { "One_Step", "Two_Step", "Three_Step" };
    static const char* const pale[3] = { "One_Step_pale", "Two_Step_Pale", "Three_Step_Pale" };
    for (int i = 0; i < 3; ++i) {
        m_stepImages[i] = ExtendTool::getImage(QLatin1String(marks[i]));
        m_stepPaleImages[i] = ExtendTool::getImage(QLatin1String(pale[i]));
    }
}

Platform::AppKit::OutlineView* UninstallStepsPage::treeOutline() const { return m_steps.ovAppDetail; }

UninstallStepViews::Handlers UninstallStepsPage::stepHandlers()
{
    return UninstallStepViews::Handlers {
        .home = [this](QObject* s) { onHomeClick(s); },
        .stop = [this](QObject* s) { onStopClick(s); },
        .detail = [this](QObject* s) { onDetailClick(s); },
        .process = [this](QObject* s) { onProcessClick(s); },
        .back = [this](QObject* s) { onBackClick(s); },
        .remove = [this](QObject* s) { onStartRemove(s); },
    };
}

void UninstallStepsPage::slideContent(QWidget* panel, unsigned slideMode)
{
    if (m_contentShown == panel)
        return;
    UninstallStepViews::addTransition(m_contentBox, false, slideMode);
    showContent(panel);
}

void UninstallStepsPage::showProcessBox(QWidget* panel) { m_steps.showProcessBox(panel); }

void UninstallStepsPage::layoutVersion() { m_steps.layoutVersion(); }

} // namespace RovoRodozoz
