/*
 * Wires a result row to its buttons, its parent and its screen. A button set here gets the item as
 * its target, so a click comes back to the item and is passed on to the view controller. Deletion
 * reports go the other way, up through the parent and then into the item's own counters. The
 * pointers share m_lock, while the counters are atomics.
 */
#include "Marrowfield/ItemBase.h"

#include "Marrowfield/DeletionCount.h"
#include "Marrowfield/TextCall.h"
#include "Platform/AppKit/Button.h"
#include "Platform/Dispatch.h"

ItemBase::ItemBase() = default;

ItemBase::~ItemBase() = default;

using Platform::AppKit::Button;

Button* ItemBase::openFinderButton() const
{
    std::lock_guard lock(m_lock);
    return m_openFinderButton.data();
}

void ItemBase::setOpenFinderButton(Button* button)
{
    {
        // The lock covers only the swap and ends before the button is called. Setting the same
        // button again returns early and does not wire it twice.
        std::lock_guard lock(m_lock);
        if (m_openFinderButton.data() == button)
            return;
        m_openFinderButton = button;
    }
    if (button) {
        button->setTarget(this);
        button->setAction(QByteArrayLiteral("onOpenClick"));
    }
}

Button* ItemBase::deleteButton() const
{
    std::lock_guard lock(m_lock);
    return m_deleteButton.data();
}

void ItemBase::setDeleteButton(Button* button)
{
    {
        std::lock_guard lock(m_lock);
        if (m_deleteButton.data() == button)
            return;
        m_deleteButton = button;
    }
    if (button) {
        button->setTarget(this);
        button->setAction(QByteArrayLiteral("onDeleteClick"));
    }
}

std::shared_ptr<Base> ItemBase::parent() const
{
    std::lock_guard lock(m_lock);
    // The caller gets a shared hold on the parent, or null once the parent is gone.
    return m_parent.lock();
}

void ItemBase::setParent(const std::shared_ptr<Base>& parent)
{
    std::lock_guard lock(m_lock);
    m_parent = parent;
}

QObject* ItemBase::viewController() const
{
    std::lock_guard lock(m_lock);
    return m_viewController.data();
}

void ItemBase::setViewController(QObject* v)
{
    std::lock_guard lock(m_lock);
    m_viewController = v;
}

QObject* ItemBase::expandButton() const
{
    std::lock_guard lock(m_lock);
    return m_expandButton.data();
}

void ItemBase::setExpandButton(QObject* button)
{
    std::lock_guard lock(m_lock);
    m_expandButton = button;
}

void ItemBase::reset()
{
    setTotalSize(0);
    setTotalCount(0);
    setSelectedSize(0);
    setSelectedCount(0);
    setDeletedCount(0);
    setDeletedSize(0);
    setRealDeletedCount(0);
    setRealDeletedSize(0);
    setKeptReason(Platform::KeptReason::None);
}

void ItemBase::removeControls()
{
    // The task captures these guarded copies and not the item, so it can run after the item is
    // gone; a button destroyed meanwhile reads as null and is skipped.
    QPointer<Button> open;
    QPointer<Button> remove;
    {
        std::lock_guard lock(m_lock);
        open = m_openFinderButton;
        remove = m_deleteButton;
    }
    auto takeOut = [open, remove] {
        for (const QPointer<Button>& button : { open, remove }) {
            if (button && button->superview())
                button->removeFromSuperview();
        }
    };
    if (Platform::Dispatch::isMainThread())
        takeOut();
    else
        Platform::Dispatch::main(takeOut);
}

void ItemBase::increaseDeletedCount(const QVariant& count, const QVariant& size)
{
    // The temporary from parent() lives until the call returns, which keeps the parent alive while
    // it is told.
    DeletionCount::increase(parent().get(), "increaseDeletedCount", count, size, m_deletedCount, m_deletedSize);
}

void ItemBase::increaseRealDeletedCount(const QVariant& count, const QVariant& size)
{
    DeletionCount::increase(
        parent().get(), "increaseRealDeletedCount", count, size, m_realDeletedCount, m_realDeletedSize);
}

void ItemBase::onOpenClick(QObject*)
{
    if (QObject* vc = viewController())
        TextCall::send(vc, "openItemFilder", { QVariant::fromValue<QObject*>(this) });
}

void ItemBase::onDeleteClick(QObject*)
{
    if (QObject* vc = viewController())
        TextCall::send(vc, "deleteItem", { QVariant::fromValue<QObject*>(this) });
}
