/*
 * Notes on each record whether its removal failed and why, and tells a failure to the thread's
 * innermost Watch, whether the removal ran through remove() or elsewhere and came in through
 * noteOutcome().
 */
#include "Dunmere/MacFileAccesss/KeptRecords.h"

#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Marrowfield/ItemBase.h"

namespace KeptRecords {

namespace {

thread_local Watch* t_watch = nullptr;

} // namespace

Watch::Watch(Told told)
    : m_told(std::move(told))
    , m_previous(t_watch)
{
    t_watch = this;
}

// Puts back the watch that was in force before this one, so watches must end on the thread that
// made them, in the reverse order of their making.
Watch::~Watch() { t_watch = m_previous; }

Watch* Watch::current() { return t_watch; }

void Watch::tell(const std::shared_ptr<ItemBase>& record) const
{
    if (m_told)
        m_told(record);
}

void noteOutcome(const std::shared_ptr<ItemBase>& record, bool removed, Platform::KeptReason why)
{
    if (!record)
        return;
    if (removed) {
        record->setKeptReason(Platform::KeptReason::None);
        return;
    }
    record->setKeptReason(why == Platform::KeptReason::None ? Platform::KeptReason::Failed : why);
    if (const Watch* w = Watch::current())
        w->tell(record);
}

bool remove(const std::shared_ptr<ItemBase>& record, const QString& path, const QStringList& folders)
{
    ScanGuard::Leftover left;
    const bool ok = ScanGuard::removeUnder(path, folders, &left);
    noteOutcome(record, ok, left.reason());
    return ok;
}

} // namespace KeptRecords
