/*
 * Keeps what a scan has read, so later rules and records on the same thread reuse it instead of
 * going back to the disk. The outermost Scope makes a listing and publishes it through a
 * thread-local pointer; each getter then reads on its first call and answers from memory
 * afterwards. On top of the cached names, picks hashes a key and looks it up in a per-folder word
 * index, giving the places that may match. Picks can hold too many places, so callers still run
 * the exact name test on what they get. Wherever the index cannot decide, the answer widens to
 * every name, which costs time but loses no match.
 */
#include "Dunmere/model/app/leftover/LeftoverListing.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Doors/UserFile.h"

#include <algorithm>
#include <bit>

using namespace UninstallMatch;

namespace {

// Set and cleared by the outermost Scope of the thread. The caches behind it have no lock, so a
// listing must not be handed to another thread.
thread_local LeftoverListing* t_current = nullptr;

// A name with more parts than this is tested directly rather than indexed:
// its whole-word runs grow with the square of its parts (36 at 8).
constexpr qsizetype kMostParts = 8;

// QChar::isLetterOrNumber of an ASCII unit; the index holds ASCII names only.
bool isAsciiWordUnit(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// FNV-1a over the units lowered as ASCII: a whole-word part and a key alike.
constexpr quint32 kNoPart = 0xffffffffU;
constexpr quint64 kHashSeed = 14695981039346656037ULL;
quint64 hashStep(quint64 h, char16_t u)
{
    // Folding A to Z is enough, since names and keys with other letters are not hashed.
    if (u >= u'A' && u <= u'Z')
        u = char16_t(u + 32);
    return (h ^ u) * 1099511628211ULL;
}

} // namespace

LeftoverListing::Scope::Scope()
{
    // A nested Scope leaves m_own null and shares the outer listing.
    if (t_current)
        return;
    m_own = std::make_unique<LeftoverListing>();
    t_current = m_own.get();
}

LeftoverListing::Scope::~Scope()
{
    // Only the Scope that made the listing clears the pointer; a nested one ending early must not
    // take it from the outer.
    if (m_own)
        t_current = nullptr;
}

LeftoverListing* LeftoverListing::current() { return t_current; }

const QStringList& LeftoverListing::names(const QString& folder)
{
    // The result refers into the hash, and inserting another folder may rehash it, so do not hold
    // the reference across a call for a different folder.
    auto it = m_names.find(folder);
    if (it == m_names.end())
        it = m_names.insert(folder, readEntries(folder));
    return *it;
}

std::shared_ptr<const QList<InstalledApp>> LeftoverListing::installed()
{
    if (!m_installed)
        m_installed = std::make_shared<const QList<InstalledApp>>(readInstalledApps({}));
    return m_installed;
}

const QVariantList& LeftoverListing::dockTiles()
{
    // The optional tells "not read yet" from "read and empty", so an empty Dock is not read again.
    if (!m_dockTiles)
        m_dockTiles = readDockTiles();
    return *m_dockTiles;
}

QVariantList LeftoverListing::readDockTiles()
{
    // A missing key or a value of another type converts to an empty list, so no tiles is the
    // answer on failure too.
    const QVariant dock = Platform::UserFile(GeneralUtility::appDockIconPlistPath()).propertyList();
    return dock.toMap().value(QStringLiteral("persistent-apps")).toList();
}

const AppFolders& LeftoverListing::appFolders()
{
    if (!m_appFolders)
        m_appFolders = UninstallMatch::appFolders();
    return *m_appFolders;
}

uint LeftoverListing::user()
{
    // Zero is a possible user number, hence an optional rather than a zero test.
    if (!m_user)
        m_user = DescriptorWalk::removingUser();
    return *m_user;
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
    const Picks picked = picks(folder, identifier, NameTest::Word);
    QStringList out;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // A picked place may come from a hash collision or an unindexed name, so the real test
        // decides.
        if (picked.has(i) && containsWord(all.at(i), identifier))
            out.append(all.at(i));
    }
    return out;
}

// One bit a name, rounded up to whole words: 70 names take (70 + 63) / 64 = 2. When every name is
// picked, no bits are kept and the size is 0, so m_all must be tested before m_size is used.
LeftoverListing::Picks::Picks(bool all, qsizetype size)
    : m_all(all)
    , m_size(all ? 0 : size)
    , m_bits(all ? 0 : (size_t(size) + 63) / 64, 0)
{
}

void LeftoverListing::Picks::pick(qsizetype i)
{
    // Place 70 is bit 6 of word 1 (70 >> 6 = 1, 70 & 63 = 6).
    if (!m_all && i >= 0 && i < m_size)
        m_bits[size_t(i) >> 6] |= quint64(1) << (size_t(i) & 63);
}

qsizetype LeftoverListing::Picks::next(qsizetype from, qsizetype size) const
{
    if (from < 0)
        from = 0;
    if (m_all || from >= size)
        return std::min(from, size);
    const qsizetype end = std::min(size, m_size);
    for (size_t w = size_t(from) >> 6; w < m_bits.size() && qsizetype(w << 6) < end; ++w) {
        quint64 bits = m_bits[w];
        // In the first word, places before from are masked off: from 70 clears bits 0 to 5 of word
        // 1.
        if (w == size_t(from) >> 6)
            bits &= ~quint64(0) << (size_t(from) & 63);
        if (bits) {
            const qsizetype at = qsizetype(w << 6) + std::countr_zero(bits);
            return at < end ? at : size;
        }
    }
    return size;
}

