/*
 * Drives the client side of the helper connection in GeneralUtility against a fake helper and
 * checks how requests are filtered and replies are read. Most tests first build a MacTree, then a
 * FakeHelper whose replies or faults they set before calling. Whatever goes wrong, the caller is
 * expected to get one negative answer, with 1.0 as the version when no usable one arrives.
 * Requests that break the rules must be turned down before they reach the helper, which its
 * request log shows.
 */
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Dispatch.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

QVariantMap req(qlonglong command, const QVariantMap& more = {})
{
    // The command is inserted last, so it replaces a "command" entry already in the extra values.
    QVariantMap m = more;
    m.insert(QStringLiteral("command"), command);
    return m;
}

// The starting values are ones a refusal never leaves behind: result is true and object is
// "unset". A test can so tell a callback that said no from one that never ran.
struct Answer {
    int calls = 0;
    bool result = true;
    QString object = QStringLiteral("unset");
};

Answer send(const QVariantMap& message)
{
    Answer a;
    // The lambda writes to a local by reference, so it has to run before this function returns;
    // the callers check that calls is 1.
    GeneralUtility::sendMessage(message, [&a](bool r, const QString& o) {
        ++a.calls;
        a.result = r;
        a.object = o;
    });
    return a;
}

} // namespace

TEST(HelperClient, NoHelperAnswersNoAndTheDefaultVersion)
{
    // No FakeHelper is created here, so there is nothing to answer the request.
    MacTree t;
    EXPECT_FALSE(GeneralUtility::checkHelperConnect());
    EXPECT_EQ(GeneralUtility::getHelperVersion(), QStringLiteral("1.0"));
    const Answer a = send(req(9, { { QStringLiteral("path"), t.path(QStringLiteral("/Applications/A.app")) } }));
    EXPECT_EQ(a.calls, 1);
    EXPECT_FALSE(a.result);
    EXPECT_TRUE(a.object.isNull());
}

TEST(HelperClient, RepliesAreReadByKeyAndType)
{
    struct Case {
        QVariantMap reply;
        bool probe;
        QString version;
    };
    // An empty "object" counts like a missing one: the second row still answers yes to the probe
    // but falls back to 1.0.
    const Case cases[] = {
        { { { QStringLiteral("result"), true }, { QStringLiteral("object"), QStringLiteral("2.5") } }, true,
            QStringLiteral("2.5") },
        { { { QStringLiteral("result"), true }, { QStringLiteral("object"), QString() } }, true,
            QStringLiteral("1.0") },
        { { { QStringLiteral("result"), true } }, true, QStringLiteral("1.0") },
        // Values of the wrong type read as missing.
        { { { QStringLiteral("result"), QStringLiteral("yes") }, { QStringLiteral("object"), 7 } }, false,
            QStringLiteral("1.0") },
        { {}, false, QStringLiteral("1.0") },
    };
    MacTree t;
    FakeHelper h;
    for (const Case& c : cases) {
        // Commands 1 and 2 get the same reply, so the probe and the version question are judged on
        // the same map.
        h.setReply(1, c.reply);
        h.setReply(2, c.reply);
        EXPECT_EQ(GeneralUtility::checkHelperConnect(), c.probe) << c.reply.size();
        EXPECT_EQ(GeneralUtility::getHelperVersion(), c.version);
    }
}

TEST(HelperClient, MalformedRepliesReadAsNo)
{
    MacTree t;
    FakeHelper h;
    // Shows that the helper answers yes before any fault is set, so the failures below come from
    // the faults.
    ASSERT_TRUE(GeneralUtility::checkHelperConnect());
    const QString fallback = QStringLiteral("1.0");
    const std::pair<FakeHelper::Fault, QString> cases[] = {
        { FakeHelper::Fault::Garbage, fallback },
        { FakeHelper::Fault::ShortLength, fallback },
        { FakeHelper::Fault::NonDictionary, fallback },
        { FakeHelper::Fault::HangUp, fallback },
        { FakeHelper::Fault::Oversize, fallback },
        // No "result" is NO; the "object" beside it still counts.
        { FakeHelper::Fault::MissingResult, QStringLiteral("2.0") },
    };
    for (const auto& [fault, version] : cases) {
        h.setFault(fault);
        EXPECT_FALSE(GeneralUtility::checkHelperConnect()) << int(fault);
        EXPECT_EQ(GeneralUtility::getHelperVersion(), version) << int(fault);
    }
}

