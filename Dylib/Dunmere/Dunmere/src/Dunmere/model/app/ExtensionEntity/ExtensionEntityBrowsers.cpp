// Chrome and Safari extensions: switched and removed in the browsers' own
// settings files.
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionLoginItem.h"

#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/ItemSize.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/FolderNames.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace PL = Platform::PropertyList;

namespace {

QString chromeFolder(const QString& leaf)
{
    return Platform::homeDirectory() + QStringLiteral("/Library/Application Support/Google/Chrome/Default/") + leaf;
}
QString chromePreferences() { return chromeFolder(QStringLiteral("Preferences")); }
QString chromeExtensions() { return chromeFolder(QStringLiteral("Extensions")); }
QString safariExtensions() { return Platform::homeDirectory() + QStringLiteral("/Library/Safari/Extensions"); }
QString safariList() { return safariExtensions() + QStringLiteral("/Extensions.plist"); }

// A name from a settings file becomes a path only when it is one plain
// component, so "../" or "/" can never lead a removal out of the folder.
QString childOf(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0)))
        return {};
    const QString path = folder + QLatin1Char('/') + name;
    return QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath() ? path : QString();
}

// The browsers' settings files are the user's own: read, and written back over
// themselves, only through real folders from the home (UserFile), so a file
// reached through a link or another user's is neither listed from nor written.

// The whole Preferences object; none when the file is missing, refused or is
// no JSON object. Qt keeps integers that fit 64 bits as integers, so ids and
// times the browser stores come back exactly.
std::optional<QJsonObject> readPreferences(const Platform::UserFile& file)
{
    if (!file.isRead())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.data());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool writePreferences(Platform::UserFile& file, const QJsonObject& prefs)
{
    return file.replace(QJsonDocument(prefs).toJson(QJsonDocument::Indented));
}

bool writeSafariList(Platform::UserFile& file, const QVariantMap& list) { return file.replace(list, PL::Format::Xml); }

QJsonObject settingsOf(const QJsonObject& prefs)
{
    return prefs.value(QStringLiteral("extensions")).toObject().value(QStringLiteral("settings")).toObject();
}

void putSettings(QJsonObject& prefs, const QJsonObject& settings)
{
    QJsonObject extensions = prefs.value(QStringLiteral("extensions")).toObject();
    extensions.insert(QStringLiteral("settings"), settings);
    prefs.insert(QStringLiteral("extensions"), extensions);
}

std::optional<QVariantMap> readSafariList(const Platform::UserFile& file)
{
    const QVariant v = file.propertyList();
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

} // namespace

void ExtensionEntity::queryChromeExtensions()
{
    const auto prefs = readPreferences(Platform::UserFile(chromePreferences()));
    if (!prefs)
        return;
    // Extensions reached through a link are someone else's files: not listed.
    if (!DescriptorWalk::openListedFolder(chromeExtensions()).isOpen())
        return;
    const QJsonObject settings = settingsOf(*prefs);
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const QString folder = childOf(chromeExtensions(), it.key());
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QJsonObject entry = it.value().toObject();
        const QString versionFolder
            = chromeExtensions() + QLatin1Char('/') + entry.value(QStringLiteral("path")).toString();
        const QJsonObject manifest = entry.value(QStringLiteral("manifest")).toObject();
        const QJsonObject icons = manifest.value(QStringLiteral("icons")).toObject();
        QString icon = versionFolder;
        if (!icons.isEmpty()) {
            qint64 largest = 0;
            for (const QString& size : icons.keys())
                largest = std::max(largest, size.toLongLong());
            if (largest > 0)
                icon = versionFolder + QLatin1Char('/') + icons.value(QString::number(largest)).toString();
        }
        auto item = std::make_shared<ExtensionItem>();
        item->setDelegate(this);
        item->setItemName(manifest.value(QStringLiteral("name")).toString());
        item->setEnabled(entry.value(QStringLiteral("state")).toInteger() == 1);
        if (QFileInfo::exists(icon))
            item->setIconPath(icon);
        item->setPath(folder);
        // What removing the folder frees, its own entry too; a size cut short
        // by Stop is no size: not listed.
        const std::optional<quint64> size = ItemSize::measure(folder);
        if (!size)
            continue;
        item->setTotalSize(*size);
        append(item, true);
    }
}

void ExtensionEntity::updateChromeExtension(ExtensionItem* item)
{
    if (m_extensionType != 0)
        return;
    Platform::UserFile file(chromePreferences());
    auto prefs = readPreferences(file);
    if (!prefs)
        return;
    const QString identifier = QFileInfo(item->path()).fileName();
    QJsonObject settings = settingsOf(*prefs);
    if (settings.contains(identifier)) {
        QJsonObject entry = settings.value(identifier).toObject();
        if (entry.value(QStringLiteral("state")).toInteger() != (item->enabled() ? 1 : 0))
            notifyRestart();
        entry.insert(QStringLiteral("state"), item->enabled() ? 1 : 0);
        settings.insert(identifier, entry);
        putSettings(*prefs, settings);
    }
    if (!writePreferences(file, *prefs))
        qWarning("Chrome preferences could not be written");
}

