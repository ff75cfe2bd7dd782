#include "Dunmere/model/app/leftover/LeftoverListing.h"

#include <algorithm>

using namespace UninstallMatch;

namespace {

thread_local LeftoverListing* t_current = nullptr;

bool isWordChar(QChar c) { return c.isLetterOrNumber(); }

// A name with more parts than this is tested directly rather than indexed.
constexpr qsizetype kMostParts = 16;

} // namespace

LeftoverListing::Scope::Scope()
{
    if (t_current)
        return;
    m_own = std::make_unique<LeftoverListing>();
    t_current = m_own.get();
}

LeftoverListing::Scope::~Scope()
{
    if (m_own)
        t_current = nullptr;
}

LeftoverListing* LeftoverListing::current() { return t_current; }

const QStringList& LeftoverListing::names(const QString& folder)
{
    auto it = m_names.find(folder);
    if (it == m_names.end())
        it = m_names.insert(folder, readEntries(folder));
    return *it;
}

const QStringList& LeftoverListing::lowered(const QString& folder)
{
    auto it = m_lowered.find(folder);
    if (it == m_lowered.end())
        it = m_lowered.insert(folder, loweredAll(names(folder)));
    return *it;
}

const QList<InstalledApp>& LeftoverListing::installed()
{
    if (!m_installed)
        m_installed = readInstalledApps({});
    return *m_installed;
}

const AppFolders& LeftoverListing::appFolders()
{
    if (!m_appFolders)
        m_appFolders = UninstallMatch::appFolders();
    return *m_appFolders;
}

const MakerNames& LeftoverListing::makerNames(const QString& identifier)
{
    auto it = m_makers.find(identifier);
    if (it == m_makers.end())
        it = m_makers.insert(identifier, UninstallMatch::makerNames(identifier));
    return *it;
}

QStringList LeftoverListing::namesHoldingWord(const QString& folder, const QString& identifier)
{
    const QStringList& all = names(folder);
    if (identifier.isEmpty())
        return {};
    // A word that begins or ends with a mark may sit anywhere: look at every name.
    if (!isWordChar(identifier.front()) || !isWordChar(identifier.back())) {
        QStringList out;
        for (const QString& n : all) {
            if (containsWord(n, identifier))
                out.append(n);
        }
        return out;
    }
    auto it = m_words.find(folder);
    if (it == m_words.end()) {
        WordIndex index;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QString& n = all.at(i);
            // A whole word begins at the start or after a mark and ends at the end or before one.
            QList<qsizetype> starts { 0 };
            QList<qsizetype> ends;
            for (qsizetype c = 0; c < n.size(); ++c) {
                if (!isWordChar(n.at(c))) {
                    starts.append(c + 1);
                    ends.append(c);
                }
            }
            ends.append(n.size());
            if (starts.size() > kMostParts) {
                index.unindexed.append(i);
                continue;
            }
            QSet<QString> seen;
            for (const qsizetype s : starts) {
                for (const qsizetype e : ends) {
                    if (e <= s)
                        continue;
                    const QString word = n.mid(s, e - s);
                    if (!seen.contains(word)) {
                        seen.insert(word);
                        index.byWord[word].append(i);
                    }
                }
            }
        }
        it = m_words.insert(folder, index);
    }
    QList<qsizetype> places = it->byWord.value(identifier);
    places.append(it->unindexed);
    std::sort(places.begin(), places.end());
    QStringList out;
    for (const qsizetype i : places) {
        if (containsWord(all.at(i), identifier))
            out.append(all.at(i));
    }
    return out;
}
