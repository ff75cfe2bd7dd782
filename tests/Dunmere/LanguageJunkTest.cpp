/*
 * Checks which language folders and C headers a scan of app bundles offers for removal, and that
 * removing them frees the bytes chosen and no more. A test tree stands in for the Mac; the system
 * language is set on the shared AppOperation before a local one scans it. The scan and the removal
 * report to a recording delegate, and between the two the tests tick or untick the records found.
 * Disk usage measured on both sides of a removal is then compared with the sizes those records
 * gave. The first tests need no tree and look at language codes, names and tick states alone.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/ScanRemoveAppJunk.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/language/AppDevelopmentJunkEntity.h"
#include "Dunmere/model/app/language/DevJunkAppInfo.h"
#include "Dunmere/model/app/language/LangAppInfo.h"
#include "Dunmere/model/app/language/LanguageEntity.h"

#include "support/AppFixtures.h"
#include "support/SampleMac.h"

#include "Platform/Localization.h"

#include <QDirIterator>
#include <QFile>
#include <QObject>
#include <QSet>

#include <gtest/gtest.h>
#include <sys/stat.h>

using AppFixtures::spec;

namespace {

// Every byte the tree holds on disk, links not followed.
qint64 diskBytes(const QString& root)
{
    // Blocks of 512 bytes are counted, not file lengths, so a folder's own blocks count too. The
    // root itself is left out, which does not matter to a difference between two calls.
    qint64 sum = 0;
    // The System filter lets links that lead nowhere be listed as well, and without the flag for
    // following links the iterator does not go down into a linked folder.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // lstat measures a link itself; stat would add the size of its target, which may lie in
        // the tree and be counted already.
        struct stat st { };
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) == 0)
            sum += qint64(st.st_blocks) * 512;
    }
    return sum;
}

// Records what the scan and the removal tell their delegate. The removal calls mix two kinds of
// news: one with a record names an item, one with a null record is counted as the close of that
// part. The bool is ignored, so an item is listed in removed whatever the flag said.
struct Notices : QObject, ScanRemoveAppJunk {
    QStringList offered, headers, removed;
    int completes = 0, languageCloses = 0, devCloses = 0;
    void languageFileCountCallback(const std::shared_ptr<LanguageEntity>& f) override
    {
        // Just the last part of the path is kept, so fr.lproj of two bundles gives two equal
        // entries; headers are kept with their whole path.
        offered.append(f->langFilePath().section(QLatin1Char('/'), -1));
    }
    void developJunkFileCountCallback(const std::shared_ptr<AppDevelopmentJunkEntity>& h) override
    {
        headers.append(h->developmentJunkPath());
    }
    void languageAndDevelopJunkScanComplete() override { ++completes; }
    void removingLanguageFile(const std::shared_ptr<LanguageEntity>& f, bool) override
    {
        if (f)
            removed.append(f->langFilePath());
        else
            ++languageCloses;
    }
    void removingDevelopJunkFile(const std::shared_ptr<AppDevelopmentJunkEntity>& h, bool) override
    {
        if (h)
            removed.append(h->developmentJunkPath());
        else
            ++devCloses;
    }
};

// A tree with a system language of its own. The language and the cache folder are set on shared
// objects that outlive the test, so the destructor has to put them back or the next test would run
// with them.
struct LanguageMac {
    MacTree t;
    // Read while the members are initialised, before the constructor's body sets the new language;
    // read any later it would save the wrong one.
    QString oldLanguage = AppOperation::shared().systemLanguage();
    explicit LanguageMac(const QString& system = QStringLiteral("en_US"))
    {
        RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().setSystemLanguage(system);
    }
    ~LanguageMac()
    {
        // The body runs before the member t is destroyed, so the shared cache path is cleared
        // while the tree still exists.
        AppOperation::shared().setSystemLanguage(oldLanguage);
        RuntimeVar::shared().setCacheFolderPath(QString());
    }
    QString app(const QString& name, const QStringList& languages)
    {
        // Foo gets the identifier com.vendor.foo. The size asked for each strings file grows with
        // the language's name: 3000 + 1000 * 2 = 5000 for fr, and 7000 for Base.
        const QString bundle = t.app(spec(name, QStringLiteral("com.vendor.") + name.toLower()));
        for (const QString& l : languages)
            t.sizedFile(
                QStringLiteral("/Applications/%1.app/Contents/Resources/%2.lproj/Localizable.strings").arg(name, l),
                3000 + 1000 * l.size());
        return bundle;
    }
};

} // namespace

TEST(LanguageCodes, NamesBecomeCodesInTableOrder)
{
    // Near names part ways here: es_ES shortens to es while pt_PT stays whole, and zh-Hans becomes
    // zh_CN while zh_Hans_HK is kept. The last rows pin what full names give: French, which holds
    // the letters en, gives en, and Japanese, which holds es, gives es.
    const QList<std::pair<const char*, const char*>> cases
        = { { "English", "en" }, { "en", "en" }, { "es_MX", "es_MX" }, { "es_ES", "es" }, { "pt_PT", "pt_PT" },
              { "pt_BR", "pt_BR" }, { "pt", "pt" }, { "zh_Hans_HK", "zh_Hans_HK" }, { "zh-Hans", "zh_CN" },
              { "zh_CN", "zh_CN" }, { "zh_TW", "zh_TW" }, { "Base", "unknown" }, { "Spanish", "unknown" },
              { "French", "en" }, { "Japanese", "es" }, { "German", "unknown" } };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(AppOperation::languageIdentify(QLatin1String(name)), QLatin1String(code)) << name;
}

TEST(LanguageCodes, FillLocalizedKnownCodesOnly)
{
    LanguageEntity hk, other, odd;
    hk.setLangIdentify(QStringLiteral("zh_Hans_HK"));
    other.setLangIdentify(QStringLiteral("unknown"));
    odd.setLangIdentify(QStringLiteral("xx"));
    // A name set beforehand shows that a code not known leaves the record as it was, rather than
    // emptying it or calling it Other.
    odd.setLangName(QStringLiteral("kept"));
    AppOperation::fillLocalized(hk);
    AppOperation::fillLocalized(other);
    AppOperation::fillLocalized(odd);
    EXPECT_EQ(hk.langName(), Platform::localized(QStringLiteral("appLanguages_Simplified_Chinese")));
    EXPECT_EQ(other.langName(), Platform::localized(QStringLiteral("appLanguages_Other")));
    // Without this the line before would also pass if the lookup gave an empty string on both
    // sides.
    EXPECT_FALSE(other.langName().isEmpty());
    EXPECT_EQ(odd.langName(), QStringLiteral("kept"));
}

TEST(LanguageRecords, GroupStateFollowsRowsAndRowsFollowFolders)
{
    auto app = AppEntity::create();
    auto group = std::make_shared<LanguageEntity>();
    group->setIsGroup(true);
    // A group without rows counts as Off, not as On for want of an unticked row.
    EXPECT_EQ(group->selfCheckState(), CheckState::Off);
    QList<std::shared_ptr<LangAppInfo>> rows;
    for (int i = 0; i < 2; ++i) {
        // Each row has its own copy of the app with its own list, so that ticking through one row
        // can be told from ticking through the other.
        auto copy = app->copy();
        auto folder = std::make_shared<LanguageEntity>();
        folder->setLangIdentify(QStringLiteral("fr"));
        copy->setLanguageArray(std::make_shared<QList<std::shared_ptr<ItemBase>>>());
        copy->languageArray()->append(folder);
        auto row = std::make_shared<LangAppInfo>();
        row->setLangIdentify(QStringLiteral("fr"));
        row->setAppEntity(copy);
        row->setParent(group);
        folder->setParent(row);
        group->appendAppInfo(row);
        rows.append(row);
    }
    RefreshList refresh;
    // Ticking the group has to reach two levels down: to its rows, and through a row to the folder
    // with the same code in that row's app.
    group->setCheckState(CheckState::On, true, &refresh);
    EXPECT_EQ(rows[0]->langItem()->checkState(), CheckState::On);
    EXPECT_EQ(group->selfCheckState(), CheckState::On);
    // Only the row is changed and the group merely asked: On and Off give Mixed, and once the
    // second row is Off too the group is Off.
    rows[1]->setCheckState(CheckState::Off);
    EXPECT_EQ(group->selfCheckState(), CheckState::Mixed);
    rows[0]->setCheckState(CheckState::Off);
    EXPECT_EQ(group->selfCheckState(), CheckState::Off);

    auto orphan = std::make_shared<LangAppInfo>();
    orphan->setLangIdentify(QStringLiteral("de"));
    // This app was never given a list of languages; the lists above were set on its copies. The
    // row must then answer with size 0 and no folder.
    orphan->setAppEntity(app);
    EXPECT_EQ(orphan->totalSize(), 0u);
    EXPECT_EQ(orphan->langItem(), nullptr);

    DevJunkAppInfo empty;
    empty.setAppEntity(AppEntity::create());
    EXPECT_EQ(empty.totalCount(), 0u);
    EXPECT_EQ(empty.selfCheckState(), CheckState::Off);
}

TEST(LanguageScan, TheLanguageRuleOffersWhatNoOneNeeds)
{
    // With de_DE and a bundle of en and fr, English stays and fr is offered. Where neither the
    // system's language nor English is there, one language is still left: fr out of de, fr and it,
    // or ko out of ko and th. A lone ko stays, also beside Base.
    struct Case {
        const char* system;
        const char* languages; // comma separated
        const char* offered;
    };
    const Case cases[] = {
        { "de_DE", "en,fr", "fr.lproj" },
        { "de_DE", "de,ja", "ja.lproj" },
        { "en_US", "de,fr,it", "de.lproj,it.lproj" },
        { "en_US", "ko,th", "th.lproj" },
        { "en_US", "ko", "" },
        { "en_US", "Base,ko", "" },
    };
    // Skipping empty parts turns an empty string into an empty list; otherwise it would be a list
    // of one empty name and the rows that offer nothing would fail.
    const auto split = [](const char* l) { return QString::fromLatin1(l).split(QLatin1Char(','), Qt::SkipEmptyParts); };
    for (const Case& c : cases) {
        // Made anew for each row, so neither the bundles nor the language of one row reach the
        // next.
        LanguageMac mac(QLatin1String(c.system));
        mac.app(QStringLiteral("Foo"), split(c.languages));
        AppOperation op;
        Notices n;
        op.setDelegate(&n);
        op.queryLanguageAndDevelopJunk();
        // Compared unsorted, so the order in which the folders are offered counts as well.
        EXPECT_EQ(n.offered, split(c.offered)) << c.system << " " << c.languages;
        EXPECT_EQ(n.completes, 1);
        EXPECT_TRUE(op.languageAndDevelopJunkScaned());
    }
}

// Fr is not needed on an English system; a German-only bundle keeps German.
struct JunkMac : LanguageMac {
    QString foo, bar, linked, outside;
    JunkMac()
    {
        foo = app(QStringLiteral("Foo"), { QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("it") });
        bar = app(QStringLiteral("Bar"), { QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("Base") });
        t.sizedFile(QStringLiteral("/Applications/Foo.app/Contents/Resources/Kit.framework/Headers/Kit.h"), 5000);
        t.sizedFile(QStringLiteral("/Applications/Foo.app/Contents/Resources/Kit.framework/Headers/Sub/More.h"), 7000);
        t.sizedFile(QStringLiteral("/Applications/Foo.app/Contents/Resources/api.h"), 3000);
        // The link is made before its target, which follows below; the scan runs only when both
        // exist.
        t.symlink(QStringLiteral("/Applications/Foo.app/Contents/Resources/linked.h"),
            t.path(QStringLiteral("/outside/keep.h")));
        // A bundle whose resources are a link to a folder outside it.
        outside = t.folder(QStringLiteral("/outside/Resources"));
        // Bait: the same kinds of folder and header that are offered inside a bundle, reachable
        // here only through the link set up below.
        t.sizedFile(QStringLiteral("/outside/Resources/fr.lproj/Localizable.strings"), 4000);
        t.sizedFile(QStringLiteral("/outside/Resources/it.lproj/Localizable.strings"), 4000);
        t.sizedFile(QStringLiteral("/outside/Resources/Outside.h"), 4000);
        t.sizedFile(QStringLiteral("/outside/keep.h"), 4000);
        linked = t.app(spec(QStringLiteral("Linked"), QStringLiteral("com.vendor.linked")));
        t.symlink(QStringLiteral("/Applications/Linked.app/Contents/Resources"), outside);
        // A link loop inside a bundle.
        t.symlink(QStringLiteral("/Applications/Bar.app/Contents/Resources/loop"), bar + QStringLiteral("/Contents"));
    }
};

TEST(LanguageScan, HeadersOnceLinksNeverEntered)
{
    JunkMac mac;
    AppOperation op;
    Notices n;
    op.setDelegate(&n);
    op.queryLanguageAndDevelopJunk();
    QStringList headers = n.headers;
    // The order of the headers is not part of what is tested, so both sides are compared sorted.
    headers.sort();
    const QString res = mac.foo + QStringLiteral("/Contents/Resources/");
    EXPECT_EQ(headers,
        QStringList({ res + QStringLiteral("Kit.framework/Headers/Kit.h"),
            res + QStringLiteral("Kit.framework/Headers/Sub/More.h"), res + QStringLiteral("api.h") }));
    for (const QString& o : n.offered)
        EXPECT_FALSE(o.contains(QLatin1String("outside")));
    // The counts show that links were not entered: fr comes once from Foo and once from Bar, it
    // once from Foo. Going through the linked resources would add another of each.
    QStringList offered = n.offered;
    offered.sort();
    EXPECT_EQ(
        offered, QStringList({ QStringLiteral("fr.lproj"), QStringLiteral("fr.lproj"), QStringLiteral("it.lproj") }));
    // Foo alone has headers of its own; Bar has none, and the one for Linked lies behind its link.
    ASSERT_EQ(op.developApps().size(), 1);
}

TEST(LanguageClean, RemovesExactlyTheTickedBytesAndLeavesBundlesRunnable)
{
    JunkMac mac;
    AppOperation op;
    Notices n;
    op.setDelegate(&n);
    op.queryLanguageAndDevelopJunk();

    // Languages start unticked: tick all but Italian, and untick one header.
    std::shared_ptr<LanguageEntity> italian;
    for (const auto& g : op.languageArray()) {
        auto group = std::dynamic_pointer_cast<LanguageEntity>(g);
        group->setCheckState(CheckState::On, true, nullptr);
        if (group->langIdentify() == QLatin1String("it"))
            italian = group;
    }
    // The pointer is used on the next line, so a scan that found no Italian must end the test
    // here.
    ASSERT_TRUE(italian);
    italian->setCheckState(CheckState::Off, true, nullptr);
    auto dev = std::dynamic_pointer_cast<DevJunkAppInfo>(op.developApps().first());
    auto kept = std::dynamic_pointer_cast<AppDevelopmentJunkEntity>(dev->childs().first());
    // Headers need no ticking first: the sum below takes all of them as chosen except this one.
    kept->setCheckState(CheckState::Off, false, nullptr);

    // A group that is not Off adds its whole size, which is right only because no group is Mixed
    // here. The sizes are read before the removal, while the items still exist.
    quint64 chosen = 0;
    for (const auto& g : op.languageArray())
        chosen += g->checkState() == CheckState::Off ? 0 : g->totalSize();
    chosen += dev->totalSize() - kept->totalSize();

    const qint64 before = diskBytes(mac.t.root());
    op.removeLanguageAndDevelopJunk(29);
    const qint64 after = diskBytes(mac.t.root());
    // Holds only if the records give sizes in disk blocks, as diskBytes does, and nothing else in
    // the tree grows or shrinks meanwhile.
    EXPECT_EQ(quint64(before - after), chosen);
    EXPECT_EQ(n.languageCloses, 1);
    EXPECT_EQ(n.devCloses, 1);
    EXPECT_TRUE(op.languageAndDevelopJunkCleaned());

    const QString res = QStringLiteral("/Contents/Resources/");
    EXPECT_FALSE(QFile::exists(mac.foo + res + QStringLiteral("fr.lproj")));
    EXPECT_TRUE(QFile::exists(mac.foo + res + QStringLiteral("it.lproj/Localizable.strings")));
    EXPECT_TRUE(QFile::exists(kept->developmentJunkPath()));
    for (const QString& bundle : { mac.foo, mac.bar }) {
        EXPECT_TRUE(QFile::exists(bundle + QStringLiteral("/Contents/Info.plist")));
        EXPECT_TRUE(QFile::exists(bundle + res + QStringLiteral("en.lproj/Localizable.strings")));
    }
    EXPECT_TRUE(QFile::exists(mac.foo + QStringLiteral("/Contents/MacOS/Foo")));
    // These would be lost if the removal went through the link that Linked has for its resources.
    for (const char* f : { "fr.lproj", "it.lproj", "Outside.h" })
        EXPECT_TRUE(QFile::exists(mac.outside + QLatin1Char('/') + QLatin1String(f)));
    EXPECT_TRUE(QFile::exists(mac.t.path(QStringLiteral("/outside/keep.h"))));
}

TEST(LanguageClean, ALinkedFolderSwappedInAfterTheScanIsRefused)
{
    LanguageMac mac;
    const QString foo = mac.app(QStringLiteral("Foo"), { QStringLiteral("en"), QStringLiteral("fr") });
    AppOperation op;
    op.queryLanguageAndDevelopJunk();
    ASSERT_EQ(op.languageArray().size(), 1);
    // The resources become a link to a copy outside the bundle.
    const QString res = foo + QStringLiteral("/Contents/Resources");
    const QString away = mac.t.path(QStringLiteral("/away"));
    // The real folder moves away and a link takes its name, so the path found by the scan still
    // leads to fr.lproj, now outside the bundle.
    ASSERT_TRUE(QDir().rename(res, away));
    ASSERT_TRUE(QFile::link(away, res));
    Notices n;
    // Set only after the scan, so that the record holds calls from the removal alone.
    op.setDelegate(&n);
    op.removeLanguageAndDevelopJunk(17);
    EXPECT_TRUE(n.removed.isEmpty());
    EXPECT_TRUE(QFile::exists(away + QStringLiteral("/fr.lproj/Localizable.strings")));
    // A mask without all bits of a part runs nothing.
    Notices none;
    op.setDelegate(&none);
    // 17 is 16 + 1; with the 1 missing, neither part runs, and so neither sends its closing call.
    op.removeLanguageAndDevelopJunk(16);
    EXPECT_EQ(none.languageCloses + none.devCloses, 0);
}

TEST(LanguageClean, TheSampleMacLosesExactlyWhatWasFound)
{
    LanguageMac mac;
    ASSERT_TRUE(SampleMac::build(mac.t.root(), mac.t.user()));
    const QString sparrow = mac.t.path(QStringLiteral("~/Applications/Sparrowcast.app/Contents/MacOS/Sparrowcast"));
    QFile exe(sparrow);
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    // Kept from before the scan, to be compared byte for byte at the end.
    const QByteArray executable = exe.readAll();
    exe.close();

    AppOperation op;
    Notices n;
    op.setDelegate(&n);
    op.queryLanguageAndDevelopJunk();
    EXPECT_FALSE(n.offered.isEmpty());
    // The framework's Headers link leads to the same files: each is found once.
    QStringList headers = n.headers;
    headers.removeDuplicates();
    EXPECT_EQ(headers.size(), n.headers.size());
    // A header reached by a second path would be a different string and pass the check for
    // duplicates; the fixed count catches it.
    EXPECT_EQ(n.headers.size(), 4);

    quint64 found = 0;
    for (const auto& g : op.languageArray()) {
        g->setCheckState(CheckState::On, true, nullptr);
        found += g->totalSize();
    }
    for (const auto& a : op.developApps())
        found += a->totalSize();
    const qint64 before = diskBytes(mac.t.root());
    op.removeLanguageAndDevelopJunk(29);
    EXPECT_EQ(quint64(before - diskBytes(mac.t.root())), found);

    // Every bundle still has its Info.plist, its executable and English.
    QDirIterator apps(mac.t.root(), { QStringLiteral("*.app") }, QDir::Dirs, QDirIterator::Subdirectories);
    int bundles = 0;
    while (apps.hasNext()) {
        const QString app = apps.next();
        // Skips a bundle nested in another, whose path has .app/ in the middle, while the outer
        // one merely ends in .app. Bundles outside an Applications folder are passed over too.
        if (app.contains(QLatin1String(".app/")) || !app.contains(QLatin1String("Applications/")))
            continue;
        ++bundles;
        EXPECT_TRUE(QFile::exists(app + QStringLiteral("/Contents/Info.plist"))) << app.toStdString();
        EXPECT_FALSE(QDir(app + QStringLiteral("/Contents/MacOS")).isEmpty()) << app.toStdString();
        const QString en = app + QStringLiteral("/Contents/Resources/en.lproj");
        // English is asked only of bundles that have an icon file in their resources, with one
        // bundle exempt by name.
        if (QFile::exists(app + QStringLiteral("/Contents/Resources/AppIcon.icns"))
            && !app.contains(QLatin1String("Firefox"))) {
            EXPECT_TRUE(QFile::exists(en + QStringLiteral("/Localizable.strings"))) << app.toStdString();
        }
    }
    // Keeps the loop from passing by finding nothing: at least six bundles must have been looked
    // at.
    EXPECT_GT(bundles, 5);
    // Opened again by path, because a file held open since before the removal could still be read
    // after it was deleted.
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    EXPECT_EQ(exe.readAll(), executable);
}