void ExtensionEntity::removeChormeExtensions()
{
    const ItemList chosen = ticked();
    if (m_extensionType != 0)
        return;
    Platform::UserFile file(chromePreferences());
    auto prefs = readPreferences(file);
    if (!prefs)
        return;
    QJsonObject settings = settingsOf(*prefs);
    ItemList removed;
    for (const QString& key : settings.keys()) {
        for (const auto& item : chosen) {
            if (QFileInfo(item->path()).fileName() != key)
                continue;
            const QString folder = childOf(chromeExtensions(), key);
            notifyRestart();
            // The settings entry and the listed item go only with the folder,
            // and the folder only from the Extensions folder it was listed in,
            // reached through real folders: a linked folder refuses.
            if (!folder.isEmpty() && folder == item->path()
                && KeptRecords::remove(item, folder, { chromeExtensions() })) {
                settings.remove(key);
                removed.append(item);
                reportRemoved(item.get(), true);
            } else {
                reportRemoved(item.get(), false);
                qWarning("removeItem %s failed!", qPrintable(item->path()));
            }
            break;
        }
    }
    m_extensions.removeIf([&](const std::shared_ptr<ExtensionItem>& i) { return removed.contains(i); });
    putSettings(*prefs, settings);
    if (!writePreferences(file, *prefs))
        qWarning("Chrome preferences could not be written");
}

void ExtensionEntity::querySafariExtensions()
{
    const QString folder = safariExtensions();
    if (!DescriptorWalk::openListedFolder(folder).isOpen())
        return;
    if (const Platform::UserFile file(safariList()); !file.isMissing()) {
        const auto list = readSafariList(file);
        if (!list)
            return;
        for (const QVariant& v : list->value(QStringLiteral("Installed Extensions")).toList()) {
            const QVariantMap entry = v.toMap();
            const QString archive = childOf(folder, entry.value(QStringLiteral("Archive File Name")).toString());
            if (archive.isEmpty() || !QFileInfo::exists(archive))
                continue;
            auto item = std::make_shared<ExtensionItem>();
            item->setItemName(QFileInfo(archive).fileName());
            item->setIconImg(GeneralUtility::iconForFile(archive, 64));
            // The blocks removal frees; a link counts as itself.
            const std::optional<quint64> size = ItemSize::measure(archive);
            if (!size)
                continue;
            item->setTotalSize(*size);
            item->setEnabled(
                entry.value(QStringLiteral("Enabled")).toInt() != 0 || entry.value(QStringLiteral("Enabled")).toBool());
            item->setPath(archive);
            append(item, true);
        }
        return;
    }
    for (const QString& name :
        Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = folder + QLatin1Char('/') + name;
        auto item = std::make_shared<ExtensionLoginItem>();
        item->setLoginItemType(0);
        item->setItemName(name);
        item->setIconImg(GeneralUtility::iconForFile(path, 64));
        // As removal frees it: blocks, a folder's own entry too; what a link leads to stays.
        const std::optional<quint64> size = ItemSize::measure(path);
        if (!size)
            continue;
        item->setTotalSize(*size);
        item->setEnabled(true);
        item->setPath(path);
        append(item, true);
    }
}

void ExtensionEntity::updateSafariExtension(ExtensionItem* item)
{
    Platform::UserFile file(safariList());
    auto list = readSafariList(file);
    if (!list)
        return;
    QVariantList entries = list->value(QStringLiteral("Installed Extensions")).toList();
    for (QVariant& v : entries) {
        QVariantMap entry = v.toMap();
        if (childOf(safariExtensions(), entry.value(QStringLiteral("Archive File Name")).toString()) == item->path()) {
            entry.insert(QStringLiteral("Enabled"), item->enabled());
            v = entry;
        }
    }
    list->insert(QStringLiteral("Installed Extensions"), entries);
    if (!writeSafariList(file, *list))
        qWarning("Safari extensions list could not be written");
}

void ExtensionEntity::removeSafariExtensions()
{
    const ItemList chosen = ticked();
    Platform::UserFile file(safariList());
    auto list = readSafariList(file);
    if (!list)
        return;
    const QVariantList entries = list->value(QStringLiteral("Installed Extensions")).toList();
    if (entries.isEmpty())
        return;
    QVariantList kept;
    for (const QVariant& v : entries) {
        const QString archive
            = childOf(safariExtensions(), v.toMap().value(QStringLiteral("Archive File Name")).toString());
        bool drop = false;
        ItemList removed;
        for (const auto& item : chosen) {
            if (archive.isEmpty() || item->path() != archive)
                continue;
            // The entry leaves the list only with its archive, and the archive
            // goes only from the Extensions folder, reached through real folders.
            if (KeptRecords::remove(item, archive, { safariExtensions() })) {
                drop = true;
                notifyRestart();
                removed.append(item);
                reportRemoved(item.get(), true);
            } else {
                reportRemoved(item.get(), false);
                qWarning("removeItem %s failed!", qPrintable(archive));
            }
        }
        m_extensions.removeIf([&](const std::shared_ptr<ExtensionItem>& i) { return removed.contains(i); });
        if (!drop)
            kept.append(v);
    }
    list->insert(QStringLiteral("Installed Extensions"), kept);
    if (!writeSafariList(file, *list))
        qWarning("Safari extensions list could not be written");
}
