#include "Dunmere/model/InterJunkNode.h"

#include "Dunmere/model/AllChildrenChecks.h"

void InterJunkNode::addUpSelectedCountAndSize() { AllChildrenChecks::addUpSelectedCountAndSize(*this); }

void InterJunkNode::setCheckState(qint64 state, bool changeChildState, RefreshList* refreshNodes)
{
    BaseNode::setCheckState(state, changeChildState, refreshNodes);
    AllChildrenChecks::setCheckState(*this, state, changeChildState, refreshNodes);
}

qint64 InterJunkNode::selfCheckState() { return AllChildrenChecks::selfCheckState(*this); }
