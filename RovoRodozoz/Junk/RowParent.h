#pragma once
#include "Marrowfield/BaseNode.h"
#include "Marrowfield/ItemBase.h"

#include <memory>

namespace RovoRodozoz {

// The row above a result row: a node's or an item's parent; none at a root.
inline std::shared_ptr<Base> rowParentOf(const Base* row)
{
    if (const auto* node = dynamic_cast<const BaseNode*>(row))
        return node->parent();
    if (const auto* item = dynamic_cast<const ItemBase*>(row))
        return item->parent();
    return nullptr;
}

} // namespace RovoRodozoz
