#pragma once
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <thread>

// A stand-in for the privileged helper: a thread of the test process listening
// on the helper's socket of the current Mac root (a MacTree must be alive and
// active), carrying out each command on the fixture tree as root would. Paths
// outside the Mac tree are never touched. No FakeHelper: no helper at all.
class FakeHelper {
public:
    enum class Fault {
        None,
        Garbage, // bytes that are no frame
        ShortLength, // a length larger than what follows, then hangs up
        NonDictionary, // a binary property list holding an array
        MissingResult, // a dictionary without "result"
        HangUp, // closes without a word
        Stall, // keeps the connection open and never answers
        Oversize, // a length beyond any frame
    };

    explicit FakeHelper(const QString& service = QStringLiteral("com.zidezozi.Hollowgate"));
    ~FakeHelper();
    FakeHelper(const FakeHelper&) = delete;
    FakeHelper& operator=(const FakeHelper&) = delete;

    bool isListening() const { return m_listen >= 0; }
    QString socketPath() const { return m_socketPath; }

    void setFault(Fault fault);
    // Answers "result" NO to the command and does nothing.
    void refuse(int command);
    // Answers exactly this to the command and does nothing.
    void setReply(int command, const QVariantMap& reply);
    void setVersion(const QString& version);
    // Runs on the helper's thread with each request as it arrives, before the
    // helper acts (null: nothing), so a test can change the tree at that moment.
    void setOnRequest(std::function<void(const QVariantMap&)> hook);

    // Every request received, in order.
    QList<QVariantMap> requests() const;
    QList<int> commands() const;
    void clear();

    // While alive, the calling thread has no more file rights than a user (when the
    // tests run as root); the helper thread keeps its own. Build fixtures first.
    class UserRights {
    public:
        UserRights();
        ~UserRights();
        UserRights(const UserRights&) = delete;
        UserRights& operator=(const UserRights&) = delete;

    private:
        bool m_active = false;
    };

private:
    void run();
    void serve(int fd);
    QVariantMap carryOut(const QVariantMap& request);

    QString m_socketPath;
    int m_listen = -1;
    int m_wake[2] = { -1, -1 };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    Fault m_fault = Fault::None;
    QSet<int> m_refused;
    QMap<int, QVariantMap> m_replies;
    QString m_version = QStringLiteral("1.0.7");
    QList<QVariantMap> m_requests;
    std::function<void(const QVariantMap&)> m_onRequest;
};
