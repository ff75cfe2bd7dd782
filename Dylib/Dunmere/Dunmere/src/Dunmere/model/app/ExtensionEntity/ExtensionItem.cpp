/*
 * Stores a switched value before telling the delegate, which therefore finds the new state;
 * repeats stop early.
 */
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"

#include "Dunmere/model/app/ExtensionEntity/ExtensionDelegate.h"

void ExtensionItem::setEnabledManually(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (m_delegate)
        m_delegate->updatedExtensions(this);
}
