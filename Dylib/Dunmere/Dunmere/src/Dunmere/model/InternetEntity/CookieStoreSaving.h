#pragma once
#include "Dunmere/model/FreshFileSizes.h"
#include "Dunmere/model/InterJunkNode.h"

#include "Platform/HTTPCookieStorage.h"

#include <QHash>

// What the shared cookie store frees when it is rewritten without the ticked
// cookies: the bytes it holds now less what the store of the cookies kept
// would take. The clean rewrites it without every cookie of the same domain,
// name and path as a ticked one, and so does the figure.
class CookieStoreSaving final : public InterJunkNode::RecordsSaving {
public:
    // On the worker: the listed cookies and the store's bytes now; the rewrite's
    // sizes are measured by writing a file in folder. Null when it cannot be told.
    static std::shared_ptr<const CookieStoreSaving> measure(const QList<Platform::HTTPCookie>& listed,
        quint64 storeBytes, const QString& folder, const std::function<bool()>& stopped);

    quint64 frees(const RefreshList& records, bool all) const override;

    CookieStoreSaving(
        quint64 storeBytes, qsizetype allLength, QHash<QString, qsizetype> lengthOfKey, FreshFileSizes sizes);

private:
    quint64 m_storeBytes;
    qsizetype m_allLength; // the store written with every listed cookie
    QHash<QString, qsizetype> m_lengthOfKey; // what the cookies of one key add to it
    FreshFileSizes m_sizes;
};
