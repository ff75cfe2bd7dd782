#include "Dunmere/MacFileAccesss/PreferencesOperation.h"

#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/MacFileAccesss/BrokenPreferencesAndLoginItem.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/BrokenLoginItem.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/LoginItems.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString userPreferences() { return PathText::home(QStringLiteral("Library/Preferences")); }
QString systemPreferences() { return Platform::rooted(QStringLiteral("/Library/Preferences")); }

QStringList launchFolders()
{
    return { Platform::rooted(QStringLiteral("/Library/LaunchAgents")),
        PathText::home(QStringLiteral("Library/LaunchAgents")),
        Platform::rooted(QStringLiteral("/Library/LaunchDaemons")),
        Platform::rooted(QStringLiteral("/System/Library/LaunchAgents")) };
}

// The folders findings come from: a removal stays inside them.
QStringList scannedFolders() { return launchFolders() << userPreferences() << systemPreferences(); }

// A plist file's bytes, read by its name in the folder the walk holds; none
// when it is not a plist file, cannot be read or is empty.
std::optional<QByteArray> plistBytes(const FileStatus* status, int dirFd, bool inHome, uint user)
{
    if (!status || !status->path || !*status->path || status->file_type == 4)
        return std::nullopt;
    const char* name = std::strrchr(status->path, '/');
    name = name ? name + 1 : status->path;
    const qsizetype length = qsizetype(std::strlen(name));
    if (length < 7 || qstrnicmp(name + length - 6, ".plist", 6) != 0)
        return std::nullopt;
    // What cannot be read as a regular file (a pipe, a device, a folder, one
    // past the size cap) is no finding, as an unreadable or empty file is not.
    // In the home, only a file the user may remove is read, reached without a
    // link: one that is a link, or another user's, decides nothing.
    std::optional<QByteArray> data
        = Platform::UserFile::readDecidingAt(dirFd, QByteArray::fromRawData(name, length), inHome, user);
    if (!data || data->isEmpty())
        return std::nullopt;
    return data;
}

// A plist file's parsed contents; invalid when it is not a plist file, cannot
// be read, is empty, does not parse or is declined for its cost.
QVariant readPlistFile(const FileStatus* status, int dirFd, bool inHome, uint user)
{
    const std::optional<QByteArray> data = plistBytes(status, dirFd, inHome, user);
    return data ? Platform::PropertyList::fromData(*data) : QVariant();
}

// Null when Stop cut the size short: a part is no size, so nothing is listed;
// null too for another user's file.
std::shared_ptr<AppItem> finding(const QString& path, const std::shared_ptr<AppItem>& item)
{
    if (!ScanGuard::belongsToUser(path))
        return nullptr;
    const std::optional<quint64> size = GeneralUtility::sizeOfFileWithPath(path);
    if (!size)
        return nullptr;
    item->setPath(path);
    item->setItemName(path.section(QLatin1Char('/'), -1));
    item->setIconImg(GeneralUtility::iconForFile(path, 32));
    item->setTotalSize(*size);
    item->setCheckState(CheckState::On, false, nullptr);
    return item;
}

// An absolute path naming a file that is there.
bool fileThere(const QVariant& v)
{
    const QString p = v.toString();
    return !p.isEmpty() && QFileInfo::exists(Platform::rooted(p));
}

} // namespace

PreferencesOperation::PreferencesOperation() = default;

PreferencesOperation::~PreferencesOperation() = default;

AppItemList& PreferencesOperation::listOf(ListKind k)
{
    switch (k) {
    case ListKind::User:
        return m_brokenUserPreferences;
    case ListKind::System:
        return m_brokenSystemPreferences;
    case ListKind::Login:
        break;
    }
    return m_brokenLoginItems;
}

AppItemList PreferencesOperation::copyOf(ListKind k) const
{
    std::lock_guard lock(m_listLock);
    const AppItemList& l = const_cast<PreferencesOperation*>(this)->listOf(k);
    return AppItemList(l.cbegin(), l.cend());
}

void PreferencesOperation::append(ListKind k, const std::shared_ptr<AppItem>& item)
{
    std::lock_guard lock(m_listLock);
    listOf(k).append(item);
}

void PreferencesOperation::takeOut(ListKind k, const AppItemList& gone)
{
    if (gone.isEmpty())
        return;
    std::lock_guard lock(m_listLock);
    listOf(k).removeIf([&gone](const std::shared_ptr<AppItem>& i) { return gone.contains(i); });
}

AppItemList PreferencesOperation::brokenUserPreferences() const { return copyOf(ListKind::User); }
AppItemList PreferencesOperation::brokenSystemPreferences() const { return copyOf(ListKind::System); }
AppItemList PreferencesOperation::brokenLoginItems() const { return copyOf(ListKind::Login); }

