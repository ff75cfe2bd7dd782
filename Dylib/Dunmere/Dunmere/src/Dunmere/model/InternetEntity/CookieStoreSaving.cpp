/*
 * Works out how many bytes a rewrite of the cookie store would free. measure() runs first and
 * records the length of the full store, the length each key contributes and the file sizes;
 * frees() then only does arithmetic on these, without encoding again.
 */
#include "Dunmere/model/InternetEntity/CookieStoreSaving.h"

#include "Dunmere/model/InternetEntity/SafariCookieEntity.h"

#include <QSet>

namespace {

// A cookie's key as the store's rewrite matches it (texts hold no NUL).
QString keyOf(const Platform::HTTPCookie& k) { return k.domain + QChar(0) + k.name + QChar(0) + k.path; }

} // namespace

CookieStoreSaving::CookieStoreSaving(
    quint64 storeBytes, qsizetype allLength, QHash<QString, qsizetype> lengthOfKey, FreshFileSizes sizes)
    : m_storeBytes(storeBytes)
    , m_allLength(allLength)
    , m_lengthOfKey(std::move(lengthOfKey))
    , m_sizes(std::move(sizes))
{
}

std::shared_ptr<const CookieStoreSaving> CookieStoreSaving::measure(const QList<Platform::HTTPCookie>& listed,
    quint64 storeBytes, const QString& folder, const std::function<bool()>& stopped)
{
    if (listed.isEmpty() || storeBytes == 0)
        return nullptr;
    QHash<QString, qsizetype> lengthOfKey;
    // Lengths are summed because several cookies may share a key: two of 120 and 80 bytes give
    // that key 200.
    for (const Platform::HTTPCookie& k : listed)
        lengthOfKey[keyOf(k)] += Platform::HTTPCookieStorage::encodedSize(k);
    // The rewrite of the cookies kept is as long as some prefix of the whole store.
    const QByteArray all = Platform::HTTPCookieStorage::encode(listed);
    const qsizetype none = Platform::HTTPCookieStorage::encode({}).size();
    std::optional<FreshFileSizes> sizes = FreshFileSizes::measure(folder, all, none, stopped);
    if (!sizes)
        return nullptr;
    return std::make_shared<const CookieStoreSaving>(storeBytes, all.size(), std::move(lengthOfKey), std::move(*sizes));
}

quint64 CookieStoreSaving::frees(const RefreshList& records, bool all) const
{
    // A set, since each key's length already covers all its cookies: two ticked rows of one
    // 200-byte key take a 1000-byte store to 800, not 600.
    QSet<QString> gone;
    for (const auto& r : records) {
        if (!r || !r->isKindOf(InternetRecordKind::SafariCookieEntity) || (!all && r->checkState() != CheckState::On))
            continue;
        // The kind check above is what makes this static_cast valid.
        gone.insert(keyOf(static_cast<const SafariCookieEntity&>(*r).httpCookie()));
    }
    if (gone.isEmpty())
        return 0;
    qsizetype kept = m_allLength;
    for (const QString& key : std::as_const(gone))
        kept -= m_lengthOfKey.value(key);
    const quint64 after = m_sizes.bytesAt(kept);
    // The values are unsigned, so a rewrite at least as large as the store must give 0 instead of
    // wrapping round.
    return m_storeBytes > after ? m_storeBytes - after : 0;
}