void LeftoverListing::Picks::add(const Picks& other)
{
    if (m_all)
        return;
    // Sets of different sizes cannot be merged place by place, so the result falls back to every
    // name.
    if (other.m_all || other.m_size != m_size) {
        *this = everyName();
        return;
    }
    for (size_t w = 0; w < m_bits.size(); ++w)
        m_bits[w] |= other.m_bits[w];
}

LeftoverListing::WordIndex& LeftoverListing::wordIndex(const QString& folder)
{
    WordIndex& index = m_words[folder];
    // The first three asks return an unbuilt index and the fourth builds it; callers must check
    // built before using heads.
    if (index.built || ++index.asks < kAsksBeforeIndex)
        return index;
    index.built = true;
    const QStringList& all = names(folder);
    // About the runs of a name of three or four parts: grown on the way, the
    // arrays would be copied a dozen times.
    index.hashes.reserve(size_t(all.size()) * 8);
    index.places.reserve(size_t(all.size()) * 8);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString& n = all.at(i);
        // A whole word begins at the start or after a mark and ends at the end or before one.
        qsizetype starts[kMostParts];
        qsizetype parts = 1;
        starts[0] = 0;
        bool indexed = true;
        for (qsizetype c = 0; c < n.size() && indexed; ++c) {
            const char16_t u = n.at(c).unicode();
            if (u >= 0x80)
                indexed = false;
            else if (!isAsciiWordUnit(u)) {
                // A ninth part has no room in starts, so the name goes to the unindexed ones.
                if (parts == kMostParts)
                    indexed = false;
                else
                    starts[parts++] = c + 1;
            }
        }
        if (!indexed) {
            index.unindexed.push_back(quint32(i));
            continue;
        }
        const char16_t* units = reinterpret_cast<const char16_t*>(n.constData());
        // Hashes each run of parts: "com.foo.App" gives com, com.foo, com.foo.app, foo, foo.app
        // and app. The hash is carried on from one run to the next longer one, not begun again.
        for (qsizetype p = 0; p < parts; ++p) {
            quint64 h = kHashSeed;
            for (qsizetype c = starts[p]; c < n.size(); ++c) {
                h = hashStep(h, units[c]);
                if (c + 1 == n.size() || !isAsciiWordUnit(units[c + 1])) {
                    index.hashes.push_back(h);
                    index.places.push_back(quint32(i));
                }
            }
        }
    }
    // About one part a slot: the chains stay short, and the slots are filled in afresh each scan.
    size_t slotCount = 16;
    // The count stays a power of two so that a mask can choose the slot: 100 hashes give 128
    // slots.
    while (slotCount < index.hashes.size())
        slotCount *= 2;
    index.heads.assign(slotCount, kNoPart);
    index.next.resize(index.hashes.size());
    for (size_t k = 0; k < index.hashes.size(); ++k) {
        quint32& slot = index.heads[index.hashes[k] & (slotCount - 1)];
        // Each part becomes the head of its slot and points to the former head; kNoPart ends the
        // chain.
        index.next[k] = slot;
        slot = quint32(k);
    }
    return index;
}

LeftoverListing::Picks LeftoverListing::picks(const QString& folder, const QString& key, NameTest test)
{
    const QStringList& all = names(folder);
    // No name is empty, so an empty key passes none of the tests.
    if (key.isEmpty())
        return Picks::noName(all.size());
    // Only an ASCII key is looked up; a word test with a mark at an end may match anywhere.
    const auto ascii = std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const bool wordAtFront = isAsciiWordUnit(key.front().unicode());
    const bool wordAtBack = isAsciiWordUnit(key.back().unicode());
    // WordStart needs no word unit in front because the start of a name is an indexed start
    // whatever stands there. Whole needs neither end, as the run over the full name is hashed too.
    if (!ascii || (test == NameTest::Word && !(wordAtFront && wordAtBack))
        || (test == NameTest::WordStart && !wordAtBack))
        return Picks::everyName();
    const WordIndex& index = wordIndex(folder);
    if (!index.built)
        return Picks::everyName();
    quint64 h = kHashSeed;
    for (const QChar c : key)
        h = hashStep(h, c.unicode());
    Picks out = Picks::noName(all.size());
    for (quint32 k = index.heads[h & (index.heads.size() - 1)]; k != kNoPart; k = index.next[k]) {
        // Parts sharing a slot agree only in the low bits, so the full hash is compared.
        if (index.hashes[k] == h)
            out.pick(index.places[k]);
    }
    // These names have no hashes, so leaving them out could hide a match.
    for (const quint32 i : index.unindexed)
        out.pick(i);
    return out;
}

LeftoverListing::Picks LeftoverListing::picksOf(
    const QString& folder, std::initializer_list<std::pair<QString, NameTest>> tests)
{
    LeftoverListing* listing = current();
    if (!listing)
        return Picks::everyName();
    Picks out = Picks::noName(listing->names(folder).size());
    for (const auto& [key, test] : tests) {
        out.add(listing->picks(folder, key, test));
        // Once every name is picked, further keys can add nothing.
        if (out.all())
            break;
    }
    return out;
}
