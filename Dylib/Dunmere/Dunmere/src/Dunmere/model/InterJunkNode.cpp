#include "Dunmere/model/InterJunkNode.h"

#include "Dunmere/model/AllChildrenChecks.h"

void InterJunkNode::addUpSelectedCountAndSize() { AllChildrenChecks::addUpSelectedCountAndSize(*this); }

void InterJunkNode::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    BaseNode::setCheckState(state, changeChildState, refreshNodes);
    AllChildrenChecks::setCheckState(*this, state, changeChildState, refreshNodes);
}

CheckState InterJunkNode::selfCheckState() { return AllChildrenChecks::selfCheckState(*this); }
