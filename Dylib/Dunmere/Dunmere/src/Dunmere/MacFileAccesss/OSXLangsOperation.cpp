/*
 * Collects the ".lproj" language folders below "/Library" and "/System" into one group per
 * language, and deletes the ticked ones on request. A query empties the groups and the set of
 * folders already entered, then recursiveSubDir descends from each top-level folder and files what
 * it finds, leaving out English and the system language. Removal takes the groups as they stand by
 * then and stays below the same roots. The group list is read and changed under m_groupLock; the
 * set of entered folders has no lock of its own.
 */
#include "Dunmere/MacFileAccesss/OSXLangsOperation.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/model/app/language/LanguageEntity.h"
#include "Dunmere/model/app/language/OSXLangsGroup.h"

#include "Platform/FolderNames.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Uses lstat, so a link is seen as a link and not as the folder it leads to. On false, st holds
// nothing usable.
bool lstatOf(const QString& path, struct stat& st) { return ::lstat(QFile::encodeName(path).constData(), &st) == 0; }

} // namespace

OSXLangsOperation& OSXLangsOperation::shared()
{
    static OSXLangsOperation instance;
    return instance;
}

OSXLangsOperation::OSXLangsOperation()
    : m_osxPaths { Platform::rooted(QStringLiteral("/Library")), Platform::rooted(QStringLiteral("/System")) }
{
}

OSXLangsOperation::~OSXLangsOperation() = default;

QList<std::shared_ptr<OSXLangsGroup>> OSXLangsOperation::allLanguages() const
{
    std::lock_guard lock(m_groupLock);
    // Building from iterators gives the caller a list of its own, but the groups in it are the
    // same objects, so a tick set on one is seen by clearOSXLanguages.
    return QList<std::shared_ptr<OSXLangsGroup>>(m_allLanguages.cbegin(), m_allLanguages.cend());
}

void OSXLangsOperation::setAllLanguages(const QList<std::shared_ptr<OSXLangsGroup>>& v)
{
    std::lock_guard lock(m_groupLock);
    m_allLanguages = QList<std::shared_ptr<OSXLangsGroup>>(v.cbegin(), v.cend());
}

void OSXLangsOperation::queryOSXLanguages()
{
    const auto stopping = stopScope();
    setAllLanguages({});
    m_walked.clear();
    // The Mac root may move between runs (tests, another sample tree).
    m_osxPaths = { Platform::rooted(QStringLiteral("/Library")), Platform::rooted(QStringLiteral("/System")) };
    for (const QString& root : std::as_const(m_osxPaths)) {
        if (!waitWhilePaused())
            break;
        struct stat st { };
        if (root.isEmpty() || !lstatOf(root, st))
            break;
        if (!S_ISDIR(st.st_mode))
            continue;
        const QStringList names
            = Platform::folderNames(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString path = root + QLatin1Char('/') + name;
            // Linked folders lead out of the system's folders: never walked.
            if (!lstatOf(path, st) || !S_ISDIR(st.st_mode))
                continue;
            if (auto* d = delegate())
                d->osxLangsScanningProgress(path);
            // Only the names of children are judged in there, so a folder directly below a root is
            // walked but not itself recorded.
            recursiveSubDir(path, stopFlag());
        }
    }
    dropKeptLanguages();
}

void OSXLangsOperation::recursiveSubDir(const QString& folder, int32_t* isStop)
{
    struct stat st { };
    // The device and inode pair identifies a folder whatever its path, which ends loops and keeps
    // a folder from being measured twice. The insert comes last so that only real folders enter
    // the set.
    if (!lstatOf(folder, st) || !S_ISDIR(st.st_mode) || !m_walked.insert({ st.st_dev, st.st_ino }).second)
        return;
    const QStringList names
        = Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (isStop && *isStop)
            break;
        const QString path = folder + QLatin1Char('/') + name;
        if (!lstatOf(path, st) || !S_ISDIR(st.st_mode))
            continue;
        const QString lower = name.toLower();
        // "base.lproj" is walked like an ordinary folder. Other ".lproj" folders are recorded
        // whole and not entered, so their contents count once, in that record's size.
        if (!lower.endsWith(QLatin1String(".lproj")) || lower == QLatin1String("base.lproj")) {
            recursiveSubDir(path, isStop);
            continue;
        }
        // Another user's folder is not offered.
        if (!ScanGuard::mayOffer(path))
            continue;
        auto record = std::make_shared<LanguageEntity>();
        record->setLangFilePath(path);
        // Six characters is the length of ".lproj": "French.lproj" is lowered to "french.lproj"
        // and passed on as "french".
        record->setLangIdentify(AppOperation::languageIdentify(lower.chopped(6)));
        // A size cut short by Stop is no size: such a row is not listed.
        const std::optional<quint64> size = record->measureSize();
        if (!size)
            continue;
        // Taken only after the size is measured, so readers of the list do not wait for the disk.
        // It covers both the search and the append, which keeps one group per identifier.
        std::lock_guard lock(m_groupLock);
        std::shared_ptr<OSXLangsGroup> group;
        for (const auto& g : std::as_const(m_allLanguages)) {
            if (g->langIdentify() == record->langIdentify()) {
                group = g;
                break;
            }
        }
        if (!group) {
            group = std::make_shared<OSXLangsGroup>();
            group->setLangIdentify(record->langIdentify());
            m_allLanguages.append(group);
        }
        group->appendFileLang(record);
        group->addLangSize(*size);
    }
    dropKeptLanguages();
}

void OSXLangsOperation::dropKeptLanguages()
{
    const QString system = AppOperation::shared().systemLanguage();
    std::lock_guard lock(m_groupLock);
    m_allLanguages.removeIf([&system](const std::shared_ptr<OSXLangsGroup>& g) {
        const QString id = g->langIdentify();
        return id == QLatin1String("en") || id == system;
    });
}

void OSXLangsOperation::clearOSXLanguages()
{
    const auto stopping = stopScope();
    QList<std::shared_ptr<OSXLangsGroup>> chosen;
    for (const auto& g : allLanguages()) {
        // A group counts as chosen even when only some of its folders are ticked; the folders
        // themselves must be fully On below.
        if (g->checkState() != CheckState::Off)
            chosen.append(g);
    }
    if (chosen.isEmpty())
        return;
    const QStringList roots = m_osxPaths;
    QList<std::shared_ptr<OSXLangsGroup>> emptied;
    for (const auto& group : std::as_const(chosen)) {
        if (!waitWhilePaused())
            break;
        QList<std::shared_ptr<LanguageEntity>> gone;
        for (const auto& folder : group->fileLangs()) {
            if (folder->checkState() != CheckState::On)
                continue;
            if (!waitWhilePaused())
                break;
            // Only below the system's folders, through real folders, and the
            // folder itself never through a link.
            struct stat st { };
            const QString path = folder->langFilePath();
            if (lstatOf(path, st) && S_ISLNK(st.st_mode))
                continue;
            if (ScanGuard::removeUnder(path, roots))
                gone.append(folder);
        }
        // Also reached when a stop ended the inner loop, so folders already deleted leave the
        // group in that case too.
        group->removeFileLangs(gone);
        if (group->fileLangs().isEmpty())
            emptied.append(group);
    }
    std::lock_guard lock(m_groupLock);
    m_allLanguages.removeIf([&emptied](const std::shared_ptr<OSXLangsGroup>& g) { return emptied.contains(g); });
}
