#pragma once
#include <QObject>

#include <memory>

namespace RovoRodozoz {

// What joins a selector and its list: the list answers refresh (asked just before the
// popover shows); the selector answers whether a pick may happen and takes the pick.
// Every operation is optional: answers() is asked before each.
class PopoverDelegate {
public:
    enum class Operation { Refresh, DroplistItemAllowChange, DroplistItemChange };

    virtual ~PopoverDelegate() = default;
    virtual bool answers(Operation operation) const = 0;

    virtual void refresh() { }
    virtual bool droplistItemAllowChange(const std::shared_ptr<QObject>& entry) { return true; }
    virtual void droplistItemChange(const std::shared_ptr<QObject>& entry) { }
};

} // namespace RovoRodozoz
