#pragma once
#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One reading of what the leftover rules look at, shared by every record of
// a scan: each folder's names read once, the Containers indexed by
// identifier, the installed applications read once. It belongs to the
// scanning thread while a Scope holds it; it only chooses what is offered,
// and every removal judges the disk afresh through ScanGuard.
class LeftoverListing {
public:
    // Makes a listing current on this thread while it lives, unless one is already.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::unique_ptr<LeftoverListing> m_own;
    };

    // The listing of this thread's scan; null outside one.
    static LeftoverListing* current();

    // The entry names of folder as UninstallMatch::readEntries gives them.
    const QStringList& names(const QString& folder);
    // The same names lowered, in the same order.
    const QStringList& lowered(const QString& folder);
    // Every registered application with an identifier.
    const QList<UninstallMatch::InstalledApp>& installed();
    // The Applications folders as UninstallMatch::appFolders names them.
    const UninstallMatch::AppFolders& appFolders();
    // UninstallMatch::makerNames of identifier, worked out once per scan.
    const UninstallMatch::MakerNames& makerNames(const QString& identifier);
    // The names of folder holding identifier as a whole word (the test of
    // UninstallMatch::containsWord), in name order.
    QStringList namesHoldingWord(const QString& folder, const QString& identifier);

private:
    struct WordIndex {
        QHash<QString, QList<qsizetype>> byWord; // a name's whole-word parts to its places
        QList<qsizetype> unindexed; // names with too many parts, tested one by one
    };
    QHash<QString, QStringList> m_names;
    QHash<QString, QStringList> m_lowered;
    QHash<QString, WordIndex> m_words;
    QHash<QString, UninstallMatch::MakerNames> m_makers;
    std::optional<QList<UninstallMatch::InstalledApp>> m_installed;
    std::optional<UninstallMatch::AppFolders> m_appFolders;
};
