/*
 * Drives the collapse and expansion of a search field. A change first asks the second delegate,
 * then ends editing, then animates the width constraint; the new state, the keyboard focus and the
 * delegate's message wait for the completion block. The installed cell draws from this state and
 * calls back into toggleWidth().
 */
#include "RovoRodozoz/Fields/SearchField.h"

#include "Corvath/category/NSViewExtendTool.h"
#include "Platform/AppKit/AnimationContext.h"
#include "RovoRodozoz/Fields/SearchFieldCell.h"
#include "RovoRodozoz/Fields/SearchFieldDelegate.h"

#include <QPointer>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

SearchField::SearchField(const QRectF& frame, QWidget* parent)
    : AK::SearchField(frame, parent)
{
    auto cell = std::make_unique<SearchFieldCell>();
    // The raw pointer is taken before the move empties the unique_ptr. The cell is woken only
    // after it is installed, since it makes no search button while its control view is null.
    SearchFieldCell* taken = cell.get();
    setSearchCell(std::move(cell));
    taken->awakeFromNib();
}

SearchFieldCell* SearchField::collapsingCell() const { return dynamic_cast<SearchFieldCell*>(cell()); }

void SearchField::awakeFromNib()
{
    // Set directly, so neither the delegate nor an animation is involved.
    m_isCollapsed = true;
    m_animationDuration = 0.2;
    m_expandedWidth = 200;
}

bool SearchField::canExpand()
{
    using Op = SearchFieldDelegate::Op;
    // The local copy keeps the delegate alive through the call, even if it replaces itself
    // meanwhile.
    const std::shared_ptr<SearchFieldDelegate> d = m_secondDelegate;
    return !d || !d->answers(Op::ShouldExpand) || d->searchFieldShouldExpand(this);
}

bool SearchField::canCollapse()
{
    using Op = SearchFieldDelegate::Op;
    const std::shared_ptr<SearchFieldDelegate> d = m_secondDelegate;
    return !d || !d->answers(Op::ShouldCollapse) || d->searchFieldShouldCollapse(this);
}

void SearchField::setIsCollapsed(bool collapsed)
{
    // A refusal returns before the focus, the width or the state is touched.
    if (collapsed ? !canCollapse() : !canExpand())
        return;
    // The window gives up its keyboard focus, whoever holds it, so editing ends.
    endEditing();
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
    const double width = float(collapsed ? collapsedWidth() : m_expandedWidth);
    // The field may be deleted before the animation ends; the guarded pointer then reads null and
    // the completion does nothing.
    QPointer<SearchField> self = this;
    AK::AnimationContext::runAnimationGroup(
        [&](AK::AnimationContext& context) {
            context.setDuration(m_animationDuration);
            context.setTimingFunction(AK::TimingFunction::EaseOut);
            // Only the field's own width constraint moves it; without one nothing moves.
            if (const auto constraint
                = ExtendTool::constraintForAttribute(this, AK::LayoutConstraint::Attribute::Width))
                AK::AnimationContext::animateConstraintConstant(this, *constraint, width);
        },
        [self, collapsed] {
            if (!self)
                return;
            if (!collapsed)
                self->beginEditing();
            self->update();
            // Until here toggleWidth() still sees the old state, so a second toggle during the
            // animation asks for the same direction again. The delegate is told afterwards and
            // sees the new state.
            self->m_isCollapsed = collapsed;
            using Op = SearchFieldDelegate::Op;
            const std::shared_ptr<SearchFieldDelegate> d = self->m_secondDelegate;
            if (!d)
                return;
            if (collapsed && d->answers(Op::DidCollapse))
                d->searchFieldDidCollapse(self);
            else if (!collapsed && d->answers(Op::DidExpand))
                d->searchFieldDidExpand(self);
        });
}

} // namespace RovoRodozoz
