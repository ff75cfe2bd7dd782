/*
 * Checks that a rewrite of a property list dropped the chosen array entries and nothing else. Both
 * versions are read, the removal is carried out on the value read from the old one, and the result
 * must equal the value of the new one. plistlib is asked first; our own reader follows unless
 * dates were cut to whole seconds.
 */
#include "support/RewrittenList.h"

#include "Platform/PropertyList.h"
#include "support/LibplistValues.h"
#include "support/PlistlibVerdicts.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace RewrittenList {

namespace {

namespace PL = Platform::PropertyList;

// The value with the array at `keys` rid of the entries `removed`; dates cut to the
// second and their own seconds forgotten when `wholeSeconds`.
QVariant without(const QVariant& v, QStringList keys, const QList<int>& removed, bool wholeSeconds)
{
    if (v.metaType() == QMetaType::fromType<PL::Date>() && wholeSeconds) {
        const qint64 us = v.value<PL::Date>().micros;
        // Division rounds towards zero, so a negative remainder takes one more second off:
        // -1500000 us becomes -2 s, while 1500000 us becomes 1 s.
        const qint64 secs = us / 1000000 - (us % 1000000 < 0 ? 1 : 0);
        return QVariant::fromValue(PL::Date { std::numeric_limits<double>::quiet_NaN(), secs * 1000000 });
    }
    if (v.typeId() == QMetaType::QVariantMap) {
        QVariantMap m = v.toMap();
        // keys is a copy, so taking its first key affects this branch alone. Just the entry on the
        // path gets the remaining keys and the indices; its siblings are walked for their dates.
        // The null text marks a used-up path, which an entry with an empty key must not match.
        const QString here = keys.isEmpty() ? QString() : keys.takeFirst();
        for (auto it = m.begin(); it != m.end(); ++it) {
            const bool onPath = !here.isNull() && it.key() == here;
            *it = without(*it, onPath ? keys : QStringList(), onPath ? removed : QList<int>(), wholeSeconds);
        }
        return m;
    }
    if (v.typeId() == QMetaType::QVariantList) {
        QVariantList l = v.toList();
        // Removes from the highest index down, so the lower ones stay right: 1 and 3 out of a, b,
        // c, d drops d, then b. Indices past the end are ignored.
        for (auto it = removed.crbegin(); it != removed.crend(); ++it) {
            if (keys.isEmpty() && *it < l.size())
                l.removeAt(*it);
        }
        for (QVariant& e : l)
            e = without(e, QStringList(), QList<int>(), wholeSeconds);
        return l;
    }
    return v;
}

QString described(const QVariant& v)
{
    QString s;
    QDebug(&s) << v;
    return s.left(2000);
}

} // namespace

std::optional<QString> keptBut(
    const QByteArray& before, const QByteArray& after, const QStringList& keys, QList<int> removed, bool wholeSeconds)
{
    // without() walks the indices backwards and depends on ascending order.
    std::sort(removed.begin(), removed.end());
    QString error;
    // "None" lets plistlib tell the format from the bytes, since a rewrite may change it.
    const auto py = PlistlibVerdicts::values({ before, after }, "None", &error);
    if (!py)
        return error.isEmpty() ? std::nullopt : std::optional<QString>(error);
    if (!(*py)[0].reads || !(*py)[1].reads)
        return QStringLiteral("plistlib does not read the list before or after");
    const QVariant want = without((*py)[0].value, keys, removed, wholeSeconds);
    if (!LibplistValues::same(want, (*py)[1].value))
        return QStringLiteral("plistlib's values differ:\n") + described(want) + QStringLiteral("\nafter:\n")
            + described((*py)[1].value);
    // plistlib's dates carry NaN as their seconds, so it takes our reader to compare the seconds
    // stored in the list.
    if (!wholeSeconds) {
        const QVariant ours = without(PL::fromData(before), keys, removed, false);
        const QVariant oursAfter = PL::fromData(after);
        if (!LibplistValues::same(ours, oursAfter))
            return QStringLiteral("our values differ:\n") + described(ours) + QStringLiteral("\nafter:\n")
                + described(oursAfter);
    }
    return QString();
}

} // namespace RewrittenList
