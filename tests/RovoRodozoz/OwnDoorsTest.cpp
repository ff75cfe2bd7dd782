// The program's own doors in the home and in the shared temporary folder: the
// log package's zip, the saved private-cache list, the icon cache, the Trash
// and the disabled-items folders we make, the folders the leftover and recent
// scans list, our configuration and feed files, a picture shown, the size
// probe written beside the cookie store, and a file that decides what to offer. alice (501) plants a way
// to bob's (502) files, or to a file only root may make, before the scan or
// between the scan and the act; the program runs as root cleaning for her and
// as herself. None of bob's files or folders is even opened, nothing changes
// outside her home and our private folders, and nothing of his is listed.
#include "RovoRodozoz/Feeds/CheckUpdater.h"
#include "RovoRodozoz/Lists/RecordImage.h"
#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Shell/SendLogFile.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/mac_file/find_user_cache/junk_scan_detail.h"
#include "Corvath/util/GeneralUtilityAttributes.h"
#include "Corvath/util/GeneralUtilityFileOps.h"
#include "Corvath/util/GeneralUtilityImages.h"
#include "Corvath/util/GeneralUtilityMedia.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/LeftAppJunk.h"
#include "Dunmere/MacFileAccesss/RecentHistoryManager.h"
#include "Dunmere/model/FreshFileSizes.h"
#include "Dunmere/model/PrivacyScanNode.h"
#include "Dunmere/model/RecentHistorys/AppRecentHistory.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"
#include "Zazediz/Zazediz.h"
#include "support/MacTree.h"
#include "support/TwoUsers.h"

#include "Platform/Doors/UserFile.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QBuffer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <optional>
#include <thread>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace RovoRodozoz;
using Way = TwoUsers::Way;

