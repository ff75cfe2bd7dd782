#pragma once
#include <QObject>
#include <QStringList>

#include <optional>

namespace RovoRodozoz {

// What the system-junk manager hears from the local server through the page
// host. Both calls come on the socket's receive thread, while the main thread may
// be waiting to clear this delegate: they must not wait for the main thread.
class SystemJunkSocketDelegate {
public:
    enum class Operation { ParseAppFile, SetSocketDelegate };
    virtual ~SystemJunkSocketDelegate() = default;
    virtual bool answers(Operation) const { return true; }
    // The answer to "QueryNeedScanAppFiles": the application files as JSON texts,
    // or nothing when the answer held none or was not an archive of texts.
    virtual void parseAppFile(const std::optional<QStringList>& appFiles) = 0;
    // The page host; its invokable "sendServerRemovedApp" (an application path)
    // tells the server an application's leftovers are all gone.
    virtual void setSocketDelegate(QObject* host) { (void)host; }
};

} // namespace RovoRodozoz
