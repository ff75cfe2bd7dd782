#pragma once
#include "Marrowfield/Base.h"

#include <QString>

#include <memory>

class BaseNode;

// The screen side of a tree: told which rows changed. Every operation is
// optional; only dataChanged is ever sent by the tree.
class DataChangeDelegate {
public:
    virtual ~DataChangeDelegate() = default;

    // One node's own row changed.
    virtual void dataChanged(const std::shared_ptr<BaseNode>& node) { }
    // The rows to refresh after a check-mark change: pushed descendants
    // (deepest first), the clicked record, then its ancestors up to the root.
    virtual void dataChanged(const RefreshList& rows) { }

    virtual void sacnNodeProgress(double progress) { }
    virtual void scanNodeWithFilePath(const QString& path) { }
    virtual void scanNodeCompelete() { }
    virtual void deleteNodeFileProgress(double progress) { }
    virtual void deleteNodeFilePath(const QString& path) { }
};
