/*
 * Keeps a row's check mark in step with its extension. A change made on the row goes out through
 * setChecked, and the outcome comes back through settle, which moves only the mark and so starts
 * no further switch.
 */
#include "RovoRodozoz/Lists/PluginItem.h"

#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"

namespace RovoRodozoz {

PluginItem::PluginItem(const std::shared_ptr<ExtensionItem>& item)
    : m_item(item)
    , m_checked(item && item->enabled())
{
}

void PluginItem::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    if (m_item && m_switcher) {
        // The item takes the new state before the switcher runs, because the switcher is handed
        // only the item and has to find the wanted state there.
        if (m_item->enabled() != checked) {
            m_item->setEnabled(checked);
            m_switcher(m_item);
        }
    } else if (m_item) {
        m_item->setEnabledManually(checked);
    }
    emit changed();
}

void PluginItem::settle(bool enabled)
{
    if (enabled == m_checked)
        return;
    m_checked = enabled;
    emit changed();
}

void PluginItem::setName(const QString& name)
{
    m_name = name;
    emit changed();
}

void PluginItem::setSize(const QString& size)
{
    m_size = size;
    emit changed();
}

} // namespace RovoRodozoz
