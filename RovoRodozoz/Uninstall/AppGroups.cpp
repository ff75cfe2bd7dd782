/*
 * Sorts applications into buckets by the first letter of their shown name and turns each bucket
 * that isn't empty into a named node. The grouping function asks groupKey() for each letter,
 * orders the applications inside a bucket and walks the buckets by index, which puts the groups in
 * order from A to Z with "#" last.
 */
#include "RovoRodozoz/Uninstall/AppGroups.h"

#include "Corvath/category/NSStringExtendToolEdit.h"
#include "Dunmere/model/app/AppEntity.h"
#include "Marrowfield/BaseNode.h"

#include <QCollator>

#include <algorithm>

namespace RovoRodozoz::AppGroups {

QString groupKey(const QString& displayName) { return ExtendTool::getFirstLetter(displayName); }

QList<std::shared_ptr<BaseNode>> groupAppsWithPinYinFirstLetterFormat(const QList<std::shared_ptr<AppEntity>>& apps)
{
    QList<std::shared_ptr<BaseNode>> groups;
    if (apps.isEmpty())
        return groups;
    // Buckets 0..25 for "A".."Z", 26 for "#".
    QList<QList<std::shared_ptr<AppEntity>>> buckets(27);
    for (const auto& app : apps) {
        if (!app)
            continue;
        const QString key = groupKey(app->appDisplayName());
        // A blank name has no one-letter key and is left out.
        if (key.size() != 1)
            continue;
        const QChar c = key.at(0);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            buckets[c.unicode() - 'A'].append(app);
        else if (c == QLatin1Char('#'))
            buckets[26].append(app);
    }
    QCollator collator;
    for (int i = 0; i < buckets.size(); ++i) {
        auto& bucket = buckets[i];
        if (bucket.isEmpty())
            continue;
        // A stable sort keeps names that the collator ranks as equal in their order from apps.
        std::stable_sort(bucket.begin(), bucket.end(), [&](const auto& a, const auto& b) {
            return collator.compare(a->appDisplayName(), b->appDisplayName()) < 0;
        });
        auto group = std::make_shared<BaseNode>();
        // Index 2 gives "C".
        group->setName(i < 26 ? QString(QChar(u'A' + i)) : QStringLiteral("#"));
        RefreshList children;
        for (const auto& app : bucket)
            children.append(app);
        group->setChilds(children);
        groups.append(group);
    }
    return groups;
}

} // namespace RovoRodozoz::AppGroups
