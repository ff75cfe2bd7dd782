#include "Dunmere/model/InterJunkNode.h"

#include "Dunmere/model/AllChildrenChecks.h"

#include <algorithm>

quint64 InterJunkNode::totalSize()
{
    const quint64 records = ScanNode::totalSize();
    const quint64 sum = records + (childs().isEmpty() ? 0 : m_sideBytes.load());
    m_totalSize = sum;
    return sum;
}

quint64 InterJunkNode::selectedSize()
{
    const quint64 records = ScanNode::selectedSize();
    const quint64 sum = records + (sideBytesSelected() ? m_sideBytes.load() : 0);
    m_selectedSize = sum;
    return sum;
}

bool InterJunkNode::sideBytesSelected()
{
    const int kind = m_sideBytesKind;
    if (kind == 0)
        return ScanNode::selectedCount() > 0;
    const auto children = childs();
    return std::any_of(children.cbegin(), children.cend(),
        [kind](const auto& c) { return c && c->isKindOf(kind) && c->checkState() == CheckState::On; });
}

void InterJunkNode::addUpSelectedCountAndSize() { AllChildrenChecks::addUpSelectedCountAndSize(*this); }

void InterJunkNode::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    BaseNode::setCheckState(state, changeChildState, refreshNodes);
    AllChildrenChecks::setCheckState(*this, state, changeChildState, refreshNodes);
}

CheckState InterJunkNode::selfCheckState() { return AllChildrenChecks::selfCheckState(*this); }
