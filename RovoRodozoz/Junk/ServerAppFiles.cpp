/*
 * Keeps the last list of applications the server sent and the function that asks for a new one.
 * setAppFiles replaces the list, appFiles copies it out, and one lock guards both the list and the
 * sender.
 */
#include "RovoRodozoz/Junk/ServerAppFiles.h"

#include "Dedeziduzi/Json2Model.h"

namespace RovoRodozoz {

ServerAppFiles& ServerAppFiles::shared()
{
    static ServerAppFiles instance;
    return instance;
}

void ServerAppFiles::setAppFiles(const QVariantList& answer)
{
    AppFileList fresh;
    for (const QVariant& element : answer)
        if (auto file = Json2Model::getAppFileByJSON(element))
            fresh.append(std::move(file));
    std::lock_guard lock(m_lock);
    m_appFiles = std::move(fresh);
}

std::optional<AppFileList> ServerAppFiles::appFiles() const
{
    std::lock_guard lock(m_lock);
    return m_appFiles;
}

void ServerAppFiles::clear()
{
    std::lock_guard lock(m_lock);
    m_appFiles.reset();
}

void ServerAppFiles::setQuerySender(std::function<bool()> send)
{
    std::lock_guard lock(m_lock);
    m_send = std::move(send);
}

bool ServerAppFiles::sendQuery() const
{
    // Copied out and called unlocked, since a sender that hands an answer straight to setAppFiles
    // would otherwise lock twice.
    std::function<bool()> send;
    {
        std::lock_guard lock(m_lock);
        send = m_send;
    }
    return send && send();
}

} // namespace RovoRodozoz
