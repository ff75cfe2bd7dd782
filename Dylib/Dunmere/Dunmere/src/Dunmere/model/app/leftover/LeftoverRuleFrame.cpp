/*
 * Carries one rule's run over a record: it clears the rule's array, takes the executables, and
 * sends what the rule finds back to the store under the same item type. The folder walk lists all
 * folders first, then visits the picked entries for each executable, asking the stop test before
 * each visit.
 */
#include "Dunmere/model/app/leftover/LeftoverRuleFrame.h"

using namespace UninstallMatch;

LeftoverRuleFrame::LeftoverRuleFrame(const AppUninstallEntity& record, LeftoverStore& store, ItemType itemType)
    : m_record(record)
    , m_store(store)
    , m_itemType(typeNumber(itemType))
    , m_stopTest(record)
    , m_progress(store.ruleProgress())
{
    // Otherwise paths from an earlier run would count as already held, and add would refuse them.
    m_store.emptyItems(m_itemType);
    m_bins = m_record.itemsOfType(ItemType::Executables);
}

bool LeftoverRuleFrame::add(const QString& path, const AppItem& by, const QString& itemName)
{
    return m_store.addLeftover(m_itemType, path, by, itemName);
}

void LeftoverRuleFrame::append(const std::shared_ptr<AppItem>& item) { m_store.appendItem(m_itemType, item, false); }

const InstalledOthers& LeftoverRuleFrame::others()
{
    if (!m_others)
        m_others = m_store.installedOthers();
    return *m_others;
}

bool LeftoverRuleFrame::forEachFolderEntry(const QStringList& folders, const VisitorFor& visitorFor)
{
    return forEachFolderEntry(folders, FolderPicks(), visitorFor);
}

bool LeftoverRuleFrame::forEachFolderEntry(
    const QStringList& folders, const FolderPicks& picksFor, const VisitorFor& visitorFor)
{
    QList<QStringList> listings;
    quint64 entries = 0;
    for (const QString& f : folders) {
        listings.append(entriesOf(f));
        entries += quint64(listings.last().size());
    }
    const quint64 total = entries * quint64(m_bins.size());
    quint64 n = 0;
    for (const auto& bin : m_bins) {
        if (stopped())
            return false;
        const FolderEntryVisit visit = visitorFor(bin);
        for (qsizetype f = 0; f < folders.size(); ++f) {
            const QStringList& names = listings.at(f);
            // Picks are indexes into names, so both must come from the same reading of the folder.
            const auto picks = picksFor ? picksFor(bin, folders.at(f)) : LeftoverListing::Picks::everyName();
            for (qsizetype i = picks.next(0, names.size()); i < names.size(); i = picks.next(i + 1, names.size())) {
                if (stopped())
                    return false;
                if (!visit(folders.at(f), names.at(i)))
                    return false;
            }
            // Counts the whole folder, passed-over entries included, so that n reaches total:
            // folders of 30 and 10 names with two executables report 30, 40, 70 and 80 of 80.
            progress(n += quint64(names.size()), total);
        }
    }
    return true;
}
