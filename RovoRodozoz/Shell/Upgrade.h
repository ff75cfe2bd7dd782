#pragma once
#include "RovoRodozoz/Shell/NetRequest.h"

#include <QDateTime>
#include <QMutex>

#include <functional>
#include <memory>

namespace RovoRodozoz {

// Asks the code-hosting service for the newest commit and the readme of our
// repository. The repository's address (its API root, https) is the setting
// "Upgrade_Repository_URL"; without one nothing is asked.
class Upgrade : public NetRequestDelegate {
public:
    static Upgrade& shared();
    Upgrade(const Upgrade&) = delete;
    Upgrade& operator=(const Upgrade&) = delete;

    static QString repositorySetting() { return QStringLiteral("Upgrade_Repository_URL"); }

    // Blocks until both answers have been handled; run it off the main thread.
    void checkUpgrade();
    static QString formatDate(const QDateTime& date, const QString& style);

    QString lastUpdata() const;
    // What the readme step wrote to the log, for the probe's own checks.
    QStringList logLines() const;

    void netRequestData(const QString& identifier, const QVariant& data) override;
    // Where "today" comes from; empty restores the clock.
    void setClock(std::function<QDateTime()> clock);

private:
    Upgrade() = default;
    void log(const QString& line);

    mutable QMutex m_lock;
    std::unique_ptr<NetRequest> m_commitRequest;
    std::unique_ptr<NetRequest> m_readmeRequest;
    QUrl m_readmeUrl;
    QString m_lastUpdata;
    QStringList m_log;
    std::function<QDateTime()> m_clock;
};

} // namespace RovoRodozoz
