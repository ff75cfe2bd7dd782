#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Form POST and GET over verified https, blocking or with a completion that
// runs on a global queue. A blocking call returns the body, or null.
class ApiRequest {
public:
    using Completion = std::function<void(const QByteArray& body, const QString& error)>;

    static QByteArray syncPost(const QString& url, const QVariantMap& params, const QStringList& order);
    // completion runs only when a body arrived.
    static void asyncPost(
        const QString& url, const QVariantMap& params, const QStringList& order, Completion completion);
    static QByteArray syncGet(const QString& url);
    static void asyncGet(const QString& url, Completion completion);

    // The form body: the keys of order that params holds, in that order, or
    // every key when order is empty; keys and values percent-encoded.
    static QByteArray formBody(const QVariantMap& params, const QStringList& order);
};
