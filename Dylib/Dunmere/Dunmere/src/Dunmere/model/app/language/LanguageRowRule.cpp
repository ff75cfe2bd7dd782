/*
 * Shared steps for rows that pass a changed mark upward and for rows that keep a measured size.
 */
#include "Dunmere/model/app/language/LanguageRowRule.h"

#include "Dunmere/model/ItemSize.h"

namespace LanguageRowRule {

void notifyParent(Base& row, const std::shared_ptr<Base>& parent, RefreshList* refreshNodes)
{
    if (!parent)
        return;
    RefreshList own;
    // Stands in when the caller has no list, so the parents up the chain still receive one; it
    // lives until they return.
    RefreshList* list = refreshNodes ? refreshNodes : &own;
    if (auto me = row.self())
        list->append(me);
    parent->notifyCheckStateChanged(CheckState::Mixed, list);
}

std::optional<quint64> measured(std::atomic<quint64>& stored, const QString& path)
{
    // 0 means not yet measured, so an item of zero bytes is measured again on the next call.
    if (const quint64 size = stored)
        return size;
    const std::optional<quint64> size = path.isEmpty() ? 0 : ItemSize::measure(path);
    // A cut walk leaves stored at 0, so a later call can try again.
    if (size)
        stored = *size;
    return size;
}

quint64 storedOrMeasured(std::atomic<quint64>& stored, const QString& path)
{
    return ItemSize::mayWalk() ? measured(stored, path).value_or(0) : quint64(stored);
}

} // namespace LanguageRowRule
