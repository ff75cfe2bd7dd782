/*
 * Hands selection handling to the AllChildrenChecks helpers, which take the node itself.
 */
#include "Dunmere/model/PrivacyScanNode.h"

#include "Dunmere/model/AllChildrenChecks.h"

void PrivacyScanNode::addUpSelectedCountAndSize() { AllChildrenChecks::addUpSelectedCountAndSize(*this); }

void PrivacyScanNode::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    // The base call is qualified, so it doesn't come back into this override; the helper then runs
    // with the same arguments.
    BaseNode::setCheckState(state, changeChildState, refreshNodes);
    AllChildrenChecks::setCheckState(*this, state, changeChildState, refreshNodes);
}

CheckState PrivacyScanNode::selfCheckState() { return AllChildrenChecks::selfCheckState(*this); }