void PreferencesOperation::setBrokenUserPreferences(const AppItemList& v)
{
    std::lock_guard lock(m_listLock);
    m_brokenUserPreferences = AppItemList(v.cbegin(), v.cend());
}

void PreferencesOperation::setBrokenSystemPreferences(const AppItemList& v)
{
    std::lock_guard lock(m_listLock);
    m_brokenSystemPreferences = AppItemList(v.cbegin(), v.cend());
}

void PreferencesOperation::setBrokenLoginItems(const AppItemList& v)
{
    std::lock_guard lock(m_listLock);
    m_brokenLoginItems = AppItemList(v.cbegin(), v.cend());
}

void PreferencesOperation::clearAllData()
{
    std::lock_guard lock(m_listLock);
    m_brokenUserPreferences.clear();
    m_brokenSystemPreferences.clear();
    m_brokenLoginItems.clear();
}

bool PreferencesOperation::walkTopLevel(
    const QString& folder, const std::function<void(const FileStatus*, const Walked&)>& check)
{
    const QByteArray native = QFile::encodeName(folder);
    // A Preferences folder reached through a link is not listed. Its files
    // are read by name in the folder listed, held open for the walk.
    const DescriptorWalk::Folder listed = DescriptorWalk::openListedFolder(native);
    if (!listed.isOpen())
        return !isStop();
    Walked in;
    in.fd = listed.fd();
    in.inHome = folder.startsWith(Platform::homeDirectory() + QLatin1Char('/'));
    in.user = Platform::userId();
    // The walk hands its records to this thread's check only, so two
    // operations scanning at once never see each other's files.
    JunkFileRule::scan(
        [&](const FileStatus* s) {
            if (!s || !s->path || !*s->path || isStop())
                return;
            const char* slash = std::strrchr(s->path, '/');
            const char* name = slash ? slash + 1 : s->path;
            const size_t length = std::strlen(name);
            if (name[0] == '.' || (length >= 9 && std::memcmp(name + length - 9, ".DS_Store", 9) == 0))
                return;
            check(s, in);
        },
        [&](JunkFileRule::FileCallback callback) {
            const int walked = ::fcntl(listed.fd(), F_DUPFD_CLOEXEC, 0);
            if (walked < 0)
                return;
            if (FileList* list = mac_file::trv_sub_dir_at(walked, native.constData(), callback, stopFlag()))
                free_file_list(list);
        });
    return !isStop();
}

void PreferencesOperation::queryUserBrokenPreferences() { queryPreferences(true); }

void PreferencesOperation::querySystemBrokenPreferences() { queryPreferences(false); }

void PreferencesOperation::queryPreferences(bool user)
{
    const auto stopping = stopScope();
    if (!waitWhilePaused())
        return;
    m_inquiringUser = user;
    const QString folder = user ? userPreferences() : systemPreferences();
    walkTopLevel(folder, [&](const FileStatus* s, const Walked& in) { checkPreference(s, in); });
}

