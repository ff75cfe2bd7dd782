/*
 * Finds the binaries below an application bundle that hold more than one architecture, and builds
 * one UniversalItem for each, with the architecture to keep and the bytes saved by dropping the
 * others. The platform has to be set before the walk, which otherwise finds nothing. Items are
 * collected locally and join the shared list under the lock when the walk ends. Ticking the
 * application then passes its state down to them.
 */
#include "Dunmere/model/app/universal/UniversalAppEntity.h"
#include "Corvath/util/Locked.h"

#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/mac_file/arch_info.h"
#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/MacFileAccesss/JunkFileRule.h"
#include "Dunmere/model/app/universal/UniversalItem.h"

#include <QFile>

#include <sys/stat.h>

namespace {

struct Arch {
    QString name;
    quint64 size;
};

// Names are copied into the result before the C list is freed. A negative size counts as 0, and a
// file without readable architectures gives an empty list.
QList<Arch> architecturesOf(const QByteArray& native)
{
    QList<Arch> archs;
    if (ArchList* list = arc_info_with_path(native.constData())) {
        for (ArchList* a = list; a; a = a->next) {
            if (a->info && a->info->arch_name)
                archs.append({ QString::fromUtf8(a->info->arch_name), quint64(qMax(0, a->info->size)) });
        }
        free_arc_arr(list);
    }
    return archs;
}

bool has(const QList<Arch>& archs, const QString& name)
{
    return std::any_of(archs.cbegin(), archs.cend(), [&](const Arch& a) { return a.name == name; });
}

} // namespace

UniversalAppEntity::UniversalAppEntity() = default;

UniversalAppEntity::~UniversalAppEntity() = default;

std::shared_ptr<AppEntity> UniversalAppEntity::create() { return std::make_shared<UniversalAppEntity>(); }

QList<std::shared_ptr<UniversalItem>> UniversalAppEntity::binariesItems() const
{
    // Callers get a list of their own, so they can go through it without holding the lock.
    std::lock_guard lock(m_fieldLock);
    return QList<std::shared_ptr<UniversalItem>>(m_binariesItems.cbegin(), m_binariesItems.cend());
}

void UniversalAppEntity::appendBinariesItems(const QList<std::shared_ptr<UniversalItem>>& items)
{
    std::lock_guard lock(m_fieldLock);
    m_binariesItems.append(items);
}

QString UniversalAppEntity::platform() const { return Locked::read(m_fieldLock, m_platform); }

void UniversalAppEntity::setPlatform(const QString& v) { Locked::write(m_fieldLock, m_platform, v); }

void UniversalAppEntity::setCheckState(CheckState state)
{
    AppEntity::setCheckState(state);
    // Mixed describes items that differ, so it stays on the application; passing it down would
    // overwrite their own states.
    if (state == CheckState::Mixed)
        return;
    for (const auto& item : binariesItems())
        item->setCheckState(state, false, nullptr);
}

void UniversalAppEntity::findAllBinaryFiles(int32_t* stop)
{
    const QString bundle = appPath();
    struct stat st { };
    // lstat does not follow links, so a bundle path that is itself a link is not walked.
    if (bundle.isEmpty() || ::lstat(QFile::encodeName(bundle).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Without knowing what the machine runs, no architecture may go.
    const QString platformName = platform();
    if (platformName.isEmpty())
        return;
    const auto self = this->self<UniversalAppEntity>();
    QList<std::shared_ptr<UniversalItem>> found;
    const auto check = [&](const FileStatus* s) {
        if (!s || !s->path || !*s->path || (stop && *stop))
            return;
        const QString path = QString::fromUtf8(s->path);
        const QString name = path.section(QLatin1Char('/'), -1);
        // Hidden files and names with an extension are passed over before the costlier file
        // checks, so a .dylib is not considered.
        if (name.startsWith(QLatin1Char('.')) || !PathText::extension(name).isEmpty())
            return;
        const QByteArray native = QFile::encodeName(path);
        struct stat fs { };
        if (::lstat(native.constData(), &fs) != 0 || !S_ISREG(fs.st_mode) || ExtendTool::isAlias(path)
            || !isbinfl(native.constData()))
            return;
        const QList<Arch> archs = architecturesOf(native);
        // The machine's own architecture is kept where present, else i386, else ppc. For platform
        // arm64, a file with i386 and ppc keeps i386 and loses ppc; one with none of the three is
        // left whole.
        QString keep;
        if (!platformName.isEmpty() && has(archs, platformName))
            keep = platformName;
        else if (has(archs, QStringLiteral("i386")))
            keep = QStringLiteral("i386");
        else if (has(archs, QStringLiteral("ppc")))
            keep = QStringLiteral("ppc");
        else
            keep = platformName;
        if (keep.isEmpty() || !has(archs, keep))
            return;
        auto item = std::make_shared<UniversalItem>();
        QList<Arch> gone;
        quint64 kept = 0, goneSize = 0;
        for (const Arch& a : archs) {
            if (a.name == keep)
                kept = a.size;
            else if (a.name != platformName)
                gone.append(a);
        }
        // A file holding just the kept architecture has nothing to lose and gets no item.
        if (gone.isEmpty())
            return;
        for (const Arch& a : std::as_const(gone))
            goneSize += a.size;
        // The universal header and the alignment padding leave with the
        // removed code: counted with the last of them, so the total is what
        // the file really loses.
        const quint64 saving = quint64(fs.st_size) > kept ? quint64(fs.st_size) - kept : 0;
        for (qsizetype i = 0; i < gone.size(); ++i) {
            const quint64 extra = i + 1 == gone.size() && saving > goneSize ? saving - goneSize : 0;
            item->setRedunDancy(gone[i].name + QLatin1Char('\\') + path, gone[i].size + extra);
        }
        item->setPath(path);
        item->setItemName(name);
        item->setItemDisplayName(name);
        item->setThinToPlatform(keep);
        item->setIconImg(GeneralUtility::iconForFile(path, 32));
        // Called for its effect, not its result: it stores the sum of the entries above as the
        // item's total size, so it has to follow them.
        item->totalThinSize();
        item->setParent(self);
        found.append(item);
    };
    const QByteArray root = QFile::encodeName(bundle);
    JunkFileRule::scan(check, [&](JunkFileRule::FileCallback callback) {
        // Results arrive through the callback, so the list the walk returns is freed at once.
        if (FileList* list = trv_all_file(root.constData(), callback, stop))
            free_file_list(list);
    });
    // Also reached after a stop: what was found until then is kept.
    appendBinariesItems(found);
}
