#include "Dunmere/model/app/AppItemNode.h"

AppItemNode::AppItemNode() = default;

AppItemNode::~AppItemNode() = default;
