/*
 * Turns a panel into a blocking question: showAndWait spins a modal loop until answer stores a
 * value and raises m_endRunloop.
 */
#include "RovoRodozoz/Panels/AnsweredPanel.h"
#include "RovoRodozoz/Panels/DialogSupport.h"
#include "RovoRodozoz/Panels/HUDView.h"

namespace RovoRodozoz {

int32_t AnsweredPanel::showAndWait(QWidget* superView, const std::function<void()>& fill)
{
    m_endRunloop = false;
    view();
    // Filled first: the texts set the panel's height, which the host centres.
    fill();
    HUDView::showViewController(this, true, superView);
    auto moot = [this] { return m_moot && m_moot(); };
    DialogSupport::runModal(view(), superView, [this, moot] { return m_endRunloop || moot(); });
    // A button's answer wins over a moot that became true in the meantime.
    if (!m_endRunloop && moot())
        answer(-2);
    return m_result;
}

void AnsweredPanel::answer(int32_t value)
{
    m_result = value;
    m_endRunloop = true;
    closeThroughDelegate();
}

} // namespace RovoRodozoz
