#include "Platform/LoginItems.h"

#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QFileInfo>

namespace Platform::LoginItems {

namespace {

const QString kSession = QStringLiteral("SessionItems");
const QString kItems = QStringLiteral("CustomListItems");

QString listPath() { return homeDirectory() + QStringLiteral("/Library/Preferences/com.apple.loginitems.plist"); }

Entry entryOf(const QVariant& v)
{
    const QVariantMap m = v.toMap();
    return { m.value(QStringLiteral("Name")).toString(), m.value(QStringLiteral("Path")).toString() };
}

} // namespace

QList<Entry> snapshot()
{
    QList<Entry> entries;
    const QVariantMap root = PropertyList::readDictionary(listPath());
    for (const QVariant& v : root.value(kSession).toMap().value(kItems).toList())
        entries.append(entryOf(v));
    return entries;
}

bool resolves(const Entry& entry)
{
    return entry.path.startsWith(QLatin1Char('/')) && QFileInfo::exists(rooted(entry.path));
}

bool removeUnresolved(int index, const QString& name)
{
    PropertyList::Format format = PropertyList::Format::Binary;
    const QVariant read = PropertyList::read(listPath(), &format);
    QVariantMap root = read.toMap();
    QVariantMap session = root.value(kSession).toMap();
    QVariantList items = session.value(kItems).toList();
    if (index < 0 || index >= items.size())
        return false;
    const Entry e = entryOf(items.at(index));
    if (e.name != name || resolves(e))
        return false;
    items.removeAt(index);
    session.insert(kItems, items);
    root.insert(kSession, session);
    return PropertyList::write(
        listPath(), root, format == PropertyList::Format::OpenStep ? PropertyList::Format::Xml : format);
}

} // namespace Platform::LoginItems
