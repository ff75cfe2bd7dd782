/*
 * Gathers the records one removal leaves, written from the removing thread through the watch and
 * handed to the page as a copy taken under the same lock.
 */
#include "RovoRodozoz/Bridge/RemovalKept.h"

#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Marrowfield/ItemBase.h"

namespace RovoRodozoz {

RemovalKept::Scope::Scope(std::shared_ptr<RemovalKept> kept)
{
    if (!kept)
        return;
    // Told on the removing thread, the reason already noted on the record.
    m_watch = std::make_unique<KeptRecords::Watch>(
        [kept = std::move(kept)](const std::shared_ptr<ItemBase>& item) { kept->note(item); });
}

RemovalKept::Scope::~Scope() = default;

void RemovalKept::clear()
{
    std::lock_guard lock(m_lock);
    m_left.clear();
    m_at.clear();
}

QList<RemovalKept::Left> RemovalKept::left() const
{
    std::lock_guard lock(m_lock);
    return m_left;
}

void RemovalKept::note(const std::shared_ptr<ItemBase>& item)
{
    if (!item)
        return;
    const Platform::KeptReason why
        = item->keptReason() == Platform::KeptReason::None ? Platform::KeptReason::Failed : item->keptReason();
    std::lock_guard lock(m_lock);
    // A record told again keeps its place and takes the newer reason: A, B, A leaves the list A,
    // B.
    if (const auto at = m_at.constFind(item.get()); at != m_at.cend()) {
        m_left[*at].why = why;
        return;
    }
    m_at.insert(item.get(), m_left.size());
    // The shared pointer held here keeps the record alive, so its address stays a unique key in
    // m_at.
    m_left.append({ item, why });
}

} // namespace RovoRodozoz
