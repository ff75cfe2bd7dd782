#pragma once
#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One reading of what the leftover rules look at, shared by every record of
// a scan: each folder's names read once, a folder tested often indexed by
// the words of its names, the installed applications read once. It belongs to the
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
    // Every registered application with an identifier.
    std::shared_ptr<const QList<UninstallMatch::InstalledApp>> installed();
    // The Applications folders as UninstallMatch::appFolders names them.
    const UninstallMatch::AppFolders& appFolders();
    // Whose entries the scan may offer (ScanGuard::mayOffer), asked once per scan.
    uint user();
    // The Dock's application tiles as readDockTiles gives them, read once per scan
    // like every folder: a later scan reads the Dock again.
    const QVariantList& dockTiles();
    // The Dock's application tiles ("persistent-apps") as the Dock's file holds them now.
    static QVariantList readDockTiles();
    // UninstallMatch::makerNames of identifier, worked out once per scan.
    const UninstallMatch::MakerNames& makerNames(const QString& identifier);
    // The names of folder holding identifier as a whole word (the test of
    // UninstallMatch::containsWord), in name order.
    QStringList namesHoldingWord(const QString& folder, const QString& identifier);

    // A folder is indexed at its this-many-th test: one application's scan
    // tests each once or twice, and a direct pass costs a fraction of an index.
    static constexpr int kAsksBeforeIndex = 4;

    // A name test of the rules, with the key it is made with.
    enum class NameTest {
        Word, // UninstallMatch::containsWord, in either case
        WordStart, // UninstallMatch::beginsWithWord
        Whole, // UninstallMatch::equalsLowered, or the name lowered equal to the key
    };
    // Which places of a folder's names (as names() gives them) may pass a
    // test: every other surely fails it, so a rule that still counts every
    // entry tests only these.
    class Picks {
    public:
        static Picks everyName() { return Picks(true, 0); }
        static Picks noName(qsizetype size) { return Picks(false, size); }
        bool has(qsizetype i) const
        {
            return m_all || (i >= 0 && i < m_size && (m_bits[size_t(i) >> 6] >> (size_t(i) & 63)) & 1);
        }
        bool all() const { return m_all; }
        // The first place at or after from that may pass, or size when none:
        // a rule walks the picked places only, and asks its stop test at each.
        qsizetype next(qsizetype from, qsizetype size) const;
        void pick(qsizetype i);
        void add(const Picks& other);

    private:
        Picks(bool all, qsizetype size);
        bool m_all;
        qsizetype m_size;
        std::vector<quint64> m_bits;
    };
    Picks picks(const QString& folder, const QString& key, NameTest test);
    // The names that may pass any of the tests: within a scan from its
    // listing, outside one every name.
    static Picks picksOf(const QString& folder, std::initializer_list<std::pair<QString, NameTest>> tests);

private:
    // The lowered whole-word parts of a folder's ASCII names, by a hash of
    // each, made once the folder is asked often enough to repay it.
    struct WordIndex {
        int asks = 0;
        bool built = false;
        std::vector<quint64> hashes; // of each part
        std::vector<quint32> places; // of each part's name
        std::vector<quint32> next; // the part before it in its slot's chain
        std::vector<quint32> heads; // by the low bits of the hash, the last part there
        std::vector<quint32> unindexed; // names tested one by one: not ASCII, or too many parts
    };
    WordIndex& wordIndex(const QString& folder);
    QHash<QString, QStringList> m_names;
    QHash<QString, WordIndex> m_words;
    QHash<QString, UninstallMatch::MakerNames> m_makers;
    std::shared_ptr<const QList<UninstallMatch::InstalledApp>> m_installed;
    std::optional<QVariantList> m_dockTiles;
    std::optional<UninstallMatch::AppFolders> m_appFolders;
    std::optional<uint> m_user;
};
