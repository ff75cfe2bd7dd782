/*
 * Tests the sending side of a local socket protocol: a dictionary goes out as one binary property
 * list behind a four-byte length, and one reply comes back with a status. FakeHelper plays the
 * other end, answers properly or with a chosen fault, and records the requests it receives. Each
 * test creates its MacTree before any FakeHelper, because socket paths resolve inside that tree.
 */
#include "Platform/HelperTransport.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <unistd.h>

namespace HT = Platform::HelperTransport;

namespace {
const QVariantMap kPing { { QStringLiteral("command"), qlonglong(1) } };
}

TEST(HelperTransport, OneFrameEachWayWithABigEndianLength)
{
    const QByteArray f = HT::frame(kPing);
    ASSERT_GT(f.size(), 4);
    // The length leaves out its own four bytes: a 60-byte body makes a 64-byte frame that starts
    // 00 00 00 3C.
    EXPECT_EQ(qFromBigEndian<quint32>(f.constData()), quint32(f.size() - 4));
    EXPECT_TRUE(f.mid(4).startsWith("bplist00"));

    MacTree t;
    FakeHelper h;
    ASSERT_TRUE(h.isListening());
    const HT::Reply r = HT::send(h.socketPath(), kPing, 5000);
    EXPECT_EQ(r.status, HT::Status::Ok);
    EXPECT_EQ(r.message.value(QStringLiteral("result")), QVariant(true));
    EXPECT_EQ(h.requests(), QList<QVariantMap> { kPing });
}

TEST(HelperTransport, BadAnswersAreFailuresWithinTheTimeout)
{
    struct Case {
        FakeHelper::Fault fault;
        HT::Status status;
    };
    const Case cases[] = {
        { FakeHelper::Fault::Garbage, HT::Status::Malformed },
        { FakeHelper::Fault::Oversize, HT::Status::Malformed },
        { FakeHelper::Fault::NonDictionary, HT::Status::Malformed },
        { FakeHelper::Fault::ShortLength, HT::Status::Interrupted },
        { FakeHelper::Fault::HangUp, HT::Status::Interrupted },
        { FakeHelper::Fault::Stall, HT::Status::TimedOut },
    };
    MacTree t;
    FakeHelper h;
    for (const Case& c : cases) {
        h.setFault(c.fault);
        // One helper serves all the cases, so a failed exchange must not spoil the next. The
        // stalled case uses up the whole 200 ms, which is why the timeout is short.
        const HT::Reply r = HT::send(h.socketPath(), kPing, 200);
        EXPECT_EQ(r.status, c.status) << int(c.fault);
        EXPECT_TRUE(r.message.isEmpty()) << int(c.fault);
    }
}

TEST(HelperTransport, SpeaksOnlyToASocketOfRootOrOurOwn)
{
    MacTree t;
    FakeHelper real(QStringLiteral("com.test.real"));
    const QString path = HT::socketPath(QStringLiteral("com.test.other"));
    EXPECT_EQ(path, t.path(QStringLiteral("/var/run/com.test.other.sock")));

    EXPECT_EQ(HT::send(path, kPing, 1000).status, HT::Status::Invalid) << "nobody listening";
    ASSERT_TRUE(QFile::link(real.socketPath(), path));
    EXPECT_EQ(HT::send(path, kPing, 1000).status, HT::Status::Invalid) << "a link to a good socket";
    // Removes the link itself and not the socket behind it, freeing the name for the plain file.
    QFile::remove(path);
    t.file(QStringLiteral("/var/run/com.test.other.sock"), "x");
    EXPECT_EQ(HT::send(path, kPing, 1000).status, HT::Status::Invalid) << "a plain file";
    QFile::remove(path);
    // The link led to this helper, so an empty list shows that the refusal came before any request
    // was delivered.
    EXPECT_TRUE(real.requests().isEmpty());

    if (::geteuid() == 0) {
        // Only root can give a socket to somebody else.
        FakeHelper foreign(QStringLiteral("com.test.other"));
        // Here our own user is root, so a socket owned by 65534 belongs to neither of the accepted
        // owners.
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        EXPECT_EQ(HT::send(path, kPing, 1000).status, HT::Status::Invalid) << "somebody else's socket";
        EXPECT_TRUE(foreign.requests().isEmpty());
    }
}