namespace {

// bob's files and folders (a folder for being listed), and any further path,
// watched from now on for being opened.
class OpenWatch {
public:
    // Has to be built after the planting and just before the act, because opens made earlier are
    // not reported and files of bob's that appear later are not watched. The descriptor is
    // non-blocking so that opened() can drain the queue and return instead of waiting for another
    // event.
    OpenWatch(const MacTree& t, const QStringList& more)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_root(t.root())
    {
        EXPECT_GE(m_fd, 0);
        QStringList paths = more;
        // Hidden entries are asked for because names such as .Trash matter here. Without
        // FollowSymlinks the walk doesn't descend through a planted link, so a folder is met under
        // its own path.
        QDirIterator it(t.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            struct stat st { };
            // lstat looks at the entry itself, so a link that leads to bob's file is judged by the
            // link's owner and type and is left out.
            if (::lstat(QFile::encodeName(p).constData(), &st) == 0 && st.st_uid == TwoUsers::kBob
                && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
                paths.append(p);
        }
        // With nothing to watch, opened() would be empty whatever the act did, and the row would
        // pass without testing anything.
        EXPECT_FALSE(paths.isEmpty());
        for (const QString& p : std::as_const(paths)) {
            // The watch sits on the inode, so an open through a second hard link to the same file
            // is reported too. Adding the same inode twice returns the same descriptor, and the
            // later path then replaces the earlier one in the map.
            const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(p).constData(), IN_OPEN | IN_DONT_FOLLOW);
            EXPECT_GE(wd, 0) << p.toStdString();
            m_paths.insert(wd, p.mid(m_root.size()));
        }
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // What was opened since, a line each.
    std::string opened()
    {
        QStringList out;
        alignas(inotify_event) char buffer[4096];
        // Ends when read() returns -1 on an empty queue. Reading consumes the events, so a second
        // call would report only what was opened after the first.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString what
                    = m_paths.value(e->wd) + (e->len ? QStringLiteral("/") + QFile::decodeName(e->name) : QString());
                // Opening a file in a watched folder can raise two events, one on the file and one
                // on the folder with the file's name in e->name. Both come to the same path, so
                // the second is dropped here.
                if (m_paths.contains(e->wd) && !out.contains(what))
                    out.append(what);
                // Events vary in length: a fixed header and then e->len bytes of padded name, 0
                // when the event concerns the watched entry itself.
                at += ssize_t(sizeof(inotify_event)) + e->len;
            }
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }

private:
    int m_fd;
    QString m_root;
    QMap<int, QString> m_paths;
};

// The changes that are not in alice's home or in a private folder of ours in
// the temporary folder.
std::string outsideHers(const std::string& changes)
{
    QStringList out;
    for (const QString& line : QString::fromStdString(changes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Takes everything after the first space, so a path such as "Library/Saved Application
        // State" stays whole. The prefixes below end in "/" and "-", so a change to the entry
        // /Users/alice itself, or to a sibling with a longer name, still counts.
        const QString path = line.section(QLatin1Char(' '), 1);
        if (!path.startsWith(QLatin1String("/Users/alice/"))
            && !path.startsWith(QLatin1String("/private/tmp/rovorodozoz-")))
            out.append(line);
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

// What a row's steps share.
struct DoorRun {
    MacTree& t;
    TwoUsers& users;
    bool asAlice;
    QStringList watched; // opened by no one either
    QStringList listed; // what a scan offers; none of it bob's
    // Written by the scan and overwritten by the act, so the check sees the act's answer.
    std::optional<QByteArray> read;
    QString icon;
    // Kept from the scan to the act, so that the act works on items found before a planting made
    // in between.
    std::shared_ptr<ExtensionEntity> kind;
    QString tmp;
};

// One door: its fixture, how alice plants each way, the scan and the act, and
// what else must hold afterwards.
struct Door {
    const char* name;
    // A planting whose way is not in this list is skipped for the door.
    std::vector<Way> ways;
    std::function<void(DoorRun&, Way)> setup;
    std::function<void(DoorRun&, Way)> plant;
    // This step and check may be null; the test calls setup, plant and act without looking.
    std::function<void(DoorRun&)> scan;
    std::function<void(DoorRun&)> act;
    std::function<void(DoorRun&)> check;
};

// Drops the home folder and the slash after it: with a home of /Users/alice,
// "/Users/alice/Library/x" becomes "Library/x". The result can then be placed in alice's home or
// in bob's. The path must lie under the home, which is not checked.
QString inHome(const QString& hostPath) { return hostPath.mid(Platform::homeDirectory().size() + 1); }

// The user-cache scan's part that reads and saves the list of private cache
// folders, with lsof's answer given (none).
void privateCacheScan()
{
    // The promise is fulfilled before the future is handed over, so the scan never waits for an
    // answer. The list that comes back belongs to the caller and is freed here.
    std::promise<mac_file_detail::PrivateFolders> none;
    none.set_value({});
    int32_t stop = 0;
    free_file_list(mac_file_detail::pri_cache_file_list(
        none.get_future(), [](FileStatus*, int32_t*) { return 0; }, &stop));
}

// A scan tree as the privacy page gives it: the applications' node.
std::shared_ptr<BaseNode> privacyTree()
{
    auto scan = std::make_shared<BaseNode>();
    auto apps = PrivacyScanNode::create();
    apps->setPrivacyType(1);
    apps->setParent(scan);
    scan->addChild(apps);
    return scan;
}

// A link put back at the name again and again while the act runs, as alice
// can keep doing; bounded by the act.
class Replanter {
public:
    Replanter(const QString& link, const QString& target)
        : m_link(QFile::encodeName(link))
        , m_target(QFile::encodeName(target))
        , m_thread([this] {
            // symlink() fails while something stands at the name, and that result is ignored on
            // purpose: the loop takes effect the moment the name becomes free.
            while (!m_stop.load()) {
                ::symlink(m_target.constData(), m_link.constData());
                std::this_thread::yield();
            }
        })
    {
    }
    // The thread uses the members, so it must be stopped and joined before they go; destroying a
    // std::thread that is still joinable would also end the program.
    ~Replanter()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    QByteArray m_link, m_target;
    std::atomic<bool> m_stop { false };
    // Declared last because members are initialised in this order: the paths and the stop flag
    // must exist before the thread starts reading them.
    std::thread m_thread;
};

// Whose the process's files are in a row.
uint runner(const DoorRun& r) { return r.asAlice ? TwoUsers::kAlice : 0; }

QList<Door> doors()
{
    // A function, not a string, because the home folder changes with each row's tree; the path has
    // to be worked out when a step runs, not when the table is built. The steps capture it by
    // value since they outlive this call.
    const auto support = [] { return inHome(Helper::getAppSupportPath()); };
    const auto plain
        = [](DoorRun& r, Way way, const QString& name, const QString& folder) { r.users.plant(way, name, folder); };
    const QString prefs = QStringLiteral("Library/Preferences");
    const QString states = QStringLiteral("Library/Saved Application State");
    // The identifiers the leftover scan offers.
    const auto leftovers = [](DoorRun& r) {
        LeftAppJunk op;
        op.queryBinariesItems();
        for (const auto& e : op.leftAppList())
            r.listed.append(e->appBundleIdentifer());
    };
    return {
        { "the log package's zip", { Way::LinkAtName, Way::LinkedFolder, Way::OthersFile },
            [support](DoorRun& r, Way) {
                // Bob's file has the same name relative to his home as alice's has to hers, so a
                // planted link has a real target, and an older package of hers is there to be
                // replaced.
                r.users.writeBobs(support() + QStringLiteral("/tmp/LogFile.zip"), "bob's zip");
                r.t.file(QStringLiteral("~/") + support() + QStringLiteral("/tmp/LogFile.zip"), "an older package");
                // The logger is shared by the whole process while the tree is new for each row, so
                // it is pointed at this row's folder before a line is written.
                Zazediz::shared().configWithLogsFolder(r.t.path(QStringLiteral("~/Library/Logs/RovoRodozoz")));
                Zazediz::shared().writeInfoLog(QStringLiteral("a line"));
            },
            [support, plain](DoorRun& r, Way way) {
                plain(r, way, support() + QStringLiteral("/tmp/LogFile.zip"), support() + QStringLiteral("/tmp"));
            },
            nullptr,
            [support](DoorRun& r) {
                const QString name = support() + QStringLiteral("/tmp/LogFile.zip");
                // alice keeps putting her link back after each removal of what stands there.
                const Replanter again(r.users.alices(name), r.users.bobs(name));
                // Repeated so that the link can come back at different moments of the sending. The
                // replanter is joined when this step returns, before the test reads the watch.
                for (int i = 0; i < 12; ++i)
                    SendLogFile().sendLogFile();
            },
            nullptr },
        { "the saved private-cache list", { Way::LinkAtName, Way::LinkedFolder, Way::OthersFile },
            [support](DoorRun& r, Way way) {
                const QString in = support() + QStringLiteral("/app_settings");
                // In bob's folder, no list at all: a rewrite through the link would make one.
                r.users.writeBobs(way == Way::LinkedFolder ? support() + QStringLiteral("/notes") : in,
                    "private cache folders:\n/private/var/folders/bo/b rwx 0 4 4096 1700000000\n");
                r.t.folder(QStringLiteral("~/") + support());
                r.t.folder(QStringLiteral("/etc"));
            },
            [support, plain](DoorRun& r, Way way) {
                const QString in = support() + QStringLiteral("/app_settings");
                // The other two ways use the common planting; a link at the name gets a target of
                // its own below.
                if (way != Way::LinkAtName)
                    return plain(r, way, in, support());
                // A link to a file only root may make, which shuts others out.
                const QByteArray mine = QFile::encodeName(r.users.alices(in));
                ::unlink(mine.constData());
                // The target doesn't exist yet. A write through the link as root would create
                // /etc/nologin in the tree, and outsideHers() would then report it, since it lies
                // outside alice's home and our temporary folders.
                ASSERT_EQ(::symlink(QFile::encodeName(r.t.path(QStringLiteral("/etc/nologin"))).constData(),
                              mine.constData()),
                    0);
                // lchown changes the link itself; chown would follow it to a target that isn't
                // there.
                ASSERT_EQ(::lchown(mine.constData(), TwoUsers::kAlice, TwoUsers::kStaff), 0);
            },
            [](DoorRun&) { privateCacheScan(); }, [](DoorRun&) { privateCacheScan(); }, nullptr },
        { "the icon cache", { Way::LinkAtName, Way::OthersFile },
            [](DoorRun& r, Way) {
                r.users.writeBobs(QStringLiteral("Library/Caches/bobs/keep"), "bob's");
                r.tmp = r.t.folder(QStringLiteral("/private/tmp"));
                // The sticky bit and open permissions of a shared temporary folder: everyone may
                // create entries in it, but ordinary users can't rename or remove one another's.
                ASSERT_EQ(::chmod(QFile::encodeName(r.tmp).constData(), 01777), 0);
                qputenv("TMPDIR", QFile::encodeName(r.tmp));
            },
            [](DoorRun& r, Way way) {
                // Where our folder is looked for: whatever we made there at the scan goes aside.
                const QByteArray usual
                    = QFile::encodeName(r.tmp + QStringLiteral("/rovorodozoz-") + QString::number(runner(r)));
                ::rename(usual.constData(), QByteArray(usual + " (ours)").constData());
                // The name we would use is taken either by alice's link to bob's folder or by an
                // empty folder that belongs to bob.
                if (way == Way::LinkAtName) {
                    ASSERT_EQ(
                        ::symlink(QFile::encodeName(r.users.bobs(QStringLiteral("Library/Caches/bobs"))).constData(),
                            usual.constData()),
                        0);
                } else {
                    ASSERT_EQ(::mkdir(usual.constData(), 0700), 0);
                }
                ASSERT_EQ(::lchown(usual.constData(), way == Way::LinkAtName ? TwoUsers::kAlice : TwoUsers::kBob,
                              TwoUsers::kStaff),
                    0);
            },
            [](DoorRun&) { Platform::temporaryDirectory(); },
            [](DoorRun& r) {
                // The row creates no such application, so the path has to come back without one to
                // read an icon from.
                r.icon = AppOperation::getOrCreateIconPath({}, r.t.path(QStringLiteral("/Applications/None.app")));
            },
            [](DoorRun& r) {
                // In a folder of the runner's, private, made in the shared folder: never the shared folder itself.
                const QString folder = QFileInfo(QFileInfo(r.icon).path()).path();
                // Two levels up from the icon: for X/Y/icon the folder tested is X.
                struct stat st { };
                EXPECT_FALSE(r.icon.isEmpty());
                EXPECT_NE(QDir::cleanPath(folder), QDir::cleanPath(r.tmp));
                // lstat rather than stat, so a link standing here fails the folder test below
                // instead of being judged by its target.
                ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
                EXPECT_TRUE(S_ISDIR(st.st_mode));
                EXPECT_EQ(st.st_uid, runner(r));
                // The mask keeps the setuid, setgid and sticky bits, so the mode must be exactly
                // 0700, with nothing extra.
                EXPECT_EQ(st.st_mode & 07777, 0700u);
            } },
        { "the Trash", { Way::LinkAtName },
            [](DoorRun& r, Way) {
                r.users.writeBobs(QStringLiteral(".Trash/bobs.txt"), "bob's");
                r.t.file(QStringLiteral("~/Downloads/old.dmg"), "old");
            },
            [plain](DoorRun& r, Way way) {
                // Her Trash not made yet: the act makes it where the link stands.
                QDir(r.users.alices(QStringLiteral(".Trash"))).removeRecursively();
                // The folder argument is empty because this door is tried only with a link at the
                // name.
                plain(r, way, QStringLiteral(".Trash"), QString());
            },
            nullptr,
            [](DoorRun& r) { GeneralUtilityFileOps::moveToTrash(r.t.path(QStringLiteral("~/Downloads/old.dmg"))); },
            nullptr },
        { "the disabled-items folder", { Way::LinkedFolder },
            [](DoorRun& r, Way) {
                // Each home has a bundle in the same place under its own name, so the names listed
                // tell whose folder was read.
                r.users.writeBobs(QStringLiteral("Library/Address Book Plug-Ins/Bobs.bundle/Contents/Info.plist"),
                    Platform::PropertyList::toData(
                        QVariantMap { { QStringLiteral("CFBundleName"), QStringLiteral("Bobs") } },
                        Platform::PropertyList::Format::Xml));
                r.t.plist(QStringLiteral("~/Library/Address Book Plug-Ins/Dialer.bundle/Contents/Info.plist"),
                    QVariantMap { { QStringLiteral("CFBundleName"), QStringLiteral("Dialer") } });
            },
            [plain](DoorRun& r, Way way) { plain(r, way, QStringLiteral("Library"), QStringLiteral("Library")); },
            [](DoorRun& r) {
                r.kind = ExtensionEntity::initWithExtensionType(2);
                r.kind->queryExtensions();
                for (const auto& i : r.kind->extensions())
                    r.listed.append(i->itemName());
            },
            [](DoorRun& r) {
                // When the planting came after the scan, these items were found in alice's own
                // Library, which has since been replaced by a link. Disabling them must not reach
                // through it.
                for (const auto& i : r.kind->extensions()) {
                    i->setDelegate(r.kind.get());
                    i->setEnabledManually(false);
                }
            },
            nullptr },
        { "the leftover scan's preferences", { Way::LinkedFolder },
            [prefs](DoorRun& r, Way) {
                // The identifier contains "bob", which is what the test's filter on the listed
                // names looks for; alice's does not.
                r.users.writeBobs(prefs + QStringLiteral("/com.bobs.secret.plist"),
                    Platform::PropertyList::toData(
                        QVariantMap { { QStringLiteral("k"), 1 } }, Platform::PropertyList::Format::Binary));
                r.t.plist(QStringLiteral("~/") + prefs + QStringLiteral("/com.alices.gone.plist"),
                    QVariantMap { { QStringLiteral("k"), 1 } }, true);
            },
            [plain, prefs](DoorRun& r, Way way) { plain(r, way, prefs, prefs); }, nullptr, leftovers, nullptr },
        { "the leftover scan's saved states", { Way::LinkedFolder },
            [states](DoorRun& r, Way) {
                r.users.writeBobs(states + QStringLiteral("/com.bobs.secret.savedState/data.data"), "bob's");
                r.t.file(QStringLiteral("~/") + states + QStringLiteral("/com.alices.gone.savedState/data.data"), "x");
            },
            [plain, states](DoorRun& r, Way way) { plain(r, way, states, states); }, nullptr, leftovers, nullptr },
        { "the applications' recent lists", { Way::LinkedFolder },
            [prefs](DoorRun& r, Way) {
                // The folder's name is what gets listed, so reading bob's list would show up as
                // "Bob".
                const QVariantMap list { { QStringLiteral("NSNavLastRootDirectory"), QStringLiteral("~/Bob") } };
                r.users.writeBobs(prefs + QStringLiteral("/com.bobs.secret.plist"),
                    Platform::PropertyList::toData(list, Platform::PropertyList::Format::Binary));
                r.t.plist(QStringLiteral("~/") + prefs + QStringLiteral("/com.alices.tool.plist"),
                    QVariantMap { { QStringLiteral("NSNavLastRootDirectory"), QStringLiteral("~/Alice") } }, true);
            },
            [plain, prefs](DoorRun& r, Way way) { plain(r, way, prefs, prefs); }, nullptr,
            [](DoorRun& r) {
                RecentHistoryManager manager;
                manager.queryAllPreferenceWithScanNode(privacyTree());
                // An entry without a last folder adds an empty string, which the filter ignores.
                for (const auto& h : manager.appRecentHistorys())
                    r.listed.append(h->lastUsedTopdirectory() ? h->lastUsedTopdirectory()->name() : QString());
            },
            nullptr },
        { "our configuration", { Way::LinkAtName, Way::LinkedFolder, Way::OthersFile },
            [support](DoorRun& r, Way) {
                SoftwareConfig bobs;
                bobs.version = QStringLiteral("bob's");
                r.users.writeBobs(support() + QStringLiteral("/config/software.dat"),
                    Platform::KeyedArchive::archivedData(bobs.encodeWithCoder()));
                // The shared status outlives a row. It is dropped, made anew under this home and
                // dropped again, so that the act begins with a new instance and not with values
                // held from before the planting.
                RuntimeStatus::releaseShared();
                RuntimeStatus::shared();
                RuntimeStatus::releaseShared();
            },
            [support, plain](DoorRun& r, Way way) {
                plain(
                    r, way, support() + QStringLiteral("/config/software.dat"), support() + QStringLiteral("/config"));
            },
            nullptr,
            [](DoorRun& r) {
                r.listed.append(RuntimeStatus::shared().softwareConfig().version);
                RuntimeStatus::releaseShared();
            },
            nullptr },
        { "a feed in our folder", { Way::LinkAtName, Way::LinkedFolder, Way::OthersFile },
            [support](DoorRun& r, Way) {
                // The version sits under mac, update, product. Bob's feed is complete down to that
                // key and alice's is an empty element, so a version with "bob" in it can only come
                // from his.
                const QVariantMap product { { QStringLiteral("version"), QStringLiteral("bob's") } };
                const QVariantMap feed { { QStringLiteral("mac"),
                    QVariantMap {
                        { QStringLiteral("update"), QVariantMap { { QStringLiteral("product"), product } } } } } };
                r.users.writeBobs(support() + QStringLiteral("/feeds/update.plist"),
                    Platform::PropertyList::toData(feed, Platform::PropertyList::Format::Xml));
                r.t.file(QStringLiteral("~/") + support() + QStringLiteral("/feeds/update.plist"), "<plist/>");
            },
            [support, plain](DoorRun& r, Way way) {
                plain(r, way, support() + QStringLiteral("/feeds/update.plist"), support() + QStringLiteral("/feeds"));
            },
            nullptr,
            [support](DoorRun& r) {
                const UpdateInfo info = CheckUpdater::create()->parsePlistContent(
                    r.users.alices(support() + QStringLiteral("/feeds/update.plist")));
                r.listed.append(info.version);
                // The shared configuration is looked at as well, in case the parse carried the
                // version over to it.
                r.listed.append(RuntimeStatus::shared().softwareConfig().version);
                RuntimeStatus::releaseShared();
            },
            nullptr },
        { "a file of hers shown or read in parts", { Way::LinkAtName, Way::LinkedFolder, Way::OthersFile },
            [](DoorRun& r, Way) {
                QImage picture(8, 8, QImage::Format_RGB32);
                picture.fill(Qt::red);
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                picture.save(&buffer, "PNG");
                // Both homes hold the same picture, so its content proves nothing. After the
                // planting, alice's name leads only to bob's, and a result from any reader
                // therefore counts as a failure.
                r.users.writeBobs(QStringLiteral("Pictures/p.png"), png);
                r.t.file(QStringLiteral("~/Pictures/p.png"), png);
            },
            [plain](
                DoorRun& r, Way way) { plain(r, way, QStringLiteral("Pictures/p.png"), QStringLiteral("Pictures")); },
            nullptr,
            [](DoorRun& r) {
                // Each reader of a file the pages show, and each that reads one in parts.
                const QString p = r.users.alices(QStringLiteral("Pictures/p.png"));
                // || stops at the first reader that returns something, which already fails the
                // row. When the row passes, each reader in the chain has been called and came back
                // empty.
                const bool shown = !GeneralUtilityImages::createThumbnail(p, 4).isNull()
                    || !GeneralUtilityMedia::getFilePreviewImage(p, 4, 4).isNull()
                    || !GeneralUtilityMedia::produceFingerprintForPicture(p).isEmpty()
                    || !RovoRodozoz::RecordImage::read(p).isNull()
                    || !GeneralUtilityMedia::getIpaPreviewImage(p).isNull()
                    || !GeneralUtilityMedia::getVideoPreviewImage(p).isNull()
                    || !GeneralUtilityAttributes::generateMD5OfFile(p).isEmpty()
                    || !ExtendTool::sha1OfPath(p).isEmpty();
                // Its result isn't judged; it is called so that the watch can see whether it opens
                // bob's file.
                ExtendTool::fileExtension(p);
                if (shown)
                    r.listed.append(QStringLiteral("bob's picture"));
            },
            nullptr },
        { "the size probe beside the cookie store", { Way::LinkedFolder },
            [](DoorRun& r, Way) {
                r.users.writeBobs(QStringLiteral("Library/Cookies/Cookies.binarycookies"), "bob's cookies");
                r.t.file(QStringLiteral("~/Library/Cookies/Cookies.binarycookies"), "alice's cookies");
            },
            [plain](DoorRun& r, Way way) {
                plain(
                    r, way, QStringLiteral("Library/Cookies/Cookies.binarycookies"), QStringLiteral("Library/Cookies"));
            },
            nullptr,
            [](DoorRun& r) {
                // A true result means the probe was measured in the folder the link leads to,
                // which is bob's.
                if (FreshFileSizes::measure(r.users.alices(QStringLiteral("Library/Cookies")), QByteArray(600, 'c'), 0))
                    r.listed.append(QStringLiteral("measured in bob's folder"));
            },
            nullptr },
        { "a deciding file that is a second name of root's", { Way::OthersFile },
            [](DoorRun& r, Way) {
                r.t.plist(QStringLiteral("~/Library/LaunchAgents/com.alices.agent.plist"),
                    QVariantMap { { QStringLiteral("Label"), QStringLiteral("alice's") } });
                const QString secret = r.t.file(QStringLiteral("/private/etc/secret"), "root's secret");
                TwoUsersDetail::owned(secret, 0, 0600);
                // Root owns this file, so the walk for bob's entries would pass it by; it has to
                // be named to be watched.
                r.watched.append(secret);
            },
            [](DoorRun& r, Way) {
                const QByteArray mine
                    = QFile::encodeName(r.t.path(QStringLiteral("~/Library/LaunchAgents/com.alices.agent.plist")));
                // link() fails if the name exists, so alice's own file goes first. A hard link is
                // no symbolic link: the name then shows a regular file, and what gives it away is
                // the inode's owner and link count.
                ASSERT_EQ(::unlink(mine.constData()), 0);
                ASSERT_EQ(::link(QFile::encodeName(r.t.path(QStringLiteral("/private/etc/secret"))).constData(),
                              mine.constData()),
                    0);
            },
            [](DoorRun& r) {
                r.read = Platform::UserFile::readDeciding(
                    r.t.path(QStringLiteral("~/Library/LaunchAgents/com.alices.agent.plist")));
            },
            [](DoorRun& r) {
                r.read = Platform::UserFile::readDeciding(
                    r.t.path(QStringLiteral("~/Library/LaunchAgents/com.alices.agent.plist")));
            },
            [](DoorRun& r) { EXPECT_FALSE(r.read && r.read->contains("secret")); } },
    };
}

} // namespace

TEST(OwnDoors, NoneLeadsToAnotherUsersFilesWhateverIsPlanted)
{
    char* const savedSupport = dev_file_app_support_folder;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    for (const Door& door : doors()) {
        for (const TwoUsers::Planting& p : TwoUsers::plantings()) {
            if (std::find(door.ways.cbegin(), door.ways.cend(), p.way) == door.ways.cend())
                continue;
            SCOPED_TRACE(std::string(door.name) + ", " + p.name);
            MacTree t(QStringLiteral("alice"));
            TwoUsers users(t, p.asAlice);
            // The global below points into this array's buffer, so the array must live until the
            // pointer is restored at the end of the row. The path is asked for only now because it
            // depends on the home that the row's tree sets up.
            QByteArray support = QFile::encodeName(Helper::getAppSupportPath());
            dev_file_app_support_folder = support.data();
            DoorRun r { t, users, p.asAlice, {}, {}, {}, {}, {}, {} };
            door.setup(r, p.way);
            users.ownHome();
            if (!p.between)
                door.plant(r, p.way);
            // A door without a scan runs the same steps for both timings: setup, plant, act. The
            // timings differ only where a scan stands between them.
            if (door.scan) {
                ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { door.scan(r); }));
            }
            if (p.between)
                door.plant(r, p.way);
            // Taken after the planting, so neither the planted entries nor what the scan changed
            // is counted against the act.
            const auto before = users.snapshot();
            OpenWatch watch(t, r.watched);
            // What the act writes into r is read again below, so run() has to carry it out where
            // this object is shared, whichever user it runs as.
            ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] { door.act(r); }));
            EXPECT_EQ(watch.opened(), "");
            EXPECT_EQ(outsideHers(users.changedSince(before)), "");
            EXPECT_EQ(r.listed.filter(QStringLiteral("bob"), Qt::CaseInsensitive), QStringList());
            if (door.check)
                door.check(r);
            dev_file_app_support_folder = savedSupport;
            // A null value means the variable was not set before, which differs from set but
            // empty; setting it to "" would not restore that.
            if (savedTmp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", savedTmp);
        }
    }
}
