// Safari's shared cookie store: its row offers what rewriting the store
// without the ticked cookies frees, for any choice of them, as du counts it;
// and scans at once each count it.
#include "BrowserFixture.h"
#include "Dunmere/model/InternetEntity/SafariCookieEntity.h"

#include "Platform/HTTPCookieStorage.h"

using IAE = InternetAppEntity;

namespace {

QString storePath(const MacTree& t) { return t.path(QStringLiteral("~/Library/Cookies/Cookies.binarycookies")); }

// Counts blocks as the file system allots them: st_blocks is in units of 512 bytes, whatever the
// block size of the disk. A file that is not there counts as 0, so a store deleted outright has
// freed all its blocks.
qint64 duOf(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : 0;
}

// A store of several blocks; the cookie at 5 has a twin of the same domain, name and path.
QList<Platform::HTTPCookie> manyCookies()
{
    QList<Platform::HTTPCookie> out;
    // The values run from 40 to 46 characters, so neighbouring cookies differ in size and a row
    // that sums the wrong ones can show.
    for (int i = 0; i < 400; ++i)
        out.append({ QStringLiteral(".site%1.example.com").arg(i), QStringLiteral("id"), QStringLiteral("/"),
            QString(40 + i % 7, u'v'), 800000000.0, 700000000.0, 1 });
    // The twin comes last, at index 400, with a value of 5000 characters. A removal that matched
    // by domain, name and path alone would take it along with cookie 5 and free far more than was
    // offered.
    out.append({ QStringLiteral(".site5.example.com"), QStringLiteral("id"), QStringLiteral("/"), QString(5000, u't'),
        800000000.0, 700000000.0, 1 });
    return out;
}

} // namespace

TEST_F(BrowserFixture, SafariCookiesRowOffersWhatRewritingTheStoreWithoutTheTickedOnesFrees)
{
    struct Case {
        const char* name;
        bool (*ticked)(int index, const Platform::HTTPCookie&);
    };
    const Case cases[] = {
        { "one cookie", [](int i, const auto&) { return i == 7; } },
        { "one of two twins", [](int i, const auto&) { return i == 5; } },
        { "every third", [](int i, const auto&) { return i % 3 == 0; } },
        { "the first forty", [](int i, const auto&) { return i < 40; } },
        { "all but the last", [](int i, const auto&) { return i < 400; } },
        { "every one", [](int, const auto&) { return true; } },
        { "none", [](int, const auto&) { return false; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since the removal of the case before has rewritten the
        // store.
        tree.file(QStringLiteral("~/Library/Cookies/Cookies.binarycookies"),
            Platform::HTTPCookieStorage::encode(manyCookies()));
        scanAll();
        // Unticks every category of every browser first, so that the cookies ticked below are all
        // that the removal takes.
        for (const auto& e : op.internetEntities()) {
            for (auto cat : IAE::categoriesOf(e->browserType())) {
                if (auto n = e->node(cat))
                    n->setCheckState(CheckState::Off, true, nullptr);
            }
        }
        const auto listed = records<SafariCookieEntity>(IAE::Safari, IAE::Cookies);
        ASSERT_EQ(listed.size(), 401);
        for (int i = 0; i < listed.size(); ++i)
            listed[i]->setCheckState(c.ticked(i, listed[i]->httpCookie()) ? CheckState::On : CheckState::Off);
        auto node = entity(IAE::Safari)->node(IAE::Cookies);
        // The cookies were ticked one by one, so the node adds up its selection again before its
        // size is read.
        node->addUpSelectedCountAndSize();
        const quint64 offered = node->selectedSize();
        // Taken before the removal, as is the offered size; afterwards the old store can no longer
        // be measured.
        const qint64 before = duOf(storePath(tree));
        op.removeInternetJunk();
        const qint64 freed = before - duOf(storePath(tree));
        EXPECT_EQ(qint64(offered), freed);
        EXPECT_LE(qint64(offered), qint64(node->totalSize()) + freed) << "never more than the whole store frees";
        op.clearAllData();
    }
}
