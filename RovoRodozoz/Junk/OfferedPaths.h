#pragma once
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/BaseNode.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>

namespace RovoRodozoz {

// The paths one scan (or one clean) has already handed to an owner: a junk
// category, an application, a root. The junk kinds overlap (an application's
// cache folder is also a user cache and may be a leftover of a removed
// application), so the first owner keeps a path and a later one neither lists
// nor counts it again; the bytes are then shown once and removed once.
class OfferedPaths {
public:
    void clear();
    // True when path itself, or a folder holding it, is already held.
    bool covers(const QString& path) const;
    void add(const QStringList& paths);
    // Holds path unless it is covered already; true when it was not.
    bool claim(const QString& path);
    // True when item stands for a file that an earlier owner holds: a found item
    // to leave out at once, so that no running total counts it.
    bool heldBefore(const std::shared_ptr<Base>& item) const;

    // A category's found items that an earlier owner holds leave it, unticked
    // so that its clean never reaches them; the others are held from now on.
    void keepFirst(BaseNode& category);
    // The same for an application's rows (its category nodes and their items);
    // a category node left empty is dropped. True when any row is left.
    bool keepFirst(AppUninstallEntity& record);

    // The path an item of a junk category stands for; empty when it has none.
    static QString pathOf(const std::shared_ptr<Base>& item);

private:
    static QString normal(const QString& path);
    bool coversLocked(const QString& path) const;

    mutable std::mutex m_lock;
    QSet<QString> m_paths; // guarded by m_lock
};

} // namespace RovoRodozoz