void PreferencesOperation::checkPreference(const FileStatus* status, const Walked& in)
{
    // Only bytes that are no property list make a broken preference: a list the
    // reader declines for its cost (however large or deeply shared) is left alone.
    // Whether they parse is all that is asked, so no value is built.
    const std::optional<QByteArray> data = plistBytes(status, in.fd, in.inHome, in.user);
    if (!data || Platform::PropertyList::check(*data) != Platform::PropertyList::Outcome::NotAList)
        return;
    const QString path = QString::fromUtf8(status->path);
    // Not a plist file at all (a folder, a link to one) is no finding either.
    struct stat st { };
    if (::stat(status->path, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const auto item = finding(path, std::make_shared<AppItem>());
    if (!item)
        return;
    const bool user = m_inquiringUser;
    append(user ? ListKind::User : ListKind::System, item);
    if (auto* d = delegate()) {
        if (user)
            d->brokenUserPreferencesScanCallBack(item);
        else
            d->brokenSystemPreferencesScanCallBack(item);
    }
}

void PreferencesOperation::checkLaunchList(const FileStatus* status, const Walked& in)
{
    const QVariant plist = readPlistFile(status, in.fd, in.inHome, in.user);
    if (!plist.isValid())
        return;
    // A list of another shape than a dictionary has no program: it is broken too.
    const QVariantMap m = plist.toMap();
    bool sound = false;
    if (m.contains(QStringLiteral("Program"))) {
        sound = fileThere(m.value(QStringLiteral("Program")));
    } else if (m.contains(QStringLiteral("ProgramArguments"))) {
        const QVariantList args = m.value(QStringLiteral("ProgramArguments")).toList();
        sound = !args.isEmpty() && fileThere(args.first());
    }
    if (sound)
        return;
    const auto item = finding(QString::fromUtf8(status->path), std::make_shared<AppItem>());
    if (!item)
        return;
    append(ListKind::Login, item);
    if (auto* d = delegate())
        d->brokenLoginItemScanCallBack(item);
}

void PreferencesOperation::queryBrokenLoginItem()
{
    const auto stopping = stopScope();
    if (!waitWhilePaused())
        return;
    for (const QString& folder : launchFolders()) {
        walkTopLevel(folder, [&](const FileStatus* s, const Walked& in) { checkLaunchList(s, in); });
        if (!waitWhilePaused())
            return;
    }
    const QList<Platform::LoginItems::Entry> entries = Platform::LoginItems::snapshot();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (Platform::LoginItems::resolves(entries[i]))
            continue;
        auto item = std::make_shared<BrokenLoginItem>();
        item->setIsSystemLoginItem(true);
        item->setIndexOfSystemLoginItem(qint32(i));
        item->setItemName(entries[i].name);
        item->setPath(QStringLiteral(""));
        item->setIconImg(GeneralUtility::iconForFile(QString(), 32));
        item->setCheckState(CheckState::On, false, nullptr);
        append(ListKind::Login, item);
        if (auto* d = delegate())
            d->brokenLoginItemScanCallBack(item);
    }
    if (auto* d = delegate())
        d->brokenLoginItemScanCallBack(nullptr);
}

bool PreferencesOperation::removeFile(const std::shared_ptr<AppItem>& item) const
{
    const QString path = item->path();
    struct stat st { };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return KeptRecords::remove(item, path, scannedFolders());
}

void PreferencesOperation::removed(ListKind k, const std::shared_ptr<AppItem>& item)
{
    auto* d = delegate();
    if (!d)
        return;
    switch (k) {
    case ListKind::User:
        d->brokenUserPreferencesRemovedCallBack(item, true);
        break;
    case ListKind::System:
        d->brokenSystemPreferencesRemovedCallBack(item, true);
        break;
    case ListKind::Login:
        d->brokenLoginItemRemovedCallBack(item, true);
        break;
    }
}

void PreferencesOperation::removeUserBrokenPreferences() { removePreferences(true); }

void PreferencesOperation::removeSystemBrokenPreferences() { removePreferences(false); }

void PreferencesOperation::removePreferences(bool user)
{
    const auto stopping = stopScope();
    if (!waitWhilePaused())
        return;
    const ListKind k = user ? ListKind::User : ListKind::System;
    AppItemList gone;
    for (const auto& item : copyOf(k)) {
        if (!waitWhilePaused())
            break;
        if (item->checkState() != CheckState::On)
            continue;
        const bool ok = removeFile(item);
        JunkFileRule::tellParent(*item, ok);
        if (ok) {
            gone.append(item);
            removed(k, item);
        }
    }
    takeOut(k, gone);
}

void PreferencesOperation::removeBrokenLoginItem()
{
    const auto stopping = stopScope();
    if (!waitWhilePaused())
        return;
    AppItemList gone;
    for (const auto& item : copyOf(ListKind::Login)) {
        const int kind = item->kind();
        if (kind != ItemNodeKind::AppItem && kind != ItemNodeKind::BrokenLoginItem)
            continue;
        if (!waitWhilePaused())
            break;
        if (item->checkState() != CheckState::On)
            continue;
        bool ok = false;
        if (kind == ItemNodeKind::AppItem) {
            ok = removeFile(item);
        } else {
            // Only an entry still at its place, under its name and still
            // leading nowhere is taken off the list; nothing else counts.
            const auto* entry = static_cast<const BrokenLoginItem*>(item.get());
            ok = Platform::LoginItems::removeUnresolved(entry->indexOfSystemLoginItem(), entry->itemName());
            KeptRecords::noteOutcome(item, ok, Platform::KeptReason::Failed);
        }
        JunkFileRule::tellParent(*item, ok);
        if (ok) {
            gone.append(item);
            removed(ListKind::Login, item);
            if (kind == ItemNodeKind::BrokenLoginItem)
                closeUp(static_cast<const BrokenLoginItem&>(*item).indexOfSystemLoginItem());
        }
    }
    takeOut(ListKind::Login, gone);
}

void PreferencesOperation::closeUp(qint32 removedIndex)
{
    // The list lost the entry at removedIndex: the entries after it moved up one place.
    for (const auto& other : copyOf(ListKind::Login)) {
        if (other->kind() != ItemNodeKind::BrokenLoginItem)
            continue;
        auto* entry = static_cast<BrokenLoginItem*>(other.get());
        if (entry->indexOfSystemLoginItem() > removedIndex)
            entry->setIndexOfSystemLoginItem(entry->indexOfSystemLoginItem() - 1);
    }
}
