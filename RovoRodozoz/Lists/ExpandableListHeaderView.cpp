/*
 * Places a title, a checkbox and an expand button as one group at the right and passes their
 * clicks on. The parts are created once in the constructor but join the view when setHeaderControl
 * picks them. Clicks run through the parts' actions to the delegate, while changeToggle and
 * setCheckStatus set the parts from outside.
 */
#include "RovoRodozoz/Lists/ExpandableListHeaderView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/TextAttributes.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/TextField.h"

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;

ExpandableListHeaderView::ExpandableListHeaderView(const QRectF& frame, QWidget* parent)
    : BackgroundView(frame, parent)
{
    setupContent();
    setupConstraints();
}

void ExpandableListHeaderView::setupContent()
{
    const QImage icon = ExtendTool::getImage(QStringLiteral("expand_icon"));
    // The widths 14 here and 16 for the checkbox are repeated as numbers in layoutParts, so a
    // change has to be made in both places.
    m_expandButton = new ExpandButton(icon, icon, QRectF(0, 0, 14, 14));
    m_expandButton->setAction([this](Platform::AppKit::Control*) { toggleClick(); });
    m_label = new TextField(QRectF(0, 0, 20, 24));
    m_label->setEditable(false);
    m_label->setSelectable(false);
    m_label->setBezeled(false);
    m_label->setBordered(false);
    m_label->setDrawsBackground(false);
    m_label->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false));
    m_label->setTextColor(QColor(0x76, 0x76, 0x76));
    m_checkbox = new CheckBoxButton(QRectF(0, 0, 16, 16));
    m_checkbox->setAction([this](Platform::AppKit::Control*) { changeAllCheckStatus(); });
}

// The parts are placed by hand in layoutParts, as the header's rows of constraints would
// place them: packed against the right margin, the title as wide as its text.
void ExpandableListHeaderView::setupConstraints() { }

void ExpandableListHeaderView::setHeaderControl(qint64 control)
{
    // Parts from an earlier choice go first, so a second call can drop or add any of them; a part
    // that is not in this view is skipped.
    for (QWidget* part :
        { static_cast<QWidget*>(m_expandButton), static_cast<QWidget*>(m_checkbox), static_cast<QWidget*>(m_label) })
        if (part->parentWidget() == this)
            static_cast<View*>(part)->removeFromSuperview();
    // Only a title with any of the other two is laid out.
    m_control = control >= 4 && control <= 7 ? control : 0;
    // A value outside 4 to 7 has become 0, which leaves the header empty and makes layoutParts
    // return at once.
    if (!m_control)
        return;
    if (m_control & Expand)
        addSubview(m_expandButton);
    if (m_control & Checkbox)
        addSubview(m_checkbox);
    addSubview(m_label);
    layoutParts();
}

void ExpandableListHeaderView::performLayout() { layoutParts(); }

void ExpandableListHeaderView::layoutParts()
{
    if (!m_control)
        return;
    constexpr double Margin = 30, MiddleMargin = 10, LabelHeight = 24, MinLabel = 20;
    const double w = frame().width();
    const double mid = frame().height() / 2;
    double used = Margin * 2;
    if (m_control & Expand)
        used += 14 + MiddleMargin;
    if (m_control & Checkbox)
        used += 16 + MiddleMargin;
    TextAttributes a;
    a.font = m_label->font();
    const double natural = std::ceil(a.sizeOfText(m_label->stringValue()).width()) + 4;
    const double labelWidth = std::max(MinLabel, std::min(natural, w - used));
    // Placed from right to left. At width 400 with both parts and a title 80 wide, the title
    // starts at 290, the checkbox at 264 and the button at 240. A title 500 wide is cut to 400 -
    // 110 = 290, and the button lands at 30, just on the left margin.
    double x = w - Margin - labelWidth;
    m_label->setFrame(QRectF(x, mid - LabelHeight / 2, labelWidth, LabelHeight));
    if (m_control & Checkbox) {
        x -= MiddleMargin + 16;
        m_checkbox->setFrame(QRectF(x, mid - 8, 16, 16));
    }
    if (m_control & Expand) {
        x -= MiddleMargin + 14;
        m_expandButton->setFrame(QRectF(x, mid - 7, 14, 14));
    }
}

// Does not call the base class, so borders and colours set on this view are not drawn here.
void ExpandableListHeaderView::drawRect(QPainter&, const QRectF&) { }

void ExpandableListHeaderView::toggleClick()
{
    if (m_delegate)
        m_delegate->toggleChanged(m_expandButton->status());
}

void ExpandableListHeaderView::changeAllCheckStatus()
{
    if (m_delegate)
        m_delegate->changeCheckStatus(m_checkbox->state());
}

void ExpandableListHeaderView::changeToggle(qint64 status) { m_expandButton->setState(int(status), true); }

void ExpandableListHeaderView::setTitle(const QString& title)
{
    m_label->setStringValue(title);
    // The title's width follows its text, so a new text moves the parts to its left as well.
    layoutParts();
}

void ExpandableListHeaderView::setCheckStatus(qint64 state) { m_checkbox->setState(int(state)); }

qint64 ExpandableListHeaderView::checkStatus() const { return m_checkbox->state(); }

} // namespace RovoRodozoz
