#include "Dunmere/model/InterJunkNode.h"

#include "Dunmere/model/AllChildrenChecks.h"

quint64 InterJunkNode::totalSize()
{
    const quint64 records = ScanNode::totalSize();
    const auto children = childs();
    const auto saving = recordsSaving();
    const quint64 sum
        = records + (children.isEmpty() ? 0 : m_sideBytes.load()) + (saving ? saving->frees(children, true) : 0);
    m_totalSize = sum;
    return sum;
}

quint64 InterJunkNode::selectedSize()
{
    const quint64 records = ScanNode::selectedSize();
    const auto saving = recordsSaving();
    const quint64 sum = records + (ScanNode::selectedCount() > 0 ? m_sideBytes.load() : 0)
        + (saving ? saving->frees(childs(), false) : 0);
    m_selectedSize = sum;
    return sum;
}

void InterJunkNode::setRecordsSaving(std::shared_ptr<const RecordsSaving> saving)
{
    const std::lock_guard lock(m_savingLock);
    m_saving = std::move(saving);
}

std::shared_ptr<const InterJunkNode::RecordsSaving> InterJunkNode::recordsSaving() const
{
    const std::lock_guard lock(m_savingLock);
    return m_saving;
}

void InterJunkNode::addUpSelectedCountAndSize() { AllChildrenChecks::addUpSelectedCountAndSize(*this); }

void InterJunkNode::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    BaseNode::setCheckState(state, changeChildState, refreshNodes);
    AllChildrenChecks::setCheckState(*this, state, changeChildState, refreshNodes);
}

CheckState InterJunkNode::selfCheckState() { return AllChildrenChecks::selfCheckState(*this); }
