#include "RovoRodozoz/Fields/SearchField.h"

#include "Platform/AppKit/AnimationContext.h"
#include "RovoRodozoz/Fields/SearchFieldCell.h"

#include <QPointer>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

SearchField::SearchField(const QRectF& frame, QWidget* parent)
    : AK::SearchField(frame, parent)
{
    auto cell = std::make_unique<SearchFieldCell>();
    SearchFieldCell* taken = cell.get();
    setSearchCell(std::move(cell));
    taken->awakeFromNib();
}

SearchFieldCell* SearchField::collapsingCell() const { return dynamic_cast<SearchFieldCell*>(cell()); }

void SearchField::setIsCollapsed(bool collapsed)
{
    endEditing();
    const double width = float(collapsed ? collapsedWidth() : m_expandedWidth);
    QRectF target = frame();
    target.setWidth(width);
    QPointer<SearchField> self = this;
    AK::AnimationContext::runAnimationGroup(
        [&](AK::AnimationContext& context) {
            context.setDuration(m_animationDuration);
            context.setTimingFunction(AK::TimingFunction::EaseOut);
            AK::AnimationContext::animateFrame(this, target);
        },
        [self, collapsed] {
            if (!self)
                return;
            if (!collapsed)
                self->beginEditing();
            self->update();
            self->m_isCollapsed = collapsed;
        });
}

} // namespace RovoRodozoz
