#pragma once
#include <QString>
#include <QUrl>
#include <QVariant>

namespace RovoRodozoz {

// Told what became of a request; every step is optional.
class NetRequestDelegate {
public:
    virtual ~NetRequestDelegate() = default;
    virtual void netRequestCode(const QString& identifier, long code) { (void)identifier, (void)code; }
    virtual void netRequestData(const QString& identifier, const QVariant& data) { (void)identifier, (void)data; }
    virtual void netRequestError(const QString& identifier, const QString& error) { (void)identifier, (void)error; }
};

// One JSON GET over verified https that blocks its calling thread until the
// answer has been handled.
class NetRequest {
public:
    static constexpr int kTimeoutSeconds = 10;
    // Larger answers are refused: nothing this probe reads comes near it.
    static constexpr qint64 kMaxBody = 4 * 1024 * 1024;

    NetRequest(const QString& identifier, NetRequestDelegate* delegate);

    QString identifer() const { return m_identifer; }
    NetRequestDelegate* delegate() const { return m_delegate; }

    // Reports the status, then the parsed answer or an error. Only https addresses are asked.
    void requestURL(const QUrl& url);

private:
    NetRequestDelegate* m_delegate;
    QString m_identifer;
    QByteArray m_receiveData;
};

} // namespace RovoRodozoz
