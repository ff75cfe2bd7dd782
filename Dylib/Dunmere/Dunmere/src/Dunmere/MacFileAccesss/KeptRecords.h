#pragma once
#include "Platform/KeptReason.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ItemBase;

// The records a removal leaves, each with why (ItemBase::keptReason): set where
// the removal fails, from the reason the removal itself gives, and told as it
// happens to whoever watches the removing thread. Every page that removes listens
// through one watch, RovoRodozoz's RemovalKept::Scope, and words what it heard
// with KeptRows.
namespace KeptRecords {

// Removes path (ScanGuard::removeUnder below one of folders) for record: one
// removed forgets an earlier reason, one left is kept with the removal's.
bool remove(const std::shared_ptr<ItemBase>& record, const QString& path, const QStringList& folders);

// Notes the outcome of a removal of record made otherwise: why is the reason
// when it was left (None counts as a plain failure).
void noteOutcome(const std::shared_ptr<ItemBase>& record, bool removed, Platform::KeptReason why);

// While one lives, each record a removal on this thread leaves is told to it
// (its reason already noted). Watches nest: the innermost hears.
class Watch {
public:
    using Told = std::function<void(const std::shared_ptr<ItemBase>&)>;
    explicit Watch(Told told);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // The watch in force on this thread, or null.
    static Watch* current();
    void tell(const std::shared_ptr<ItemBase>& record) const;

private:
    Told m_told;
    Watch* m_previous = nullptr;
};

} // namespace KeptRecords
