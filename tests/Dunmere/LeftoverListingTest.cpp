#include "UninstallEntityTestSupport.h"

#include "Dunmere/model/app/AppUninstallEntityMatch.h"
#include "Dunmere/model/app/ItemType.h"
#include "Dunmere/model/app/leftover/LeftoverListing.h"

#include "Platform/FolderNames.h"

#include "support/HostileNames.h"
#include "support/MacTree.h"
#include "support/UninstallFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace UninstallTest;
using namespace UninstallMatch;

// Scanned one after another under one listing, as the driver scans a list,
// every application still gets exactly its own leftovers: the installed
// applications read once are each record's others, and no guard is lost.
TEST(LeftoverListing, ApplicationsScannedInARowGetExactlyTheirOwnLeftovers)
{
    UninstallFixture f;
    Catalogue c;
    const LeftoverListing::Scope listing;
    ASSERT_NE(LeftoverListing::current(), nullptr);
    for (const UninstallFixture::App& app : f.apps()) {
        const auto r = c.scanned(app.name);
        ASSERT_TRUE(r) << qPrintable(app.name);
        const QMap<qint64, QStringList> expected = f.leftovers(app.name);
        for (qint64 type = 0; type <= 10; ++type) {
            EXPECT_EQ(paths(r->itemsOfType(type)), expected.value(type))
                << qPrintable(app.name) << ", item type " << type;
        }
    }
}

// The listing lasts one scan: the next scan reads the disk again, and a
// scan on another thread never sees this thread's listing.
TEST(LeftoverListing, LastsOneScanOnItsOwnThread)
{
    UninstallFixture f;
    Catalogue c;
    const QString foo = QStringLiteral("Foo");
    const QString bundleId = [&] {
        for (const auto& a : f.apps()) {
            if (a.name == foo)
                return a.bundleId;
        }
        return QString();
    }();
    ASSERT_FALSE(bundleId.isEmpty());
    const QString added = f.tree().home() + QStringLiteral("/Library/Caches/") + bundleId + QStringLiteral(".added");
    const qint64 caches = typeNumber(ItemType::Caches);

    EXPECT_FALSE(paths(c.scanned(foo)->itemsOfType(caches)).contains(added));
    EXPECT_EQ(LeftoverListing::current(), nullptr);
    QFile file(added);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(paths(c.scanned(foo)->itemsOfType(caches)).contains(added));

    const LeftoverListing::Scope listing;
    LeftoverListing* seen = LeftoverListing::current();
    std::thread([&] { seen = LeftoverListing::current(); }).join();
    EXPECT_EQ(seen, nullptr);
}

// Names come from the directory read exactly as a folder listing gives them:
// hidden ones, marks, case twins, links that lead nowhere, in the same order,
// and a name that cannot be read back as it is left out.
TEST(LeftoverListing, NamesAreThoseOfAFolderListing)
{
    HostileNames hostile;
    const QStringList made = hostile.files();
    ASSERT_FALSE(made.isEmpty());
    const QString folder = hostile.folder();
    for (const char* extra : { ".hidden", "Zeta", "alpha", "Alpha", "\xc3\xa9t\xc3\xa9", "~tmp" }) {
        QFile x(folder + QLatin1Char('/') + QString::fromUtf8(extra));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere"), folder + QStringLiteral("/dangling")));
    const QByteArray bad = QFile::encodeName(folder) + '/' + HostileNames::invalidUtf8Name();
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const QStringList listed
        = Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(readEntries(folder), listed);
    {
        const LeftoverListing::Scope listing;
        EXPECT_EQ(entriesOf(folder), listed);
    }
    EXPECT_EQ(readEntries(folder + QStringLiteral("/missing")), QStringList());
    EXPECT_EQ(readEntries(QString()), QStringList());
}

// The Containers looked up by identifier give the container the whole
// listing gives: the one named so first, else the first holding it as a
// whole word that no longer installed identifier owns.
TEST(LeftoverListing, ContainerByIdentifierAsTheWholeListingFindsIt)
{
    MacTree tree;
    const QString containers = tree.home() + QStringLiteral("/Library/Containers");
    for (const char* name :
        { "com.acme.foo", "group.com.acme.foo", "com.acme.foobar", "com.acme.bar.beta", "x.com.acme.bar",
            "com.acme.bar.beta.helper", "odd-.tail", "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.lone", "com.acme.quux" })
        ASSERT_TRUE(QDir().mkpath(containers + QLatin1Char('/') + QLatin1String(name)));
    // A file is no container.
    QFile file(containers + QStringLiteral("/com.acme.quux.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir(containers + QStringLiteral("/com.acme.quux")).removeRecursively());
    ASSERT_TRUE(file.rename(containers + QStringLiteral("/com.acme.quux")));

    InstalledApp beta;
    beta.identifier = QStringLiteral("com.acme.bar.beta");
    const QList<InstalledApp> others { beta };
    const struct {
        const char* identifier;
        const char* container;
    } cases[] = {
        { "com.acme.foo", "com.acme.foo" },
        { "com.acme.bar", "x.com.acme.bar" }, // the beta's own are the beta's
        { "acme.foo", "com.acme.foo" },
        { "com.acme.fo", "" },
        { "odd-", "odd-.tail" },
        { "lone", "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.lone" },
        { "com.acme.quux", "" },
        { "", "" },
    };
    for (const auto& k : cases) {
        const QString identifier = QLatin1String(k.identifier);
        const QString expected = *k.container ? containers + QLatin1Char('/') + QLatin1String(k.container) : QString();
        EXPECT_EQ(containerOf(identifier, others), expected) << k.identifier;
        const LeftoverListing::Scope listing;
        EXPECT_EQ(containerOf(identifier, others), expected) << k.identifier << " (within a scan)";
    }
}
