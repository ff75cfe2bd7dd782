#pragma once
#include "Platform/KeptReason.h"

#include <QHash>
#include <QList>

#include <memory>
#include <mutex>

class ItemBase;
namespace KeptRecords {
class Watch;
}

namespace RovoRodozoz {

// What a removal left and why, as the engine tells it on the worker: while a Scope
// lives on the removing thread, each record the removal leaves (told where
// KeptRecords::noteOutcome leaves one, through its Watch) is noted here with its
// reason; the page reads them on the GUI thread once the worker returned, for its
// result (KeptRows words them). The one listener of every page that removes: the
// uninstall pages, the tool box, the junk clean (each through RemovalProgress::counting
// or UninstallRun).
class RemovalKept {
public:
    struct Left {
        std::shared_ptr<ItemBase> item;
        Platform::KeptReason why = Platform::KeptReason::Failed;
    };

    // In force on its thread while it lives: what a removal leaves goes to kept.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<RemovalKept> kept);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::unique_ptr<KeptRecords::Watch> m_watch;
    };

    // A new removal: nothing left yet.
    void clear();
    // Each record once, with the reason it was last left for, in the order first told.
    QList<Left> left() const;

private:
    void note(const std::shared_ptr<ItemBase>& item);

    mutable std::mutex m_lock;
    QList<Left> m_left; // guarded by m_lock, as is the index
    QHash<const ItemBase*, qsizetype> m_at; // where each record is in m_left
};

} // namespace RovoRodozoz
