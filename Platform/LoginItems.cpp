/*
 * Reads and edits the login-item list stored in a property list in the user's home. Every change
 * goes through one read-edit-write helper: the public function supplies a lambda that alters the
 * items and returns whether to save. Nothing is cached, so each call works on the file as it is
 * then, and an index from an earlier snapshot has to be checked again before use.
 */
#include "Platform/LoginItems.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QFileInfo>

#include <functional>

namespace Platform::LoginItems {

namespace {

const QString kSession = QStringLiteral("SessionItems");
const QString kItems = QStringLiteral("CustomListItems");

QString listPath() { return homeDirectory() + QStringLiteral("/Library/Preferences/com.apple.loginitems.plist"); }

Entry entryOf(const QVariant& v)
{
    const QVariantMap m = v.toMap();
    return { m.value(QStringLiteral("Name")).toString(), m.value(QStringLiteral("Path")).toString(),
        m.value(QStringLiteral("Hidden")).toBool() };
}

// Reads the list, lets edit change its items, and writes it back when edit
// says so, in the format it was found in; only a list of the user's, reached
// through real folders, is read or written (UserFile).
bool rewrite(const std::function<bool(QVariantList&)>& edit)
{
    PropertyList::Format format = PropertyList::Format::Binary;
    UserFile file(listPath());
    // A missing file counts as an empty dictionary, so the first insert can create the list; one
    // that yields no dictionary stops here and is not overwritten.
    const QVariant read = file.isMissing() ? QVariant(QVariantMap()) : file.propertyList(&format);
    if (read.typeId() != QMetaType::QVariantMap)
        return false;
    QVariantMap root = read.toMap();
    QVariantMap session = root.value(kSession).toMap();
    QVariantList items = session.value(kItems).toList();
    if (!edit(items))
        return false;
    // Only the items are replaced; other keys of the session and root dictionaries are written
    // back as read.
    session.insert(kItems, items);
    root.insert(kSession, session);
    return file.replace(root, format);
}

} // namespace

QList<Entry> snapshot()
{
    QList<Entry> entries;
    const QVariantMap root = UserFile(listPath()).propertyList().toMap();
    for (const QVariant& v : root.value(kSession).toMap().value(kItems).toList())
        entries.append(entryOf(v));
    return entries;
}

bool resolves(const Entry& entry)
{
    // An empty or relative path never resolves, so removeUnresolved may remove such an entry.
    return entry.path.startsWith(QLatin1Char('/')) && QFileInfo::exists(rooted(entry.path));
}

bool removeUnresolved(int index, const QString& name)
{
    return rewrite([&](QVariantList& items) {
        if (index < 0 || index >= items.size())
            return false;
        const Entry e = entryOf(items.at(index));
        // The list may have shifted since the caller took the index: if an earlier entry went,
        // index 2 now holds the former entry 3, and a differing name refuses the removal.
        if (e.name != name || resolves(e))
            return false;
        items.removeAt(index);
        return true;
    });
}

bool setHidden(const QString& path, bool hidden)
{
    return rewrite([&](QVariantList& items) {
        bool found = false;
        for (QVariant& v : items) {
            QVariantMap m = v.toMap();
            if (m.value(QStringLiteral("Path")).toString() == path) {
                m.insert(QStringLiteral("Hidden"), hidden);
                // toMap() gave a copy, so the changed dictionary must be stored back; its other
                // keys survive.
                v = m;
                found = true;
            }
        }
        return found;
    });
}

bool insertLast(const QString& path, bool hidden)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    return rewrite([&](QVariantList& items) {
        // The name drops only the last suffix: "/Applications/My.Tool.app" becomes "My.Tool".
        items.append(QVariantMap { { QStringLiteral("Name"), QFileInfo(path).completeBaseName() },
            { QStringLiteral("Path"), path }, { QStringLiteral("Hidden"), hidden } });
        return true;
    });
}

int removeAll(const QString& path)
{
    int removed = 0;
    const bool written = rewrite([&](QVariantList& items) {
        removed = int(items.removeIf(
            [&](const QVariant& v) { return v.toMap().value(QStringLiteral("Path")).toString() == path; }));
        return removed > 0;
    });
    // The lambda sets the count before the write, so a failed write must still report 0.
    return written ? removed : 0;
}

} // namespace Platform::LoginItems
