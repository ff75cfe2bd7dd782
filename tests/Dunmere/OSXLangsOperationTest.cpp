/*
 * Builds a small Mac tree, scans it for language folders through the shared OSXLangsOperation and
 * compares the groups, and later the bytes freed, with what was planted. SystemMac lays out the
 * tree and sets the system language for as long as it lives, and Folders records the paths the
 * scan reports. The operation is one shared object, so both tests call reset() before a query. A
 * query fills allLanguages(); ticks are then set on groups and folders, and clearOSXLanguages()
 * acts on them.
 */
#include "Dunmere/MacFileAccesss/OSXLangsOperation.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/app/language/LanguageEntity.h"
#include "Dunmere/model/app/language/OSXLangsGroup.h"

#include "support/MacTree.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Adds up allocated blocks, not file lengths, so the difference between two calls is the space a
// removal gave back. lstat measures a link itself, and the iterator does not descend into linked
// folders, so files outside are not counted twice.
qint64 diskBytes(const QString& root)
{
    qint64 sum = 0;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st { };
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) == 0)
            sum += qint64(st.st_blocks) * 512;
    }
    return sum;
}

struct Folders : OSXLangsCallBack {
    QStringList walked;
    void osxLangsScanningProgress(const QString& p) override { walked.append(p); }
};

struct SystemMac {
    MacTree t;
    // Member initialisers run before the constructor body, so this holds the language from before
    // the change. The destructor restores it because AppOperation is shared with whatever runs
    // next in the process.
    QString oldLanguage = AppOperation::shared().systemLanguage();
    explicit SystemMac(const QString& system)
    {
        AppOperation::shared().setSystemLanguage(system);
        // German stands in two bundles, to be gathered in one group, and fr lies below Base.lproj
        // to test the descent. Japanese and Korean exist only under /outside, so either one in the
        // results means that a link was followed.
        const char* files[] = { "/Library/Frameworks/Kit.framework/Resources/en.lproj/a.strings",
            "/Library/Frameworks/Kit.framework/Resources/de.lproj/a.strings",
            "/Library/Frameworks/Kit.framework/Resources/zh_CN.lproj/a.strings",
            "/Library/Frameworks/Kit.framework/Resources/Base.lproj/nested/fr.lproj/a.strings",
            "/System/Library/CoreServices/Finder.app/Contents/Resources/de.lproj/b.strings",
            "/System/Library/CoreServices/Finder.app/Contents/Resources/it.lproj/b.strings",
            "/outside/Resources/ja.lproj/c.strings", "/outside/ko.lproj/d.strings" };
        for (const char* f : files)
            t.sizedFile(QLatin1String(f), 5000);
        // Links out of the system's folders, a linked language folder and a loop.
        t.symlink(QStringLiteral("/Library/Linked"), t.path(QStringLiteral("/outside/Resources")));
        t.symlink(QStringLiteral("/Library/Frameworks/Kit.framework/Resources/ko.lproj"),
            t.path(QStringLiteral("/outside/ko.lproj")));
        // Leads back to its own ancestor: a scan that followed it would walk /System/Library again
        // from inside.
        t.symlink(QStringLiteral("/System/Library/CoreServices/loop"), t.path(QStringLiteral("/System/Library")));
    }
    ~SystemMac() { AppOperation::shared().setSystemLanguage(oldLanguage); }
};

QStringList identifiers(const QList<std::shared_ptr<OSXLangsGroup>>& groups)
{
    QStringList ids;
    for (const auto& g : groups)
        ids.append(g->langIdentify());
    // Sorted so that the comparison does not depend on the order in which the groups were found.
    ids.sort();
    return ids;
}

} // namespace

TEST(OSXLangs, GroupsByLanguageWithoutLinksOrKeptLanguages)
{
    // The tree offers en, de, zh_CN, fr and it. Under en_US only en is held back; under zh_CN both
    // zh_CN and en are, so English stays out of the list in either case.
    const struct {
        const char* system;
        const char* ids;
    } cases[] = { { "en_US", "de,fr,it,zh_CN" }, { "zh_CN", "de,fr,it" } };
    for (const auto& c : cases) {
        SystemMac mac(QLatin1String(c.system));
        auto& op = OSXLangsOperation::shared();
        auto folders = std::make_shared<Folders>();
        op.setDelegate(folders);
        op.reset();
        op.queryOSXLanguages();
        EXPECT_EQ(identifiers(op.allLanguages()).join(QLatin1Char(',')), QLatin1String(c.ids)) << c.system;
        EXPECT_FALSE(folders->walked.contains(mac.t.path(QStringLiteral("/Library/Linked"))));
        for (const auto& g : op.allLanguages()) {
            if (g->langIdentify() == QLatin1String("de")) {
                // One folder comes from Kit.framework and one from Finder.app; the group's size
                // has to be their sum.
                EXPECT_EQ(g->fileLangs().size(), 2);
                EXPECT_EQ(g->langSize(), g->fileLangs()[0]->totalSize() + g->fileLangs()[1]->totalSize());
            }
        }
        // The shared operation outlives this round's recorder, so it is detached before the next
        // round.
        op.setDelegate(nullptr);
    }
}

TEST(OSXLangs, ClearRemovesTickedFoldersOnlyAndTheirExactBytes)
{
    SystemMac mac(QStringLiteral("en_US"));
    auto& op = OSXLangsOperation::shared();
    op.reset();
    op.queryOSXLanguages();
    quint64 chosen = 0;
    std::shared_ptr<OSXLangsGroup> german, italian;
    for (const auto& g : op.allLanguages()) {
        if (g->langIdentify() == QLatin1String("de"))
            german = g;
        if (g->langIdentify() == QLatin1String("it"))
            italian = g;
    }
    ASSERT_TRUE(german && italian);
    // German: the group and one of its two folders ticked. Italian: the group
    // ticked, its folder not.
    german->setCheckState(CheckState::On);
    german->fileLangs().first()->setCheckState(CheckState::On);
    // Only this folder enters the sum. The Italian group's own tick adds nothing, because its
    // folder is not ticked.
    chosen += german->fileLangs().first()->totalSize();
    italian->setCheckState(CheckState::On);
    const QString kept = german->fileLangs().last()->langFilePath();
    const qint64 before = diskBytes(mac.t.root());
    op.clearOSXLanguages();
    // Equality catches both errors: too much freed means an unticked folder went, too little means
    // a ticked one was left.
    EXPECT_EQ(quint64(before - diskBytes(mac.t.root())), chosen);
    EXPECT_TRUE(QFile::exists(kept));
    // Italian is still listed although its group was ticked: the folder's tick decides.
    EXPECT_EQ(identifiers(op.allLanguages()),
        QStringList({ QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("zh_CN") }));
    EXPECT_EQ(german->fileLangs().size(), 1);
    EXPECT_TRUE(QFile::exists(mac.t.path(QStringLiteral("/outside/ko.lproj/d.strings"))));

    // The last German folder goes: the group goes with it.
    german->fileLangs().first()->setCheckState(CheckState::On);
    // After the first clear one German folder was left, so first() is now the one that was kept
    // before.
    op.clearOSXLanguages();
    EXPECT_FALSE(identifiers(op.allLanguages()).contains(QStringLiteral("de")));
}
