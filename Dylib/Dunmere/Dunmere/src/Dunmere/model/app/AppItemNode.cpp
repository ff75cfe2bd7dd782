/*
 * Builds a category of the tree as a root node with one row per item, and can tick such rows again
 * later. Row and item are linked both ways: the row binds the item, and the item has the row as
 * its parent, which is the path its state changes take upwards.
 */
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppItem.h"

AppItemNode::AppItemNode() = default;

AppItemNode::~AppItemNode() = default;

std::shared_ptr<AppItemNode> AppItemNode::category(const std::shared_ptr<Base>& holder, qint64 type,
    const QString& name, const QList<std::shared_ptr<AppItem>>& items, CheckState state)
{
    auto node = std::make_shared<AppItemNode>();
    node->setParent(holder);
    node->setNodeType(type);
    node->setIsRoot(true);
    node->setNodeName(name);
    for (const auto& item : items) {
        auto row = std::make_shared<AppItemNode>();
        row->setNodeType(type);
        row->setCheckState(state);
        row->setBindingItem(item);
        item->setCheckState(state);
        item->setParent(row);
        row->setIsRoot(false);
        row->setNodeName(item->itemName());
        row->setTotalSize(item->totalSize());
        row->setTotalCount(1);
        row->setParent(node);
        node->addChild(row);
    }
    node->setBindingItem(holder);
    node->setCheckState(state);
    // Comes last because the sum needs the rows attached, with their states and totals already
    // set.
    node->addUpSelectedCountAndSize();
    return node;
}

void AppItemNode::retickRows(const QList<std::shared_ptr<AppItemNode>>& nodes, CheckState state)
{
    for (const auto& node : nodes) {
        // Only category nodes are marked as roots, so a plain row in the list is passed over.
        if (!node->isRoot())
            continue;
        for (const auto& row : node->childs()) {
            row->setCheckState(state);
            if (const auto item = row->bindingItem())
                item->setCheckState(state);
        }
    }
}
