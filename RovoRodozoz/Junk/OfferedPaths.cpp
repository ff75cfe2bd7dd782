/*
 * Keeps a set of normalized paths in which the first owner wins, and strips from later owners what
 * is already held. Lookups climb from a path to its parent folders, so holding a folder covers
 * what lies below it, but holding a file doesn't cover its folder. Both keepFirst forms test
 * against earlier owners first and add their own remaining paths at the end.
 */
#include "RovoRodozoz/Junk/OfferedPaths.h"

#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"

#include <QDir>

namespace RovoRodozoz {

QString OfferedPaths::normal(const QString& path)
{
    if (path.isEmpty())
        return {};
    // Works on the text alone: "/a//b/" becomes "/a/b", but symbolic links are not resolved.
    return QDir::cleanPath(path);
}

void OfferedPaths::clear()
{
    std::lock_guard lock(m_lock);
    m_paths.clear();
}

// The caller holds m_lock, which can't be locked twice by one thread; claim therefore calls this
// and not covers.
bool OfferedPaths::coversLocked(const QString& path) const
{
    // "/a/b/c" is tried as itself, then "/a/b", then "/a". Cutting at slashes keeps "/a/bc" apart
    // from a held "/a/b".
    QString p = normal(path);
    while (!p.isEmpty()) {
        if (m_paths.contains(p))
            return true;
        const qsizetype cut = p.lastIndexOf(QLatin1Char('/'));
        if (cut <= 0)
            break;
        p.truncate(cut);
    }
    return false;
}

bool OfferedPaths::covers(const QString& path) const
{
    std::lock_guard lock(m_lock);
    return coversLocked(path);
}

void OfferedPaths::add(const QStringList& paths)
{
    std::lock_guard lock(m_lock);
    for (const QString& p : paths)
        if (const QString n = normal(p); !n.isEmpty())
            m_paths.insert(n);
}

bool OfferedPaths::claim(const QString& path)
{
    const QString n = normal(path);
    if (n.isEmpty())
        return true;
    // Test and insert share one lock, so of two threads claiming the same path only one gets true.
    std::lock_guard lock(m_lock);
    if (coversLocked(n))
        return false;
    m_paths.insert(n);
    return true;
}

QString OfferedPaths::pathOf(const std::shared_ptr<Base>& item)
{
    if (const auto f = std::dynamic_pointer_cast<FileEntity>(item))
        return f->filePath();
    if (const auto a = std::dynamic_pointer_cast<AppItem>(item))
        return a->path();
    // A node answers with the path of the item bound to it; a null item fails each cast and ends
    // as empty.
    if (const auto n = std::dynamic_pointer_cast<ItemNode>(item))
        return pathOf(n->bindingItem());
    return {};
}

bool OfferedPaths::heldBefore(const std::shared_ptr<Base>& item) const
{
    const QString path = pathOf(item);
    return QDir::isAbsolutePath(path) && covers(path);
}

void OfferedPaths::keepFirst(BaseNode& category)
{
    QStringList kept;
    for (const auto& item : category.childs()) {
        // Only files: a record named inside a database holds no path of its own.
        const QString path = pathOf(item);
        if (!QDir::isAbsolutePath(path))
            continue;
        if (covers(path)) {
            item->setCheckState(CheckState::Off, true, nullptr);
            category.removeChild(item);
        } else {
            kept.append(path);
        }
    }
    // Items of one category never push each other out: it is held only now.
    add(kept);
}

bool OfferedPaths::keepFirst(AppUninstallEntity& record)
{
    QStringList kept;
    AppItemNodeList groups;
    const AppItemNodeList before = record.bindingItems();
    for (const auto& group : before) {
        for (const auto& row : group->childs()) {
            const QString path = pathOf(row);
            // A row without a path stays, and so keeps its group in the record.
            if (path.isEmpty())
                continue;
            if (covers(path)) {
                // Unticking the row unticks the item it stands for.
                row->setCheckState(CheckState::Off, true, nullptr);
                group->removeChild(row);
            } else {
                kept.append(path);
            }
        }
        if (!group->childs().isEmpty())
            groups.append(group);
    }
    if (groups.size() != before.size())
        record.setBindingItems(groups);
    // Comes after the removals, so that it works on the rows that are left.
    for (const auto& group : groups)
        group->addUpSelectedCountAndSize();
    add(kept);
    return !groups.isEmpty();
}

} // namespace RovoRodozoz