TEST(HelperClient, UnsafeRequestsAreAnsweredNoWithoutBeingSent)
{
    MacTree t;
    FakeHelper h;
    const QString inside = t.path(QStringLiteral("/Applications/A.app"));
    const QString p = QStringLiteral("path");
    // Each row breaks one rule: the separator or a NUL inside a path, a relative path, a path
    // outside the tree directly or through "..", a second path outside it, a chmod with too few
    // arguments, command numbers 0 and 18, and a command given as text.
    const QVariantMap unsafe[] = {
        req(9, { { p, QString(inside + QStringLiteral("&|&/etc")) } }),
        req(9, { { p, QString(inside + QChar(0) + QStringLiteral("/x")) } }),
        req(9, { { p, QStringLiteral("Applications/A.app") } }),
        req(9, { { p, QStringLiteral("/etc/passwd") } }),
        req(9, { { p, QString(inside + QStringLiteral("/../../../../etc")) } }),
        req(10, { { p, inside }, { QStringLiteral("topath"), QStringLiteral("/tmp/elsewhere") } }),
        req(16,
            { { QStringLiteral("launch"), QStringLiteral("chmod") }, { QStringLiteral("cmd"), QStringLiteral("-R") } }),
        req(0),
        req(18),
        { { QStringLiteral("command"), QStringLiteral("9") }, { p, inside } },
    };
    for (const QVariantMap& m : unsafe) {
        const Answer a = send(m);
        // A refused request still has to call back exactly once, or its caller would wait for an
        // answer.
        EXPECT_EQ(a.calls, 1);
        EXPECT_FALSE(a.result) << m.value(p).toString().toStdString();
    }
    EXPECT_TRUE(h.requests().isEmpty());
    // The control case: the first path without additions gets through, so the refusals are due to
    // the content and not to a dead connection.
    EXPECT_TRUE(send(req(9, { { p, inside } })).result) << "a safe one still goes";
}

TEST(HelperClient, ToolArgumentsMustSplitBackIntoTheSameList)
{
    EXPECT_EQ(GeneralUtility::helperArguments(
                  { QStringLiteral("-R"), QStringLiteral("u=rwx,g=,o="), QStringLiteral("/p q") }),
        QStringLiteral("-R&|&u=rwx,g=,o=&|&/p q"));
    // The items are joined with "&|&". The second list would become "a&|&|&&b", which splits into
    // "a" and "|&&b", not the original pair. An empty list joins to empty text, which splits into
    // one empty item.
    const QStringList bad[] = {
        { QStringLiteral("/a&|&-rf") },
        { QStringLiteral("a&|"), QStringLiteral("&b") },
        {},
    };
    for (const QStringList& l : bad)
        EXPECT_TRUE(GeneralUtility::helperArguments(l).isNull()) << l.join(QLatin1Char(' ')).toStdString();
}

TEST(HelperClient, TheAsynchronousReplyComesOnAGlobalQueue)
{
    MacTree t;
    FakeHelper h;
    // The callback runs on another thread, hence the atomics. onMain and result start at the
    // opposite of what is expected, so a callback that does nothing cannot pass.
    std::atomic<int> calls { 0 };
    std::atomic<bool> onMain { true }, result { false };
    GeneralUtility::sendMessageAsync(req(1), [&](bool r, const QString&) {
        onMain = Platform::Dispatch::isMainThread();
        result = r;
        ++calls;
    });
    // The callback refers to locals of this test, so the queue must be drained before they are
    // read or go out of scope.
    Platform::Dispatch::waitForGlobal();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(onMain);
    EXPECT_TRUE(result);
}

TEST(HelperClient, BlessingFailsHereAsAFailedBlessingDoes)
{
    HelperBlessError error;
    EXPECT_FALSE(GeneralUtility::blessHelperWithLabel(QStringLiteral("com.zidezozi.Hollowgate"), nullptr, &error));
    EXPECT_FALSE(error.domain.isEmpty());
    // The error pointer is optional; with null the caller learns only that it failed.
    EXPECT_FALSE(GeneralUtility::blessHelperWithLabel(QStringLiteral("com.zidezozi.Hollowgate"), nullptr, nullptr));
    EXPECT_FALSE(GeneralUtility::helperInstaller());
}
