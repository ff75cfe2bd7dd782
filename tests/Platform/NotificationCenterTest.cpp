/*
 * Checks how NotificationCenter matches, orders and delivers notices. Observers are registered as
 * handlers, which give back a token, or as named slots of a QObject; a post runs those whose name
 * and sender fit before it returns. The tests then change the list of observers while it is in
 * use: from inside a handler, by destroying an observer, and from several threads at once.
 */
#include "Platform/NotificationCenter.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Platform::Notification;
using Platform::NotificationCenter;

namespace {

// Has one slot that takes the notice and one without parameters, since observers are registered by
// slot name and both shapes must work.
class Listener : public QObject {
    Q_OBJECT
public:
    QList<Notification> received;
    int bare = 0;
public slots:
    void onNotice(const Platform::Notification& n) { received.append(n); }
    void onBare() { ++bare; }
};

} // namespace

TEST(NotificationCenter, DeliversByNameAndObjectInOrder)
{
    NotificationCenter center;
    QObject sender, other;
    QStringList calls;
    // Makes a handler that notes its label. The label is captured by value because the parameter
    // is gone once record returns; the list is shared by reference.
    const auto record = [&calls](const char* who) {
        return [&calls, who](const Notification&) { calls.append(QLatin1String(who)); };
    };
    center.addObserver(QStringLiteral("A"), nullptr, record("A-any"));
    // An empty name matches any name, so this observer hears whatever the sender posts.
    center.addObserver(QString(), &sender, record("any-sender"));
    center.addObserver(QStringLiteral("A"), &sender, record("A-sender"));
    center.addObserver(QStringLiteral("B"), nullptr, record("B-any"));
    // An empty handler is refused with token 0, which therefore never names a registration.
    EXPECT_EQ(center.addObserver(QStringLiteral("A"), nullptr, NotificationCenter::Handler()), 0u);

    // The expected order is that of registration, not of how closely an observer matches: for "B"
    // from the sender, "any-sender" comes before "B-any". A post without a sender doesn't reach
    // observers that asked for one.
    const struct {
        const char* name;
        QObject* object;
        QStringList expected;
    } cases[] = {
        { "A", &sender, { QStringLiteral("A-any"), QStringLiteral("any-sender"), QStringLiteral("A-sender") } },
        { "A", nullptr, { QStringLiteral("A-any") } },
        { "A", &other, { QStringLiteral("A-any") } },
        { "B", &sender, { QStringLiteral("any-sender"), QStringLiteral("B-any") } },
        { "C", nullptr, {} },
    };
    for (const auto& c : cases) {
        calls.clear();
        center.postNotificationName(QLatin1String(c.name), c.object);
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST(NotificationCenter, SlotObserversGetTheNoticeAndAreForgottenWhenDestroyed)
{
    NotificationCenter center;
    auto* listener = new Listener;
    ASSERT_TRUE(center.addObserver(listener, "onNotice", QStringLiteral("Load_Process"), nullptr));
    ASSERT_TRUE(center.addObserver(listener, "onBare", QStringLiteral("Load_Process"), nullptr));
    EXPECT_FALSE(center.addObserver(listener, "noSuchSlot", QStringLiteral("Load_Process"), nullptr));

    const QVariantMap info { { QStringLiteral("filePath"), QStringLiteral("/Applications/X.app") } };
    center.postNotificationName(QStringLiteral("Load_Process"), nullptr, info);
    ASSERT_EQ(listener->received.size(), 1);
    EXPECT_EQ(listener->received.first().name, QStringLiteral("Load_Process"));
    EXPECT_EQ(listener->received.first().userInfo, info);
    EXPECT_EQ(listener->bare, 1);

    // One call drops both of the listener's registrations.
    center.removeObserver(listener);
    center.postNotificationName(QStringLiteral("Load_Process"));
    EXPECT_EQ(listener->bare, 1);

    // A destroyed observer is dropped, not called.
    center.addObserver(listener, "onBare", QString(), nullptr);
    delete listener;
    // There is nothing left to count with; the check is that this post doesn't reach into the
    // deleted object.
    center.postNotificationName(QStringLiteral("Load_Process"));
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    int secondCalls = 0, firstCalls = 0;
    // Declared ahead of the first handler, which captures it by reference and reads it only when a
    // notice arrives, after the real token has been assigned.
    NotificationCenter::Token second = 0;
    const NotificationCenter::Token first = center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification&) {
        ++firstCalls;
        // The second observer already matched the post under way, so the center has to check again
        // before each call instead of running through a fixed copy.
        center.removeObserver(second);
        // Nested posts and additions during delivery are allowed.
        center.postNotificationName(QStringLiteral("Nested"));
        center.addObserver(QStringLiteral("Other"), nullptr, [](const Notification&) {});
    });
    second = center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification&) { ++secondCalls; });
    center.postNotificationName(QStringLiteral("N"));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    center.removeObserver(first);
    center.postNotificationName(QStringLiteral("N"));
    EXPECT_EQ(firstCalls, 1);
}

TEST(NotificationCenter, PostsFromManyThreadsReachObserversOnThePostingThread)
{
    NotificationCenter center;
    std::atomic<int> wrongThread { 0 }, delivered { 0 };
    // Each thread has its own marker, and the handler reads the one of the thread it runs on
    // without capturing it. A notice carrying 3 but handled on another thread would find a
    // different number there.
    thread_local int marker = 0;
    center.addObserver(QStringLiteral("T"), nullptr, [&](const Notification& n) {
        if (n.userInfo.value(QStringLiteral("marker")).toInt() != marker)
            ++wrongThread;
        ++delivered;
    });
    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t) {
        threads.emplace_back([&center, t] {
            marker = t;
            for (int i = 0; i < 500; ++i) {
                // Adding and removing an observer around each post keeps the list changing while
                // other threads deliver from it. These observers do nothing, so they don't add to
                // the count.
                const auto token = center.addObserver(QStringLiteral("T"), nullptr, [](const Notification&) {});
                center.postNotificationName(QStringLiteral("T"), nullptr, { { QStringLiteral("marker"), t } });
                center.removeObserver(token);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrongThread.load(), 0);
    // 4 threads with 500 posts each, and the counting observer hears every one: 2000.
    EXPECT_EQ(delivered.load(), 2000);
}

#include "NotificationCenterTest.moc"
