#pragma once
#include <QWidget>

#include <memory>

class BaseInfoEntity;

namespace RovoRodozoz {

// How a drop-down or pop-up selector lets its owner refuse a pick, keep its own title, and
// learn of the chosen entry. Every operation is optional: answers() is asked before each.
class PopupDelegate {
public:
    enum class Operation { AllowChangeObject, ChangedObject, AllowChangeShowContent };

    virtual ~PopupDelegate() = default;
    virtual bool answers(Operation operation) const = 0;

    // False refuses the pick.
    virtual bool droplistAllowChangeObject(QWidget* droplist, const std::shared_ptr<BaseInfoEntity>& object)
    {
        return true;
    }
    // The entry is now chosen and shown.
    virtual void droplistChangedObject(QWidget* droplist, const std::shared_ptr<BaseInfoEntity>& object) { }
    // Asked by the pop-up selector only: false keeps the title the owner gave.
    virtual bool droplistAllowChangeShowContent(QWidget* droplist, const std::shared_ptr<BaseInfoEntity>& object)
    {
        return true;
    }
};

} // namespace RovoRodozoz
