// The shared cookie store: the cookie file read and rewritten, a malformed
// file read as nothing and never rewritten.
#include "Platform/HTTPCookieStorage.h"
#include "support/MacTree.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Platform;

namespace {
// Two of the cookies share domain and name and differ in path, which the deletion test depends on.
// The third has an empty value and zero dates. The fractions .5 and .25 are exact in a double, so
// dates can be compared for equality after a round trip.
QList<HTTPCookie> sample()
{
    return { { QStringLiteral(".example.com"), QStringLiteral("sid"), QStringLiteral("/"), QStringLiteral("a81f"),
                 800000000.5, 700000000.25, 5 },
        { QStringLiteral("docs.example.org"), QStringLiteral("theme"), QStringLiteral("/app"), QStringLiteral("dark"),
            810000000, 700000001, 0 },
        { QStringLiteral(".example.com"), QStringLiteral("sid"), QStringLiteral("/other"), QString(), 0, 0, 1 } };
}
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(HTTPCookieStorage, FileFormatRoundTripsAndRejectsDamage)
{
    bool ok = false;
    const QByteArray data = HTTPCookieStorage::encode(sample());
    const QList<HTTPCookie> back = HTTPCookieStorage::decode(data, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].domain, QStringLiteral(".example.com"));
    EXPECT_EQ(back[1].path, QStringLiteral("/app"));
    EXPECT_EQ(back[1].value, QStringLiteral("dark"));
    EXPECT_EQ(back[0].expiresDate, 800000000.5);
    EXPECT_EQ(back[0].flags, 5u);
    EXPECT_TRUE(back[2].value.isEmpty());

    // Each entry is damaged in its own way: no bytes at all, filler after the first eight bytes, a
    // store cut in half, eight bytes with nothing behind them, and a whole store whose first four
    // bytes are wrong.
    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray("cook\x00\x00\x00\x02", 8) + QByteArray(120, '\x01'),
        data.left(data.size() / 2),
        QByteArray("cook\xff\xff\xff\xff", 8),
        QByteArray("kooc") + data.mid(4),
    };
    for (const QByteArray& d : damaged) {
        // ok is still true from the good decode when the loop starts, so decode has to clear it
        // itself on failure.
        EXPECT_TRUE(HTTPCookieStorage::decode(d, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
}

// A store's length from its cookies' own parts, for every set of them (texts
// beyond ASCII and empty ones too), is what encoding that set gives.
TEST(HTTPCookieStorage, EncodedLengthIsTheEmptyStorePlusEachCookiesPart)
{
    QList<HTTPCookie> all = sample();
    all.append({ QStringLiteral("b\u00fccher.example"), QStringLiteral("\u540d"), QStringLiteral("/\u00e9"),
        QStringLiteral("\U0001F36A"), 1, 2, 4 });
    all.append({ QString(), QString(), QString(), QString(), 0, 0, 0 });
    // The size of a store with no cookies is the fixed cost that each set pays once.
    const qsizetype empty = HTTPCookieStorage::encode({}).size();
    // Each bit of mask picks one cookie: five cookies give 32 sets, and mask 5 (binary 00101)
    // takes all[0] and all[2]. Mask 0 checks the empty set.
    for (int mask = 0; mask < (1 << all.size()); ++mask) {
        QList<HTTPCookie> set;
        qsizetype length = empty;
        for (int i = 0; i < all.size(); ++i) {
            if (mask & (1 << i)) {
                set.append(all[i]);
                // The part must include whatever the cookie adds anywhere in the store, or the sum
                // would fall short of the encoded size.
                length += HTTPCookieStorage::encodedSize(all[i]);
            }
        }
        EXPECT_EQ(length, HTTPCookieStorage::encode(set).size()) << "cookies " << mask;
    }
}

TEST(HTTPCookieStorage, EveryCutAndFlippedByteDecodesSafely)
{
    // Each damaged copy either decodes to cookies read within the data or to nothing.
    const QByteArray data = HTTPCookieStorage::encode(sample());
    for (qsizetype n = 0; n < data.size(); ++n) {
        bool ok = true;
        HTTPCookieStorage::decode(data.left(n), &ok);
        // Cuts shorter than eight bytes must be refused. From n = 8 on either result passes, and
        // the check is that decode returns at all.
        EXPECT_FALSE(ok && n < 8) << n;
        QByteArray flipped = data;
        // Inverts all eight bits of one byte, so 'c' (0x63) becomes 0x9c. The outcome is not
        // compared, since a flip inside a text may still decode.
        flipped[n] = char(flipped[n] ^ 0xff);
        HTTPCookieStorage::decode(flipped, &ok);
    }
}

TEST(HTTPCookieStorage, DeletingRewritesOnlyAWellFormedStore)
{
    MacTree tree;
    const QString path
        = tree.file(QStringLiteral("~/Library/Cookies/Cookies.binarycookies"), HTTPCookieStorage::encode(sample()));
    // The store must resolve to the very file the tree wrote, or the calls below would read and
    // rewrite a different one.
    EXPECT_EQ(HTTPCookieStorage::storePath(), path);
    ASSERT_EQ(HTTPCookieStorage::cookies().size(), 3);
    // Known by domain, name and path: the other "sid" stays.
    EXPECT_TRUE(HTTPCookieStorage::deleteCookies({ sample()[0] }));
    // The cookies that stay keep their order, so the indexes below are fixed.
    const QList<HTTPCookie> left = HTTPCookieStorage::cookies();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].name, QStringLiteral("theme"));
    EXPECT_EQ(left[1].path, QStringLiteral("/other"));

    const QByteArray junk = QByteArray("cook\x00\x00\x00\x02", 8) + QByteArray(120, '\x01');
    // The file is replaced behind the store's back; cookies() must reflect the new content and not
    // the two cookies read just before.
    tree.file(QStringLiteral("~/Library/Cookies/Cookies.binarycookies"), junk);
    EXPECT_TRUE(HTTPCookieStorage::cookies().isEmpty());
    EXPECT_FALSE(HTTPCookieStorage::deleteCookies({ sample()[1] }));
    // Writing back what was decoded would have replaced these bytes with an empty store, so a
    // refused deletion leaves the file exactly as it was.
    EXPECT_EQ(bytesOf(path), junk);
}
